#pragma once

#include <csignal>
#include <sys/resource.h>

namespace pixlo::test {

// While it lives, no file of this process may grow past `bytes`: a write
// across the limit stores what fits and the next one fails with EFBIG, as a
// write to a disk that fills up stores its first part and then fails with
// ENOSPC. Permission bits stop nothing for root; this stops root as well.
// Keep the scope tight: the limit holds for every file, test logs included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // The signal would end the process; the failed write is what is tested.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace pixlo::test
