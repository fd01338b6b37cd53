/*
 * Registers two GET routes: one sends the manifest and its signature unchanged, the other sends
 * any site file with a fault chosen in the address. For the second, Serve looks up mode and file,
 * reads the whole file into memory and then installs a content provider or fills in the response.
 * The providers run after Serve has returned, so they share ownership of the bytes, while stopping
 * is held by reference and has to outlive the server.
 */
#include "devservice/update_files.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "devservice/connection_control.h"
#include "devservice/site_files.h"

namespace brimvale::devservice {
namespace {

enum class Mode { NoLength, BadLength, Stall, Drop, Endless, Trickle };

// The names are matched exactly; an unknown one leads to the same 404 as a missing file.
std::optional<Mode> ParseMode(const std::string& name) {
  if (name == "nolength") return Mode::NoLength;
  if (name == "badlength") return Mode::BadLength;
  if (name == "stall") return Mode::Stall;
  if (name == "drop") return Mode::Drop;
  if (name == "endless") return Mode::Endless;
  if (name == "trickle") return Mode::Trickle;
  return std::nullopt;
}

void Serve(const httplib::Request& req, httplib::Response& res,
           const std::filesystem::path& siteDir, int stallSeconds,
           const std::atomic<bool>& stopping) {
  const auto mode = ParseMode(req.matches[1]);
  // The second group of the route starts with a slash, which ResolveSitePath insists on.
  const auto file = ResolveSitePath(siteDir, req.matches[2]);
  std::ifstream in;
  if (file) in.open(*file, std::ios::binary);
  if (!mode || !in.is_open()) {
    res.status = 404;
    res.set_content("not found: " + req.path, "text/plain; charset=utf-8");
    return;
  }
  // Shared so that the bytes live as long as the provider that captures them.
  auto body = std::make_shared<std::string>(std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>());
  const std::string type = ContentTypeFor(req.matches[2]);
  res.status = 200;
  switch (*mode) {
    case Mode::NoLength:
      // httplib calls the provider again and again with the offset reached so far. Each call sends
      // at most 8192 bytes, and done() ends the chunked body once the offset reaches the file's
      // size; an empty file ends on the first call.
      res.set_chunked_content_provider(type, [body](std::size_t offset, httplib::DataSink& sink) {
        if (offset < body->size())
          sink.write(body->data() + offset, std::min<std::size_t>(body->size() - offset, 8192));
        else
          sink.done();
        return true;
      });
      return;
    case Mode::Endless:
      res.set_chunked_content_provider(type, [body](std::size_t offset, httplib::DataSink& sink) {
        static const std::string more(8192, 'x');
        // Ends when the client hangs up (the write fails).
        if (offset < body->size())
          return sink.write(body->data() + offset,
                            std::min<std::size_t>(body->size() - offset, 8192));
        // done() is never called here, so the chunked body has no regular end.
        return sink.write(more.data(), more.size());
      });
      return;
    case Mode::Trickle:
      res.set_content_provider(
          body->size(), type,
          [body, &stopping](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // Looked at before each piece, so a shutdown waits for about one 200 ms pause and not
            // for the rest of the file. A file of 1000 bytes takes ten pieces, about two seconds.
            if (stopping) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return sink.write(body->data() + offset,
                              std::min<std::size_t>(body->size() - offset, 100));
          });
      return;
    case Mode::BadLength:
      // A reader that stops at the first non-digit would take this for 12, so the value also shows
      // up lenient parsing.
      res.set_header("Content-Length", "12x4");
      if (req.method != "HEAD") res.body = *body;
      return;
    case Mode::Stall:
    case Mode::Drop: {
      // Only the ports of the connection are needed to watch it or to cut it.
      auto conn = std::make_shared<httplib::Request>();
      conn->local_port = req.local_port;
      conn->remote_port = req.remote_port;
      const bool drop = *mode == Mode::Drop;
      // The full size is announced although only half is sent, so the client knows that bytes are
      // still due.
      res.set_content_provider(body->size(), type,
                               [body, conn, drop, stallSeconds, &stopping](
                                   std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // For 1001 bytes half is 500: the first call sends bytes 0 to
                                 // 499, and the next, at offset 500, goes on to the fault. A file
                                 // of one byte has a half of 0 and meets the fault at once.
                                 const std::size_t half = body->size() / 2;
                                 if (offset < half) {
                                   sink.write(body->data() + offset, half - offset);
                                   return true;
                                 }
                                 if (drop) {
                                   HangUp(*conn);
                                 } else {
                                   WaitWhileConnected(*conn, std::chrono::seconds(stallSeconds),
                                                      stopping);
                                 }
                                 // Returning false tells httplib that the body failed, so the rest
                                 // is not sent even when the wait ends with the client still
                                 // connected.
                                 return false;
                               });
      return;
    }
  }
}

}  // namespace

void RouteUpdateFiles(httplib::Server& server, const std::filesystem::path& siteDir,
                      int stallSeconds, const std::atomic<bool>& stopping) {
  // Byte for byte: the documents' placeholder is never put into signed text.
  server.Get(R"((/include/Appinfo/VersionInfo\.asp\.manifest(\.sig)?))",
             [siteDir](const httplib::Request& req, httplib::Response& res) {
               const auto file = ResolveSitePath(siteDir, req.matches[1]);
               std::ifstream in;
               if (file) in.open(*file, std::ios::binary);
               if (!in.is_open()) {
                 res.status = 404;
                 res.set_content("not found: " + req.path, "text/plain; charset=utf-8");
                 return;
               }
               res.set_content(std::string(std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()),
                               "application/octet-stream");
             });
  // "/_updates/stall/files/a.zip" splits into "stall" and "/files/a.zip". A ".sig" added to the
  // end falls into the second group and leaves the mode alone.
  server.Get(
      std::string(kUpdateFaultPrefix) + "([a-z]+)(/.*)",
      [siteDir, stallSeconds, &stopping](const httplib::Request& req, httplib::Response& res) {
        Serve(req, res, siteDir, stallSeconds, stopping);
      });
}

}  // namespace brimvale::devservice
