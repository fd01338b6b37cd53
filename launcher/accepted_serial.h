#pragma once
// The highest manifest serial the launcher has accepted, kept beside verinfo.ini so that an
// older list (a rollback to an earlier, signed release) is refused.
#include <cstdint>
#include <optional>
#include <string>

namespace brimvale {

std::string AcceptedSerialPath(const std::string& launcherFolder);

// 0 when none was accepted yet; nullopt, with `error`, when the file is there but unreadable.
std::optional<std::uint64_t> ReadAcceptedSerial(const std::string& launcherFolder,
                                                std::string* error);

bool WriteAcceptedSerial(const std::string& launcherFolder, std::uint64_t serial,
                         std::string* error);

}  // namespace brimvale
