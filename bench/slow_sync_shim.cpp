// libpixlo-slow-sync.so: a disk whose every fsync and fdatasync takes
// PIXLO_SLOW_SYNC_MS milliseconds (500 unless set) before doing its work.
// Preloaded (LD_PRELOAD) into a program to show what a slow disk does to it.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

void waitLikeASlowDisk() {
    const char *text = std::getenv("PIXLO_SLOW_SYNC_MS");
    const long ms = text ? std::atol(text) : 500;
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

template <typename F> F real(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    waitLikeASlowDisk();
    return real<int (*)(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd) {
    waitLikeASlowDisk();
    return real<int (*)(int)>("fdatasync")(fd);
}
