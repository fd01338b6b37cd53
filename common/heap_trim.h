#pragma once
// Freed memory at the top of the heap goes back to the system only beyond `bytes`. Making
// thumbnails allocates and frees the same few hundred kilobytes for every photo (a decoder's
// pictures, a compressor's window and tables); handed back each time (glibc's default past
// 128 KB), they were faulted in again for the next photo, a fifth of a cold folder's time.
#include <cstddef>

namespace brimvale {

void KeepFreedMemoryUpTo(std::size_t bytes);

}  // namespace brimvale
