#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Turns fuzzed input into the bytes a coder is given. Plain input seldom has
// the long runs and the lopsided byte counts that take a coder down its rarer
// paths (a run past a count byte's limit, a code that must be kept short), so
// the first byte can ask for the rest to be read as runs instead: each three
// bytes are a run of 1 to 65536 copies of a byte value
// (cut where the bytes reach their limit).
class FuzzBytes {
public:
    FuzzBytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // The next byte of the header, 0 once the input has run out.
    uint8_t header() {
        if (m_at >= m_size)
            return 0;
        return m_data[m_at++];
    }

    // The rest of the input: as it is, or with `asRuns`, as runs, at most
    // maxBytes in all.
    QByteArray rest(bool asRuns, int maxBytes = 1 << 20) {
        const auto *from = reinterpret_cast<const char *>(m_data + m_at);
        const int left = int(m_size - m_at);
        m_at = m_size;
        if (!asRuns)
            return QByteArray(from, left);
        QByteArray bytes;
        for (int i = 0; i + 3 <= left && bytes.size() < maxBytes; i += 3) {
            const int count = (uint8_t(from[i]) | uint8_t(from[i + 1]) << 8) + 1;
            bytes.append(qMin(count, maxBytes - int(bytes.size())), from[i + 2]);
        }
        return bytes;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};
