#pragma once
// For a process that runs one large piece of work and exits (a command of brimvale-tool): the
// heap is set up so that the next `bytes` of allocations come from transparent huge pages.
// A lossless turn of a 24 MP JPEG allocates about 170 MB at once (the coefficients twice and
// the file's bytes); faulted in 4 KB at a time that is some 40,000 page faults, a third of the
// run. glibc would map such blocks apart from the heap where no advice reaches them, so every
// block is taken from the heap, whose first `bytes` are advised as huge pages and kept when
// freed. Not for a long-lived program: its heap then never gives memory back to the system.
#include <cstddef>

namespace brimvale {

void ServeNextAllocationsFromHugePages(std::size_t bytes);

}  // namespace brimvale
