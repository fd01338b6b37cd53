/*
 * Packs local date and time into 32 bits and unpacks them with a validity check. The time_t
 * overload fills a DosDateTime, clamps the year and passes it to the field overload, which checks
 * no ranges itself.
 */
#include "client/library/dos_date_time.h"

namespace brimvale {

namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::int32_t PackDosDateTime(const DosDateTime& p) {
  // 15 March 2024 gives 44 << 9 | 3 << 5 | 15 = 22639. Seconds are stored halved, so 31 comes back
  // as 30.
  const std::uint32_t date =
      static_cast<std::uint32_t>(((p.year - 1980) << 9) | (p.month << 5) | p.day);
  const std::uint32_t time =
      static_cast<std::uint32_t>((p.hour << 11) | (p.minute << 5) | (p.second / 2));
  // From 2044 on the top date bit is set and the result is negative, so packed values do not sort
  // by time as signed numbers.
  return static_cast<std::int32_t>((date << 16) | time);
}

std::int32_t PackDosDateTime(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return PackDosDateTime(DosDateTime{});
  DosDateTime p;
  p.year = tm.tm_year + 1900;
  if (p.year < 1980) return PackDosDateTime(DosDateTime{});
  if (p.year > 2107) return PackDosDateTime(DosDateTime{2107, 12, 31, 23, 59, 58});
  p.month = tm.tm_mon + 1;
  p.day = tm.tm_mday;
  p.hour = tm.tm_hour;
  p.minute = tm.tm_min;
  p.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second
  return PackDosDateTime(p);
}

bool UnpackDosDateTime(std::int32_t packed, DosDateTime* parts) {
  const auto v = static_cast<std::uint32_t>(packed);
  const std::uint32_t date = v >> 16, time = v & 0xFFFF;
  DosDateTime p;
  p.year = 1980 + static_cast<int>(date >> 9);
  p.month = static_cast<int>((date >> 5) & 0x0F);
  p.day = static_cast<int>(date & 0x1F);
  p.hour = static_cast<int>(time >> 11);
  p.minute = static_cast<int>((time >> 5) & 0x3F);
  p.second = static_cast<int>(time & 0x1F) * 2;
  // The bit fields can hold month 15 or second 62, hence the checks. parts is written only on
  // success.
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysInMonth(p.year, p.month))
    return false;
  if (p.hour > 23 || p.minute > 59 || p.second > 59) return false;
  *parts = p;
  return true;
}

}  // namespace brimvale
