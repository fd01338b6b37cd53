/*
 * Sizes each photo and row by longer and shorter side, so orientation drops out, and applies that
 * to each table row.
 */
#include "client/order/print_grade.h"

#include <algorithm>

namespace brimvale {

std::int32_t GradeQuality(int w, int h, const PrintSize& row) {
  auto grade = [](std::int64_t have, std::int64_t min) {
    return have >= 2 * min ? 2 : have >= min ? 1 : 0;
  };
  const int gl = grade(std::max(w, h), std::max(row.MinWidth, row.MinHeight));
  const int gs = grade(std::min(w, h), std::min(row.MinWidth, row.MinHeight));
  // Either side below minimum fails the print. Against 1000 x 800, a 2000 x 1500 photo marks 2 and
  // 1, so it grades 1.
  if (gl == 0 || gs == 0) return 0;
  return gl == 2 && gs == 2 ? 2 : 1;
}

SizeArray GradeQualities(int w, int h, const SizeTable& sizes) {
  SizeArray grades{};
  const std::size_t rows = std::min(sizes.size(), grades.size());
  for (std::size_t i = 0; i < rows; ++i) grades[i] = GradeQuality(w, h, sizes[i]);
  return grades;
}

}  // namespace brimvale
