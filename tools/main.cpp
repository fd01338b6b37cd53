// brimvale-tool: the client's logic for scripts, support and checks.
#include <cstdio>
#include <exception>
#include <iostream>

#include "common/heap_trim.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
// A function-local static is built on first call, so registrars in other source files can use it
// during static initialization, whatever order those files are initialized in.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}
}  // namespace brimvale::tool

static int Usage() {
  std::cerr << "usage: brimvale-tool COMMAND [ARGS]\n";
  for (const auto& c : brimvale::tool::Registry()) std::cerr << "  " << c.usage << "\n";
  return 64;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // 64 << 20 is 67108864 bytes (64 MiB), set before any command runs.
  brimvale::KeepFreedMemoryUpTo(std::size_t{64} << 20);
  std::string name = argv[1];
  for (const auto& c : brimvale::tool::Registry()) {
    if (c.name != name) continue;
    // Skips the program and command names; with argc 2 the range is empty.
    brimvale::tool::Args args(argv + 2, argv + argc);
    try {
      return c.run(args);
    } catch (const std::exception& e) {
      std::cerr << "brimvale-tool " << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  std::cerr << "brimvale-tool: unknown command '" << name << "'\n";
  return Usage();
}
