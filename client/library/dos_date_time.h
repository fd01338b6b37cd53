#pragma once
// Packed DOS date and time (date in the high 16 bits, time in the low 16 bits, local time),
// the form in which a photo record keeps its file's last-write time.
#include <cstdint>
#include <ctime>

namespace brimvale {

struct DosDateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Local time of t, packed; times outside 1980..2107 are clamped to the nearest end.
std::int32_t PackDosDateTime(std::time_t t);
std::int32_t PackDosDateTime(const DosDateTime& parts);
// False when the packed value holds no valid calendar date or time of day.
bool UnpackDosDateTime(std::int32_t packed, DosDateTime* parts);

}  // namespace brimvale
