#pragma once

namespace pixlo {

// Every snap allocates and frees a few frame-sized buffers (the frame
// copied for its time stamp, the scaled picture, the preview, the encoded
// file). By default glibc maps such buffers afresh each time, or hands
// freed memory back to the system at once, so every snap pays a page fault
// for each 4 KB page of them again. Called once at start-up, before any
// thread starts: buffers of up to 32 MB come from the heap and up to 64 MB
// of freed memory stays with the process for the next snap.
void keepFreedMemoryForReuse();

} // namespace pixlo
