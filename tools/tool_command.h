#pragma once
// brimvale-tool's commands register themselves here, one file per command family.
#include <functional>
#include <string>
#include <vector>

namespace brimvale::tool {

using Args = std::vector<std::string>;  // the words after the command name
using CommandFn = std::function<int(const Args&)>;

struct Command {
  std::string name;   // "jpeg-size", "cart" ...
  std::string usage;  // one line for the help text
  CommandFn run;
};

std::vector<Command>& Registry();

struct Registrar {
  Registrar(std::string name, std::string usage, CommandFn run) {
    Registry().push_back({std::move(name), std::move(usage), std::move(run)});
  }
};

}  // namespace brimvale::tool
