// The local service's multipart reader on arbitrary bodies, fed in pieces of varying size:
// it never reads out of bounds, a part's data never exceeds the body, and feeding the same
// body whole or in pieces gives the same verdict.
// links: brimvale_devservice
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "devservice/multipart_reader.h"

namespace {

using brimvale::devservice::MultipartReader;
using brimvale::devservice::PartHeader;
using brimvale::devservice::PartSink;

class CountingSink : public PartSink {
 public:
  bool OnPartBegin(const PartHeader& header, std::string&) override {
    if (header.name.empty()) std::abort();
    ++parts;
    return true;
  }
  bool OnPartData(std::string_view data, std::string&) override {
    bytes += data.size();
    return true;
  }
  bool OnPartEnd(std::string&) override { return true; }
  std::size_t parts = 0, bytes = 0;
};

bool Read(std::string_view body, std::size_t piece, CountingSink& sink) {
  MultipartReader reader("XyZ", sink);
  for (std::size_t at = 0; at < body.size(); at += piece)
    if (!reader.Feed(body.substr(at, piece))) return false;
  return reader.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  CountingSink whole, pieces;
  bool a = Read(body, body.size() + 1, whole);
  bool b = Read(body, piece, pieces);
  if (a != b || whole.bytes > body.size()) std::abort();
  if (a && (whole.parts != pieces.parts || whole.bytes != pieces.bytes)) std::abort();
  return 0;
}
