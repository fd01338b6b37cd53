#pragma once
// Photos handed to a client that already runs: a second "Brimvale --open PATH..." sends the
// paths over a local socket in the user's runtime folder (mode 0600, peers of this user only)
// and ends; the running client opens them as a first start would.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

constexpr std::size_t kMaxOpenMessageBytes = 1 << 20;

// The socket's path in the runtime folder; empty when there is none.
std::string OpenSocketPath();

// "brimvale-open N\n" and N bytes of paths, each followed by a NUL.
std::string EncodeOpenMessage(const std::vector<std::string>& paths);
// The paths of a whole message; nullopt while incomplete. `bad` is set for bytes that can
// never become one (or one past kMaxOpenMessageBytes).
std::optional<std::vector<std::string>> DecodeOpenMessage(std::string_view bytes, bool& bad);

// The paths as the running client must see them: relative ones made absolute from
// workingFolder (the second start's own).
std::vector<std::string> AbsoluteOpenPaths(const std::vector<std::string>& paths,
                                           const std::string& workingFolder);

// True when the process at the other end of a connected local socket is this user's.
bool PeerIsThisUser(int socketFd);

// The second start's side: connects (waiting a few seconds for a client still starting),
// sends the paths and waits for the client's "ok". False with `error` set otherwise.
bool HandOverOpenPaths(const std::string& socketPath, const std::vector<std::string>& paths,
                       std::string* error);

}  // namespace brimvale
