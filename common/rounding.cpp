#include "common/rounding.h"

#include <cmath>
#include <limits>

namespace brimvale {

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  std::int64_t n = static_cast<std::int64_t>(a) * b;  // exact: fits in 63 bits
  std::int64_t q = n / c;
  std::int64_t r = n % c;
  // |r| * 2 >= |c|: at least half way, so away from zero.
  std::int64_t absR = r < 0 ? -r : r;
  std::int64_t absC = c < 0 ? -static_cast<std::int64_t>(c) : c;
  if (absR * 2 >= absC) q += ((n < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<std::int32_t>::max() || q < std::numeric_limits<std::int32_t>::min())
    return -1;
  return static_cast<std::int32_t>(q);
}

// 128 bits keep the smallest int64 divided by -1 and the doubled remainder exact.
__extension__ typedef __int128 Wide;

std::int64_t DivRoundHalfEven(std::int64_t n, std::int64_t d) {
  Wide num = n, den = d;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  Wide q = num / den;
  Wide r = num % den;  // same sign as num
  Wide twice = (r < 0 ? -r : r) * 2;
  if (twice > den || (twice == den && (q % 2 != 0))) q += num < 0 ? -1 : 1;
  return static_cast<std::int64_t>(q);
}

std::int64_t RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (x <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  double whole = std::floor(x);
  double diff = x - whole;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return static_cast<std::int64_t>(whole);
}

}  // namespace brimvale
