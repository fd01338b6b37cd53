/*
 * Collects the metadata segments of a photo and rewrites them to fit pixels that are already
 * upright and may have a new size. ReadKeptMetadata goes through the JPEG segments up to the image
 * data and sorts them by marker and identifier into KeptMetadata; UprightSegments later joins them
 * into one string for the saved file. XMP is edited as plain text and Photoshop resources are
 * filtered here, while UprightExifSegment does the EXIF part. Stored segments are complete, so an
 * identifier begins at offset 4, after two marker and two length bytes.
 */
#include "client/editor/upright_metadata.h"

#include <string_view>

#include "client/imaging/image_formats.h"
#include "client/metadata/byte_source.h"
#include "client/metadata/exif_block.h"
#include "client/metadata/exif_upright.h"
#include "client/metadata/jpeg_segments.h"

namespace brimvale {
namespace {

// The lengths are given because the identifiers contain zero bytes: a string built from the
// literal alone would end before the first one.
const std::string kExifId("Exif\0\0", 6);
const std::string kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kExtendedXmpId("http://ns.adobe.com/xmp/extension/\0", 35);
const std::string kPhotoshopId("Photoshop 3.0\0", 14);
const std::string kIccId("ICC_PROFILE\0", 12);
constexpr std::size_t kMaxSegmentPayload = 65533;

bool StartsWith(const std::string& s, std::size_t at, const std::string& prefix) {
  return s.size() >= at + prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

std::string Segment(unsigned char marker, const std::string& payload) {
  // The length field counts its own two bytes but not the marker: a payload of 300 bytes gives
  // 302, written as 01 2E. The field ends at 65535, hence kMaxSegmentPayload; a longer payload
  // would lose the upper bits of its length.
  const std::size_t length = payload.size() + 2;
  std::string out{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                  static_cast<char>(length & 0xFF)};
  return out + payload;
}

// Sets the value of the property name ("tiff:Orientation") wherever the packet gives it, as
// an attribute (name="6") or as an element (<name>6</name>).
void SetProperty(std::string& packet, const std::string& name, const std::string& value) {
  // The search resumes right behind the name, not behind the new value, so a replacement that
  // changes the packet's length cannot upset the position.
  for (std::size_t at = packet.find(name); at != std::string::npos;
       at = packet.find(name, at + name.size())) {
    std::size_t p = at + name.size();
    if (at > 0 && packet[at - 1] == '<') {  // element
      if (p >= packet.size() || packet[p] != '>') continue;
      const std::size_t end = packet.find('<', p + 1);
      if (end == std::string::npos) return;
      packet.replace(p + 1, end - p - 1, value);
      continue;
    }
    while (p < packet.size() && (packet[p] == ' ' || packet[p] == '\t')) ++p;
    // The name inside a closing tag also gets this far; no equals sign follows it, so it is passed
    // over, as is a longer name that merely starts the same.
    if (p >= packet.size() || packet[p] != '=') continue;
    ++p;
    while (p < packet.size() && (packet[p] == ' ' || packet[p] == '\t')) ++p;
    if (p >= packet.size() || (packet[p] != '"' && packet[p] != '\'')) continue;
    const std::size_t end = packet.find(packet[p], p + 1);
    if (end == std::string::npos) return;
    packet.replace(p + 1, end - p - 1, value);
  }
}

// Removes every <name ...>...</name> element (the embedded thumbnails).
void RemoveElement(std::string& packet, const std::string& name) {
  const std::string open = "<" + name, close = "</" + name + ">";
  for (std::size_t at = packet.find(open); at != std::string::npos; at = packet.find(open, at)) {
    const char after = at + open.size() < packet.size() ? packet[at + open.size()] : '\0';
    if (after != '>' && after != ' ' && after != '/' && after != '\n' && after != '\t') {
      at += open.size();
      continue;
    }
    const std::size_t selfClose = packet.find("/>", at);
    const std::size_t gt = packet.find('>', at);
    std::size_t end;
    // Self-closed only if the first closing bracket is the one right after the slash. A later
    // self-closing mark belongs to a nested element, and cutting there would leave half of this
    // one behind.
    if (gt != std::string::npos && selfClose != std::string::npos && selfClose + 1 == gt) {
      end = gt + 1;
    } else {
      const std::size_t c = packet.find(close, at);
      if (c == std::string::npos) return;
      end = c + close.size();
    }
    // The position stays put: the text behind the element moves up to it, so an adjacent element
    // is found next.
    packet.erase(at, end - at);
  }
}

}  // namespace

KeptMetadata ReadKeptMetadata(const std::string& path) {
  KeptMetadata kept;
  FileByteSource file;
  if (!file.Open(path, nullptr)) return kept;
  JpegSegmentReader reader(file);
  if (!reader.Start()) {
    // Another kind of photo: its EXIF block goes into the JPEG made of it.
    std::string tiff;
    // The bare TIFF block is wrapped as an APP1 segment, so UprightExifSegment gets the same form
    // as from a JPEG.
    if (ReadPhotoExifBlock(path, tiff)) kept.exif = ExifApp1Segment(tiff);
    return kept;
  }
  JpegSegment at;
  // Image data: no metadata after it is looked for; nor after a segment cut off.
  while (reader.Next(at) == JpegStep::kSegment && at.marker != kJpegSos) {
    const std::string segment = reader.Bytes(at);
    if (segment.empty()) break;
    const std::string_view body = std::string_view(segment).substr(4);
    // The first EXIF and the first XMP segment win; a repeat matches none of the later branches
    // and is dropped.
    if (at.marker == kJpegApp1 && kept.exif.empty() && body.starts_with(kExifId))
      kept.exif = segment;
    else if (at.marker == kJpegApp1 && kept.xmp.empty() && body.starts_with(kXmpId))
      kept.xmp = segment;
    else if (at.marker == kJpegApp1 && body.starts_with(kExtendedXmpId))
      kept.extendedXmp.push_back(segment);
    else if (at.marker == kJpegApp2 && body.starts_with(kIccId))
      kept.icc.push_back(segment);
    else if (at.marker == 0xED && body.starts_with(kPhotoshopId))
      kept.photoshop.push_back(segment);
    else if (at.marker == 0xFE)
      kept.comments.push_back(segment);
  }
  return kept;
}

std::string UprightXmpSegment(const std::string& segment, int width, int height) {
  if (!StartsWith(segment, 4, kXmpId)) return {};
  std::string packet = segment.substr(4 + kXmpId.size());
  SetProperty(packet, "tiff:Orientation", "1");
  SetProperty(packet, "tiff:ImageWidth", std::to_string(width));
  SetProperty(packet, "tiff:ImageLength", std::to_string(height));
  SetProperty(packet, "exif:PixelXDimension", std::to_string(width));
  SetProperty(packet, "exif:PixelYDimension", std::to_string(height));
  RemoveElement(packet, "xmp:Thumbnails");
  const std::string payload = kXmpId + packet;
  // Measured after the thumbnails are gone, since that can bring the packet under the limit, while
  // longer size values can push it over. UprightSegments then adds nothing for an empty result.
  if (payload.size() > kMaxSegmentPayload) return {};
  return Segment(0xE1, payload);
}

std::string PhotoshopSegmentWithoutThumbnail(const std::string& segment) {
  // Image resources: "8BIM", a 2-byte id, a Pascal name padded to even, a 4-byte size and the
  // data padded to even. 0x0409 and 0x040C are thumbnails of the picture as it was.
  const std::size_t start = 4 + kPhotoshopId.size();
  std::string kept = segment.substr(4, kPhotoshopId.size());
  std::size_t p = start;
  while (p < segment.size()) {
    // Seven bytes reach as far as the name's length byte, which is read before the next bounds
    // check.
    if (segment.size() - p < 7 || segment.compare(p, 4, "8BIM") != 0) return segment;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(segment[i]); };
    const unsigned id = (byte(p + 4) << 8) | byte(p + 5);
    std::size_t q = p + 6;
    const std::size_t nameLength = byte(q);
    // Length byte and name together are rounded up to even: a name of 0 characters takes 2 bytes,
    // one of 3 takes 4, one of 4 takes 6.
    q += (nameLength + 2) & ~std::size_t{1};
    if (q + 4 > segment.size()) return segment;
    const std::size_t size = (static_cast<std::size_t>(byte(q)) << 24) | (byte(q + 1) << 16) |
                             (byte(q + 2) << 8) | byte(q + 3);
    q += 4;
    if (size > segment.size() - q) return segment;
    // Odd data has a pad byte, so size 5 advances by 6. If the last resource lacks its pad, end
    // lies one past the segment; the copy below is clipped for that case and the loop ends.
    const std::size_t end = q + size + (size & 1);
    if (id != 0x0409 && id != 0x040C) kept.append(segment, p, std::min(end, segment.size()) - p);
    p = end;
  }
  // No length check as for XMP: kept can only be as long as the payload it came from, or shorter.
  return Segment(0xED, kept);
}

std::string UprightSegments(const KeptMetadata& kept, int width, int height) {
  std::string out;
  if (!kept.exif.empty()) out += UprightExifSegment(kept.exif, width, height);
  if (!kept.xmp.empty()) out += UprightXmpSegment(kept.xmp, width, height);
  for (const std::string& s : kept.extendedXmp) out += s;
  for (const std::string& s : kept.icc) out += s;
  for (const std::string& s : kept.photoshop) out += PhotoshopSegmentWithoutThumbnail(s);
  for (const std::string& s : kept.comments) out += s;
  return out;
}

}  // namespace brimvale
