/*
 * Runs a local HTTP service that serves site files, hands out order numbers, takes in uploads and
 * plays faults on request. The constructor registers the routes; Bind must come before Run, since
 * it learns the port that the admission check and the generated addresses use. The file, order and
 * upload handlers first take a fault for their path: some faults end the request early, others
 * shape how Answer sends the finished body. The stopping flag is shared with the waits and slow
 * replies, so that they give up when the service stops.
 */
#include "devservice/dev_service.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "common/service_url.h"
#include "devservice/connection_control.h"
#include "devservice/multipart_reader.h"
#include "devservice/request_admission.h"
#include "devservice/site_files.h"
#include "devservice/update_files.h"
#include "devservice/upload_checker.h"

namespace brimvale::devservice {
namespace {

constexpr const char* kTextUtf8 = "text/plain; charset=utf-8";
constexpr int kHungUp = 444;  // only for the log: the client got no answer
constexpr const char* kServicePlaceholder = "$SERVICE$";

// ok tells whether the file could be opened, since an empty string may also be the content of an
// empty file.
std::string ReadWholeFile(const std::filesystem::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// siteDir_ and store_ read the member options_, not the moved-from parameter, so the class has to
// declare options_ before them.
DevService::DevService(ServiceOptions options)
    : options_(std::move(options)), siteDir_(options_.dataDir / "site"), store_(options_.dataDir) {
  // Must happen before Bind, which copies the token into the admission rules.
  if (options_.faultToken.empty()) options_.faultToken = NewFaultToken();
  faults_.SetStanding(options_.fault, options_.faultPath);
  server_.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::cerr << req.method << ' ' << LoggedTarget(req.target) << " -> " << res.status << std::endl;
  });
  Route();
}

DevService::~DevService() { Stop(); }

int DevService::Bind() {
  port_ = server_.BindLoopback(options_.port);
  AdmissionRules rules;
  rules.port = port_;
  rules.faultToken = options_.faultToken;
  rules.uploadPath = kUploadPath;
  rules.maxUploadBytes = options_.maxUploadBytes;
  rules.faultControlPath = kFaultControlPath;
  // The check can only be set up once the port is known. The lambda keeps its own copy of the
  // rules, as the local one ends with this function.
  server_.SetAdmission([rules](const httplib::Request& req) { return Admit(rules, req); });
  return port_;
}

void DevService::Run() { server_.listen_after_bind(); }

void DevService::Stop() {
  // Raised before the server is stopped, so that handlers in a long wait or a slow reply end
  // instead of holding up the shutdown.
  stopping_ = true;
  server_.stop();
}

void DevService::Route() {
  server_.Get(kFaultControlPath, [this](const httplib::Request& req, httplib::Response& res) {
    ServeFaultControl(req, res);
  });
  server_.Post(kFaultControlPath, [this](const httplib::Request& req, httplib::Response& res) {
    ServeFaultControl(req, res);
  });
  server_.Get(
      "/include/Appinfo/UploadInfo.asp",
      [this](const httplib::Request& req, httplib::Response& res) { ServeUploadInfo(req, res); });
  // The form with a content reader passes the body on in pieces as it arrives, which lets
  // ServeUpload break off in the middle.
  server_.Post(kUploadPath,
               [this](const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader& reader) { ServeUpload(req, res, reader); });
  RouteUpdateFiles(server_, siteDir_, options_.stallSeconds, stopping_);
  // Has to stay last: the library tries routes in the order they were added, and this pattern
  // matches any path, so further up it would take the GET requests meant for the other handlers.
  server_.Get(
      ".*", [this](const httplib::Request& req, httplib::Response& res) { ServeStatic(req, res); });
}

// Plays the faults that replace the whole answer. True means the response is settled and the
// caller must return; false leaves the fault to the caller and to Answer.
bool DevService::PlayEarlyFault(Fault fault, const httplib::Request& req, httplib::Response& res) {
  if (fault == Fault::Stall) {
    WaitWhileConnected(req, std::chrono::seconds(options_.stallSeconds), stopping_);
    res.status = HangUp(req) ? kHungUp : 500;
    return true;
  }
  if (fault == Fault::Refuse) {
    res.status = kHungUp;
    if (!HangUp(req)) {
      res.status = 500;
      res.set_content("fault injected: refuse (the connection could not be found)", kTextUtf8);
    }
    return true;
  }
  if (fault == Fault::Http500) {
    res.status = 500;
    res.set_content("fault injected: HTTP 500", kTextUtf8);
    return true;
  }
  return false;
}

// Sends a finished reply, whole or as the fault bends it. The content providers run after the
// handler has returned, so they share ownership of the body instead of referring to a local.
void DevService::Answer(Fault fault, httplib::Response& res, int status, std::string body,
                        const std::string& contentType) {
  res.status = status;
  if (fault == Fault::Drop) {
    // Announce the whole body, send half of it, then break the connection.
    auto shared = std::make_shared<std::string>(std::move(body));
    // A body of 10 bytes is announced as 10; the first call sends 5, and the next, at offset 5,
    // returns false and ends the reply short. An empty body is announced as 1, so it falls short
    // too.
    const std::size_t announced = std::max<std::size_t>(shared->size(), 1);
    res.set_content_provider(announced, contentType,
                             [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               const std::size_t half = shared->size() / 2;
                               if (offset >= half) return false;
                               sink.write(shared->data() + offset, half - offset);
                               return true;
                             });
    return;
  }
  if (fault == Fault::Slow) {
    auto shared = std::make_shared<std::string>(std::move(body));
    // Each call sleeps 100 ms, so a piece is a tenth of the rate: 1000 bytes a second gives pieces
    // of 100. The lower bound of 1 keeps rates below 10 from giving empty pieces that would not
    // advance.
    const std::size_t piece = std::max(1, options_.slowBytesPerSecond / 10);
    res.set_content_provider(
        shared->size(), contentType,
        [this, shared, piece](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          if (stopping_) return false;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          sink.write(shared->data() + offset, std::min(piece, length));
          return true;
        });
    return;
  }
  res.set_content(std::move(body), contentType);
}

void DevService::ServeStatic(const httplib::Request& req, httplib::Response& res) {
  Fault fault = faults_.Take(req.path, req.get_param_value("fault"));
  if (PlayEarlyFault(fault, req, res)) return;
  auto file = ResolveSitePath(siteDir_, req.path);
  bool ok = false;
  std::string body = file ? ReadWholeFile(*file, ok) : std::string();
  if (!file || !ok) {
    // Goes through Answer as well, so a drop or slow fault also acts on a missing file.
    Answer(fault, res, 404, "not found: " + req.path, kTextUtf8);
    return;
  }
  const std::string type = ContentTypeFor(req.path);
  // Documents and pages name the service's own addresses through this placeholder, so the
  // same data works on any port.
  if (type.rfind("text/", 0) == 0) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    for (std::size_t at = body.find(kServicePlaceholder); at != std::string::npos;
         at = body.find(kServicePlaceholder, at + base.size()))
      body.replace(at, std::strlen(kServicePlaceholder), base);
  }
  Answer(fault, res, 200, std::move(body), type);
}

