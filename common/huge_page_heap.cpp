#include "common/huge_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace brimvale {

void ServeNextAllocationsFromHugePages(std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = 2u << 20;
  if (bytes < kHugePage || bytes > static_cast<std::size_t>(INT_MAX) - kHugePage) return;
  // Large blocks from the heap too, and a freed heap top kept for the blocks that follow.
  if (mallopt(M_MMAP_MAX, 0) != 1 || mallopt(M_TRIM_THRESHOLD, INT_MAX) != 1) return;
  void* block = std::malloc(bytes + kHugePage);
  if (!block) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes + kHugePage) & ~(kHugePage - 1);
  // Only advice: where the system has no huge pages to give, pages come as before.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  std::free(block);  // back to the heap's top, from which the next blocks are cut
}

}  // namespace brimvale
