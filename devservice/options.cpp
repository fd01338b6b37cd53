/*
 * Turns the argument list into a ParsedOptions in one left-to-right pass. An option that takes a
 * value pulls in the next argument, checks it where it has a rule and writes it into the service
 * settings. The first mistake fills error and ends the pass, so the settings may then be only
 * partly filled and callers need to look at error and help first.
 */
#include "devservice/options.h"

#include <charconv>

#include "devservice/request_admission.h"

namespace brimvale::devservice {
namespace {

// from_chars skips no spaces and takes no plus sign, and ptr must reach the end of the text, so
// "80x", " 80" and "" all fail. A number too big for long long fails through ec. A number that is
// merely out of range, such as 70000 against 65535, has already been written to out when false is
// returned.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

const char* UsageText() {
  return "usage: brimvale-devservice --data DIR [--port N] [--fault MODE [--fault-path PATH]]\n"
         "                           [--stall-seconds N] [--slow-rate BYTES_PER_SECOND]\n"
         "                           [--max-upload-mb N] [--fault-token TOKEN]\n"
         "  --data DIR        data folder: site/ is served, orders/ receives uploads\n"
         "  --port N          port on 127.0.0.1 (default 8790; 0 picks a free one)\n"
         "  --fault MODE      refuse, 500, drop, stall, OK, ok-newline, slow or hold for every "
         "request\n"
         "                    (refuse without --fault-path: the port refuses connections)\n"
         "  --fault-path PATH only requests of this path get the fault\n"
         "  --fault-token T   the token fault requests carry (default: a fresh one, printed\n"
         "                    on the second line)\n"
         "Per request: add ?fault=MODE&token=T to an address, or arm the next requests with\n"
         "  GET /_devservice/fault?mode=MODE[&path=PATH][&count=N|always]&token=T\n"
         "  (mode=clear clears)\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions p;
  bool haveData = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value so that the loop does not read it as an option next. The argument is
    // taken whatever it looks like: "--data --port" makes "--port" the folder.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        p.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    // Help does not end the pass, so a bad option after it still sets error.
    if (a == "--help" || a == "-h") {
      p.help = true;
    } else if (a == "--data") {
      if (!value(v)) return p;
      p.service.dataDir = v;
      haveData = true;
    } else if (a == "--port") {
      if (!value(v)) return p;
      if (!ParseNumber(v, 0, 65535, n)) {
        p.error = "--port needs a number from 0 to 65535";
        return p;
      }
      p.service.port = static_cast<int>(n);
    } else if (a == "--fault") {
      if (!value(v)) return p;
      auto f = ParseFault(v);
      if (!f) {
        p.error = "unknown fault \"" + v + "\"";
        return p;
      }
      p.service.fault = *f;
    } else if (a == "--fault-path") {
      if (!value(v)) return p;
      p.service.faultPath = v;
    } else if (a == "--stall-seconds") {
      if (!value(v)) return p;
      if (!ParseNumber(v, 1, 86400, n)) {
        p.error = "--stall-seconds needs a number from 1 to 86400";
        return p;
      }
      p.service.stallSeconds = static_cast<int>(n);
    } else if (a == "--slow-rate") {
      if (!value(v)) return p;
      // The upper limit, 1073741824, still fits the int that n is cast to below.
      if (!ParseNumber(v, 1, 1 << 30, n)) {
        p.error = "--slow-rate needs a positive number of bytes per second";
        return p;
      }
      p.service.slowBytesPerSecond = static_cast<int>(n);
    } else if (a == "--max-upload-mb") {
      if (!value(v)) return p;
      if (!ParseNumber(v, 1, 1 << 20, n)) {
        p.error = "--max-upload-mb needs a positive number";
        return p;
      }
      // The cast comes first so that the product is computed in 64 bits: the largest value,
      // 1048576, gives 2 to the 40th bytes.
      p.service.maxUploadBytes = static_cast<std::uint64_t>(n) * 1024 * 1024;
    } else if (a == "--fault-token") {
      if (!value(v)) return p;
      if (!IsValidFaultToken(v)) {
        p.error = "--fault-token needs 8 to 128 letters, digits, \"-\" or \"_\"";
        return p;
      }
      p.service.faultToken = v;
    } else {
      p.error = "unknown option \"" + a + "\"";
      return p;
    }
  }
  // Checked after the loop because --data may stand anywhere among the options. Earlier mistakes
  // have already returned, so this text cannot replace theirs.
  if (!haveData && !p.help) p.error = "--data DIR is required";
  return p;
}

}  // namespace brimvale::devservice
