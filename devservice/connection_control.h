#pragma once
// What the HTTP library gives a handler no handle for: the connection of a request, to hang
// up on it or to watch whether the client is still there.
#include <httplib.h>

#include <atomic>
#include <chrono>

namespace brimvale::devservice {

// Ends the connection of `req` at once (reset, no answer). False when it cannot be found.
bool HangUp(const httplib::Request& req);

// Waits until `limit` passes, `stopping` is set or the client closes the connection.
void WaitWhileConnected(const httplib::Request& req, std::chrono::milliseconds limit,
                        const std::atomic<bool>& stopping);

}  // namespace brimvale::devservice
