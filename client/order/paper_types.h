#pragma once
// The names of PaperType 0 to 3 as menus and confirmations show them.
#include <string>
#include <vector>

namespace brimvale {

const std::vector<std::string>& PaperTypeNames();

}  // namespace brimvale
