#pragma once
// Starting the client. The arguments go over byte for byte (photo names need not be UTF-8),
// without a shell, and the client runs on in a session of its own after the launcher ends.
#include <string>
#include <vector>

namespace brimvale {

// False, with the reason in `error` when given, when `program` could not be started.
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& args,
                          std::string* error = nullptr);

}  // namespace brimvale
