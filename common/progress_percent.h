#pragma once
// What a progress bar shows: the share of a byte count, and the "1.2MB/3.4MB" text beside it.
// The upload window and the launcher's download bar count alike.
#include <cstdint>
#include <string>

namespace brimvale {

// done of total in percent, rounded up and held within 0..100: 100 only once done reaches
// total. A total of 0 is work with nothing left: 100 once anything moved, else 0.
int ProgressPercent(std::int64_t done, std::int64_t total);

// "#,##0.0" megabytes of done, "MB/", the total the same way, "MB".
std::string MegabytesOf(std::int64_t done, std::int64_t total);

}  // namespace brimvale
