#include "client/editor/upright_metadata.h"

#include <fstream>

#include "client/metadata/exif_upright.h"

namespace brimvale {

KeptMetadata ReadKeptMetadata(const std::string& path) {
  KeptMetadata kept;
  std::ifstream in(path, std::ios::binary);
  unsigned char soi[2];
  if (!in || !in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8)
    return kept;
  const std::string iccId("ICC_PROFILE\0", 12);
  for (;;) {
    unsigned char m[4];
    if (!in.read(reinterpret_cast<char*>(m), 2) || m[0] != 0xFF) break;
    while (m[1] == 0xFF)  // fill bytes
      if (!in.read(reinterpret_cast<char*>(m + 1), 1)) return kept;
    if (m[1] == 0xDA || m[1] == 0xD9) break;  // image data: no metadata after it is looked for
    if (m[1] == 0x01 || (m[1] >= 0xD0 && m[1] <= 0xD7)) continue;
    if (!in.read(reinterpret_cast<char*>(m + 2), 2)) break;
    const int length = (m[2] << 8) | m[3];
    if (length < 2) break;
    std::string body(static_cast<std::size_t>(length - 2), '\0');
    if (!in.read(body.data(), static_cast<std::streamsize>(body.size()))) break;
    const std::string segment = std::string(reinterpret_cast<char*>(m), 4) + body;
    if (m[1] == 0xE1 && kept.exif.empty() && body.compare(0, 6, std::string("Exif\0\0", 6)) == 0)
      kept.exif = segment;
    if (m[1] == 0xE2 && body.compare(0, iccId.size(), iccId) == 0) kept.icc.push_back(segment);
  }
  return kept;
}

std::string UprightSegments(const KeptMetadata& kept, const Image& saved) {
  std::string out;
  if (!kept.exif.empty()) out += UprightExifSegment(kept.exif, saved.width, saved.height);
  for (const std::string& icc : kept.icc) out += icc;
  return out;
}

}  // namespace brimvale
