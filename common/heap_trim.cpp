#include "common/heap_trim.h"

#include <malloc.h>

#include <climits>

namespace brimvale {

void KeepFreedMemoryUpTo(std::size_t bytes) {
  // Blocks past the mapping threshold (128 KB) are still mapped apart and unmapped when freed:
  // a decoded photo's pixels go back at once.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes > INT_MAX ? INT_MAX : bytes));
}

}  // namespace brimvale
