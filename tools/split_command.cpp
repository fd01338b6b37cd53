// brimvale-tool split SEP: a service document from stdin split into items.
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/split_items.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

int Split(const Args& args) {
  // The separator is passed on as a single char, so "one character" means one byte here. A letter
  // that takes several bytes in UTF-8 is longer than 1 and gets the usage text.
  if (args.size() != 1 || args[0].size() != 1) {
    std::cerr << "usage: brimvale-tool split SEP   (SEP is one character, e.g. '|' or '^')\n";
    return 64;
  }
  // The extra parentheses keep this from being read as the declaration of a function.
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  nlohmann::json items = SplitItemsUtf8(input, args[0][0]);
  // An indent of -1 puts the array on one line, and invalid UTF-8 is replaced where it would
  // otherwise throw.
  std::cout << items.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

Registrar split("split",
                "split SEP           stdin (CP949) split by the document rule, as a JSON array",
                Split);

}  // namespace
}  // namespace brimvale::tool
