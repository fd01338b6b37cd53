#include "common/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace brimvale {
namespace {

std::string GroupThousands(const std::string& digits) {
  std::string out;
  std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string FormatCount(std::int64_t value) {
  bool negative = value < 0;
  // Magnitude as unsigned so that the smallest int64 is shown too.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string text = GroupThousands(std::to_string(magnitude));
  return negative ? "-" + text : text;
}

std::string FormatOneDecimal(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Fifteen significant digits first (what a double holds reliably), then the decimal
  // rounding: 0.05 is stored as 0.05000000000000000277 and 0.15 as 0.1499999999999999944,
  // both are halves in decimal and go away from zero.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
  // buf: d.dddddddddddddde±XX
  std::string mantissa;
  mantissa += buf[0];
  mantissa.append(buf + 2, 14);
  int exponent = std::atoi(buf + 17);
  // Value = 0.mantissa * 10^(exponent + 1); keep digits up to the first decimal.
  int intDigits = exponent + 1;
  int keep = intDigits + 1;  // digits before the rounding point
  std::string digits;        // the kept digits as an integer of tenths
  bool roundUp = false;
  if (keep <= 0) {
    digits = "0";
    roundUp = keep == 0 && mantissa[0] >= '5';
  } else if (keep >= static_cast<int>(mantissa.size())) {
    digits = mantissa + std::string(keep - mantissa.size(), '0');
  } else {
    digits = mantissa.substr(0, keep);
    roundUp = mantissa[keep] >= '5';
  }
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i];
  }
  while (digits.size() < 2) digits.insert(digits.begin(), '0');
  std::size_t first = digits.find_first_not_of('0');
  bool zero = first == std::string::npos;
  std::string whole = digits.substr(0, digits.size() - 1);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string text = GroupThousands(whole) + "." + digits.back();
  return (value < 0 && !zero) ? "-" + text : text;
}

}  // namespace brimvale
