#pragma once
// Freed memory at the top of the heap goes back to the system only beyond `bytes`, and blocks
// up to half that size come from the heap, not mappings of their own. For a process that runs
// one piece of work and exits (a command of brimvale-tool): making thumbnails allocates and
// frees the same few hundred kilobytes for every photo (a decoder's pictures, a compressor's
// window and tables), which glibc's defaults handed back each time, to be faulted in again for
// the next photo (a fifth of a cold folder's time); and a photo decoded whole reuses the last
// one's planes instead of faulting in new ones.
#include <cstddef>

namespace brimvale {

void KeepFreedMemoryUpTo(std::size_t bytes);

}  // namespace brimvale
