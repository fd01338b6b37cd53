#pragma once
// Runs brimvale-tool with arguments and stdin, capturing stdout, stderr and the exit status.
#include <string>
#include <vector>

namespace brimvale::testing {

struct ToolRun {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The path of the built tool, empty when this test program was built without it.
std::string ToolPath();

// The tool runs in this process's environment with the thumbnail cache off, unless `env`
// (NAME=VALUE entries, put over the environment) says otherwise.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = {},
                const std::vector<std::string>& env = {});

// The same with another copy of the tool (its path given).
ToolRun RunToolAt(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& input = {}, const std::vector<std::string>& env = {});

}  // namespace brimvale::testing