void DevService::ServeUploadInfo(const httplib::Request& req, httplib::Response& res) {
  // A data folder may hold a fixed document (for trying odd ones); else a fresh order.
  if (ResolveSitePath(siteDir_, req.path)) return ServeStatic(req, res);
  // Taken only after the check for a fixed document: ServeStatic takes its own fault, and one
  // request would otherwise take two.
  Fault fault = faults_.Take(req.path, req.get_param_value("fault"));
  if (PlayEarlyFault(fault, req, res)) return;
  auto orderNo = store_.IssueOrderNumber();
  if (!orderNo) {
    Answer(fault, res, 500, "cannot make a folder for a new order", kTextUtf8);
    return;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port_);
  // Three fields joined by "^": the order number, the upload address and the completion page,
  // which carries the same number.
  std::string doc = *orderNo + "^" + JoinServiceUrl(base, kUploadPath) + "^" +
                    JoinServiceUrl(base, "/order/complete.asp?orderNo=" + *orderNo);
  Answer(fault, res, 200, std::move(doc), ContentTypeFor(req.path));
}

// Feeds the body piece by piece to a strict parser that reports to the checker, and chooses the
// answer once reading has ended. Size, completeness, boundary and parts are tested in that order,
// and checker.Complete is reached only when all of them pass.
void DevService::ServeUpload(const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
  Fault fault = faults_.Take(req.path, req.get_param_value("fault"));
  // Only these two are played before the body is read; the 500 waits until the upload has been
  // checked.
  if (fault == Fault::Stall || fault == Fault::Refuse) {
    PlayEarlyFault(fault, req, res);
    return;
  }
  // Read before the header is erased below, since the boundary and the 415 text both need it.
  const std::string contentType = req.get_header_value("Content-Type");
  // The library would parse multipart bodies itself, leniently; without the header it hands
  // us the raw bytes to check strictly.
  const_cast<httplib::Request&>(req).headers.erase("Content-Type");

  const auto boundary = FormDataBoundary(contentType);
  UploadChecker checker(store_, options_.maxUploadBytes);
  std::optional<MultipartReader> parser;
  if (boundary) parser.emplace(*boundary, checker);

  const std::uint64_t length = req.get_header_value<std::uint64_t>("Content-Length");
  // With 1000 bytes announced, the cut comes at the piece that would bring the total to 500.
  // Without a usable length it comes at 65536.
  const std::uint64_t dropAt = length > 1 ? length / 2 : 64 * 1024;
  std::uint64_t received = 0;
  // Starting out rejected when there is no boundary keeps the reader below from touching a parser
  // that was never made.
  bool rejected = !boundary, dropped = false, tooLarge = false;
  const bool whole = reader([&](const char* data, std::size_t size) {
    if (fault == Fault::Drop && received + size >= dropAt) {
      // If the connection is not found, dropped stays false and the request ends in the 400 for a
      // body cut short.
      dropped = HangUp(req);
      return false;
    }
    received += size;
    // Counts the bytes that arrive, whatever Content-Length announced; exactly the limit still
    // passes.
    if (received > options_.maxUploadBytes) {
      tooLarge = true;
      return false;
    }
    // The wait grows with the piece: 4096 bytes at 1024 a second sleep 4 seconds. The test for a
    // positive rate also guards the division.
    if (fault == Fault::Slow && options_.slowBytesPerSecond > 0)
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(size) *
                                                            1000000 / options_.slowBytesPerSecond));
    // After a rejection the rest is read and dropped, so the client gets to see the answer.
    if (!rejected && !parser->Feed(std::string_view(data, size))) rejected = true;
    return true;
  });
  if (dropped) return;
  // Part of the body may still be unread, and on a kept connection it would be taken for the next
  // request.
  res.set_header("Connection", "close");
  // Tested before whole, because breaking off the read makes that false too, and the client would
  // be told its request ended early.
  if (tooLarge) {
    res.status = 413;
    res.set_content("rejected: the request is larger than " +
                        std::to_string(options_.maxUploadBytes) + " bytes",
                    kTextUtf8);
    return;
  }
  if (!whole) {
    // The client hung up (or stalled) before its Content-Length arrived: whatever the parts
    // looked like, this is not a request it finished sending, and a retry will follow.
    res.status = 400;
    res.set_content("rejected: the request ended after " + std::to_string(received) + " of " +
                        std::to_string(length) + " bytes",
                    kTextUtf8);
    return;
  }
  if (!boundary) {
    res.status = 415;
    res.set_content(
        "rejected: the request is not multipart/form-data with a boundary (" + contentType + ")",
        kTextUtf8);
    return;
  }
  // The parser exists here, as a missing boundary has already returned. Finish is skipped after a
  // refused piece, so the error reported is the one from that piece.
  if (!rejected && !parser->Finish()) rejected = true;
  if (rejected) {
    res.status = checker.rejectStatus();
    res.set_content("rejected: " + parser->error(), kTextUtf8);
    return;
  }
  if (fault == Fault::Http500) {
    PlayEarlyFault(fault, req, res);  // checked but not stored: the client will send it again
    return;
  }
  std::string error;
  auto stored = checker.Complete(error);
  if (!stored) {
    res.status = checker.rejectStatus();
    res.set_content("rejected: " + error, kTextUtf8);
    return;
  }
  std::cerr << "stored " << stored->string() << std::endl;
  if (fault == Fault::Hold) {
    // Stored, but the answer waits: a client that goes away meanwhile never learns of it.
    WaitWhileConnected(req, std::chrono::seconds(options_.stallSeconds), stopping_);
  }
  const char* answer = fault == Fault::UpperOk ? "OK" : fault == Fault::OkNewline ? "ok\n" : "ok";
  // A drop fault can still get here when an upload without Content-Length stayed below 65536
  // bytes; "ok" is then announced as 2 bytes and 1 is sent.
  Answer(fault, res, 200, answer, "text/html; charset=euc-kr");
}

