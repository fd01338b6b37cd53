/*
 * Returns the shared list of display names, whose order must follow the PaperTypeValue numbers.
 */
#include "client/order/paper_types.h"

namespace brimvale {

const std::vector<std::string>& PaperTypeNames() {
  static const std::vector<std::string> names = {"인화지풀,무테", "인화지풀,유테", "이미지풀,무테",
                                                 "이미지풀,유테"};
  return names;
}

}  // namespace brimvale
