#pragma once
// The two roundings of the program: MulDiv (halves away from zero) and "rounded" (halves to
// the even neighbour). Plain integer division truncates and needs no helper.
#include <cstdint>

namespace brimvale {

// a * b / c computed exactly and rounded to the nearest integer, halves away from zero.
// -1 when c is 0 or the result does not fit in 32 bits, as the system's MulDiv answers.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// n / d rounded to the nearest integer, halves to the even neighbour; d must not be 0.
std::int64_t DivRoundHalfEven(std::int64_t n, std::int64_t d);

// x rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values outside the 64-bit range saturate; NaN gives 0.
std::int64_t RoundHalfEven(double x);

}  // namespace brimvale
