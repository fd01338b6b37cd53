/*
 * Loads pictures for editing and writes them back, choosing the route by format. Loading tries the
 * formats PhotoFormatOf knows first and leaves the rest to the optional codec. Saving gives the
 * codec extensions other than JPEG and BMP; those two are encoded in memory by EncodeForPath and
 * then handed to ReplacePhotoFile. For a JPEG, the caller's metadata segments are spliced in after
 * encoding, and they also decide which colour space the pixels are converted to.
 */
#include "client/editor/photo_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "client/editor/photo_replace.h"
#include "client/imaging/bmp_image.h"
#include "client/imaging/colour_space.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/jpeg_icc.h"
#include "client/imaging/orient_image.h"
#include "client/imaging/photo_format.h"
#include "client/library/upright_picture.h"
#include "client/metadata/exif.h"
#include "common/atomic_file.h"
#include "common/system_error_text.h"

namespace brimvale {
namespace {

// A dot counts only after the last slash, so "/a.b/photo" has no extension.
std::string LowerExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char matters for bytes above 127, such as those of Korean names: tolower
  // is undefined for negative values other than EOF.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

bool LoadEditorImage(const std::string& path, Image& out, std::string* error,
                     const OtherImageCodec& codec) {
  // Opened once up front so that a file that cannot be opened is reported with the system's
  // reason, whichever decoder would have followed.
  if (!std::ifstream(path, std::ios::binary)) {
    if (error) *error = "사진을 열 수 없습니다: " + path + " (" + SystemErrorText(errno) + ")";
    return false;
  }
  // Photos are edited upright (a JPEG turned as its EXIF Orientation says, a HEIF by its own
  // transforms) and in sRGB, as every picture is shown; a save turns the colours back.
  const ImageFormat* format = PhotoFormatOf(path);
  if (format && !format->keepsTransparency) return DecodeUprightPicture(path, out, error);
  if (format) {  // a picture that may be transparent (a signature): kept with its alpha
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    Image bgra;
    if (!DecodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), bgra, error))
      return false;
    bool opaque = true;
    // Alpha is the fourth byte of each pixel; the scan stops at the first one that is not 255.
    for (std::size_t i = 3; i < bgra.pixels.size() && opaque; i += 4)
      opaque = bgra.pixels[i] == 255;
    if (!opaque) {
      out = std::move(bgra);
      return true;
    }
    // With nothing transparent, alpha carries no information, so the picture becomes plain RGB,
    // swapping B and R on the way.
    out.Reset(bgra.width, bgra.height, PixelFormat::kRgb24);
    const std::size_t n = static_cast<std::size_t>(bgra.width) * bgra.height;
    for (std::size_t i = 0; i < n; ++i) {
      out.pixels[3 * i] = bgra.pixels[4 * i + 2];
      out.pixels[3 * i + 1] = bgra.pixels[4 * i + 1];
      out.pixels[3 * i + 2] = bgra.pixels[4 * i];
    }
    return true;
  }
  if (codec.load && codec.load(path, out)) return true;
  if (error) *error = path + ": not a picture the editor can open";
  return false;
}

// Lays the picture over white and packs it in place. Going forward works because the write
// position 3 * i never passes the read position 4 * i.
void ConvertToRgb(Image& image) {
  if (image.format != PixelFormat::kBgra32) return;
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  std::uint8_t* p = image.pixels.data();
  for (std::size_t i = 0; i < n; ++i) {
    const int a = p[4 * i + 3];
    const auto over = [a](int c) {
      // Adding 127 rounds to nearest: black at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127.
      return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
    };
    // All three are computed before any is stored, because the first pixels' source and
    // destination bytes overlap.
    const std::uint8_t r = over(p[4 * i + 2]), g = over(p[4 * i + 1]), b = over(p[4 * i]);
    p[3 * i] = r;
    p[3 * i + 1] = g;
    p[3 * i + 2] = b;
  }
  // The result now fills the first 3 * n bytes, so this relies on Reset keeping the front of the
  // buffer.
  image.Reset(image.width, image.height, PixelFormat::kRgb24);
}

// Expects segments to be complete marker segments, since they are inserted unchanged. Input too
// short to hold the two-byte SOI marker is returned as it is.
std::string WithSegments(const std::string& jpeg, const std::string& segments) {
  if (jpeg.size() < 2) return jpeg;
  std::string out;
  out.reserve(jpeg.size() + segments.size());
  out.append(jpeg, 0, 2);  // SOI
  out += segments;
  out.append(jpeg, 2);
  return out;
}

bool EncodeJpegWithExif(const Image& image, const JpegEncoding& encoding,
                        const std::string& segments, std::string& bytes, std::string* error) {
  std::string plain;
  if (!EncodeJpeg(image, encoding, plain, error)) return false;
  bytes = WithSegments(plain, segments);
  return true;
}

bool IsJpegFile(const std::string& path) { return IsLabFormatFile(path); }

bool HasJpegExtension(const std::string& path) { return FormatOfFileName(path) == &LabFormat(); }

bool HasBmpExtension(const std::string& path) { return LowerExtension(path) == "bmp"; }

bool EncodeForPath(const std::string& path, const Image& image, const JpegEncoding& encoding,
                   const std::string& segments, std::string& bytes, std::string* error) {
  if (image.Empty()) {
    if (error) *error = "empty picture";
    return false;
  }
  if (HasJpegExtension(path)) {
    // A JPEG keeps its own profile: the sRGB picture goes back into the colours it names.
    const std::string head = "\xFF\xD8" + segments + "\xFF\xDA";
    // head is a JPEG stub, just SOI, the segments and a start-of-scan marker, so the profile can
    // be looked up before anything is encoded.
    ColourSpace own;
    ReadJpegIccProfile(reinterpret_cast<const std::uint8_t*>(head.data()), head.size(), own.icc);
    Image inOwnColours;
    const Image* encoded = &image;
    if (!own.Empty() && !IsSrgb(own)) {
      // image is const, so the conversion works on a copy, made only when a profile other than
      // sRGB is present. If the conversion fails, encoded still points at the sRGB picture.
      inOwnColours = image;
      if (ConvertFromSrgb(inOwnColours, own)) encoded = &inOwnColours;
    }
    return EncodeJpegWithExif(*encoded, encoding, segments, bytes, error);
  }
  if (LowerExtension(path) == "bmp") {
    std::vector<std::uint8_t> bmp = EncodeBmp(image);
    bytes.assign(bmp.begin(), bmp.end());
    return true;
  }
  if (error) *error = path + ": no writer for this file type";
  return false;
}

bool SaveEditorImage(const std::string& path, const Image& image, const std::string& segments,
                     std::string* error, const OtherImageCodec& codec) {
  if (image.Empty()) {
    if (error) *error = "empty picture";
    return false;
  }
  if (RefusedAsReadOnly(path, error)) return false;
  const std::string ext = LowerExtension(path);
  // The codec gets no segments, so metadata is not passed on here. Without a codec such a path
  // goes on to EncodeForPath, which rejects it with an error.
  if (!HasJpegExtension(path) && ext != "bmp" && codec.save) return codec.save(path, image, error);
  std::string bytes;
  // The bytes are complete before the file is replaced, so a failed encoding does not touch the
  // photo. JPEGs use the default JpegEncoding here, not an estimate from the file being replaced.
  if (!EncodeForPath(path, image, JpegEncoding{}, segments, bytes, error)) return false;
  return ReplacePhotoFile(path, bytes, error);
}

}  // namespace brimvale
