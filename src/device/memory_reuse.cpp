#include "device/memory_reuse.h"

#include <malloc.h>

namespace pixlo {

void keepFreedMemoryForReuse() {
    // Fixed values also turn off glibc's own adjustment of both thresholds.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest glibc accepts
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace pixlo
