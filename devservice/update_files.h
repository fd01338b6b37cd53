#pragma once
// The launcher's update files, served from the site folder like any file, and again under
// /_updates/MODE/PATH with a fault that a query cannot carry (the launcher appends ".sig"
// to a file's address, so the mode lives in the path):
//   nolength   no Content-Length (chunked body, and none in the HEAD answer)
//   badlength  a Content-Length that is not a number
//   stall      half of the body, then silence until the client gives up
//   drop       half of the body, then the connection is cut
//   endless    the file, then bytes without end (no Content-Length)
//   trickle    the right Content-Length, then 100 bytes every 0.2 seconds
// The update manifest and its signature beside the version document are served as the
// exact bytes that were signed.
#include <httplib.h>

#include <atomic>
#include <filesystem>

namespace brimvale::devservice {

constexpr const char* kUpdateFaultPrefix = "/_updates/";

void RouteUpdateFiles(httplib::Server& server, const std::filesystem::path& siteDir,
                      int stallSeconds, const std::atomic<bool>& stopping);

}  // namespace brimvale::devservice
