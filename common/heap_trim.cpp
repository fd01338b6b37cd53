#include "common/heap_trim.h"

#include <malloc.h>

#include <algorithm>
#include <climits>

namespace brimvale {

void KeepFreedMemoryUpTo(std::size_t bytes) {
  const auto trim = static_cast<int>(std::min<std::size_t>(bytes, INT_MAX));
  // glibc's own ceiling for the mapping threshold it raises by itself (32 MB on 64 bits).
  const int map = std::min(trim / 2, static_cast<int>(4 * 1024 * 1024 * sizeof(long)));
  ::mallopt(M_MMAP_THRESHOLD, map);
  ::mallopt(M_TRIM_THRESHOLD, trim);
}

}  // namespace brimvale