void DevService::ServeFaultControl(const httplib::Request& req, httplib::Response& res) {
  const std::string mode = req.get_param_value("mode");
  // Handled ahead of ParseFault, as it empties the fault state instead of naming a fault to arm.
  if (mode == "clear") {
    faults_.Clear();
    res.set_content("cleared\n", kTextUtf8);
    return;
  }
  auto fault = ParseFault(mode);
  if (!fault) {
    res.status = 400;
    res.set_content(
        "mode must be one of none, refuse, 500, drop, stall, OK, ok-newline, slow, hold, clear\n",
        kTextUtf8);
    return;
  }
  const std::string path = req.get_param_value("path");
  const std::string countText = req.get_param_value("count");
  // Without a count the fault is armed once; "always" is passed on as -1, which a caller cannot
  // ask for by number.
  int count = 1;
  if (countText == "always") {
    count = -1;
  } else if (!countText.empty()) {
    try {
      count = std::stoi(countText);
    } catch (...) {
      // stoi throws on text that does not start with a number and on one too large for an int; 0
      // leads both to the refusal that "-3" gets.
      count = 0;
    }
    if (count <= 0) {
      res.status = 400;
      res.set_content("count must be a positive number or \"always\"\n", kTextUtf8);
      return;
    }
  }
  faults_.Arm(*fault, path, count);
  res.set_content(std::string("armed ") + FaultName(*fault) + " for " +
                      (path.empty() ? std::string("every path") : path) + "\n",
                  kTextUtf8);
}

}  // namespace brimvale::devservice
