// The XMP packet and the Photoshop block an edited photo keeps, on arbitrary contents: no
// access outside the segment, and what comes out is one whole segment that fits its length.
// links: brimvale_editor
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/editor/upright_metadata.h"

namespace {

void CheckWhole(const std::string& out) {
  if (out.empty()) return;
  if (out.size() < 4 || static_cast<unsigned char>(out[0]) != 0xFF) std::abort();
  const std::size_t length =
      (static_cast<unsigned char>(out[2]) << 8) | static_cast<unsigned char>(out[3]);
  if (length + 2 != out.size()) std::abort();
}

std::string Segment(unsigned char marker, const std::string& payload) {
  const std::size_t n = payload.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(n >> 8),
                     static_cast<char>(n & 0xFF)} +
         payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65400) return 0;
  const std::string body(reinterpret_cast<const char*>(data), size);
  CheckWhole(brimvale::UprightXmpSegment(
      Segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + body), 4032, 3024));
  CheckWhole(brimvale::PhotoshopSegmentWithoutThumbnail(
      Segment(0xED, std::string("Photoshop 3.0\0", 14) + body)));
  return 0;
}
