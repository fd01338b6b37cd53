#pragma once
// Command line of brimvale-devservice.
#include <string>
#include <vector>

#include "devservice/dev_service.h"

namespace brimvale::devservice {

struct ParsedOptions {
  ServiceOptions service;
  bool help = false;
  std::string error;  // non-empty: the command line is wrong
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace brimvale::devservice
