#include "client/editor/photo_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "client/editor/photo_replace.h"
#include "client/imaging/bmp_image.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/orient_image.h"
#include "client/metadata/exif.h"
#include "common/atomic_file.h"

namespace brimvale {
namespace {

std::string LowerExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool StartsWith(const std::string& bytes, std::initializer_list<unsigned char> sig) {
  if (bytes.size() < sig.size()) return false;
  std::size_t i = 0;
  for (unsigned char c : sig)
    if (static_cast<unsigned char>(bytes[i++]) != c) return false;
  return true;
}

}  // namespace

bool LoadEditorImage(const std::string& path, Image& out, std::string* error,
                     const OtherImageCodec& codec) {
  std::string head;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      if (error) *error = path + ": cannot be opened";
      return false;
    }
    head.resize(4);
    in.read(head.data(), 4);
    head.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (StartsWith(head, {0xFF, 0xD8})) {
    if (!DecodeJpegFile(path, 0, 0, out, error)) return false;
    OrientImage(out, ReadPhotoOrientation(path));  // the editor works on the photo upright
    return true;
  }
  if (StartsWith(head, {'B', 'M'})) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    Image bgra;
    if (!DecodeBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), bgra, error))
      return false;
    bool opaque = true;
    for (std::size_t i = 3; i < bgra.pixels.size() && opaque; i += 4)
      opaque = bgra.pixels[i] == 255;
    if (!opaque) {
      out = std::move(bgra);
      return true;
    }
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

void ConvertToRgb(Image& image) {
  if (image.format != PixelFormat::kBgra32) return;
  const std::size_t n = static_cast<std::size_t>(image.width) * image.height;
  std::uint8_t* p = image.pixels.data();
  for (std::size_t i = 0; i < n; ++i) {
    const int a = p[4 * i + 3];
    const auto over = [a](int c) {
      return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
    };
    const std::uint8_t r = over(p[4 * i + 2]), g = over(p[4 * i + 1]), b = over(p[4 * i]);
    p[3 * i] = r;
    p[3 * i + 1] = g;
    p[3 * i + 2] = b;
  }
  image.Reset(image.width, image.height, PixelFormat::kRgb24);
}

std::string ReadExifSegment(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  unsigned char soi[2];
  if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) return {};
  for (;;) {
    unsigned char m[4];
    if (!in.read(reinterpret_cast<char*>(m), 2) || m[0] != 0xFF) return {};
    while (m[1] == 0xFF)  // fill bytes
      if (!in.read(reinterpret_cast<char*>(m + 1), 1)) return {};
    if (m[1] == 0xDA || m[1] == 0xD9) return {};  // image data starts: no EXIF before it
    if (!in.read(reinterpret_cast<char*>(m + 2), 2)) return {};
    const int length = (m[2] << 8) | m[3];
    if (length < 2) return {};
    std::string body(static_cast<std::size_t>(length - 2), '\0');
    if (!in.read(body.data(), static_cast<std::streamsize>(body.size()))) return {};
    if (m[1] == 0xE1 && body.compare(0, 6, std::string("Exif\0\0", 6)) == 0)
      return std::string(reinterpret_cast<char*>(m), 4) + body;
  }
}

bool EncodeJpegWithExif(const Image& image, int quality, const std::string& exifSegment,
                        std::string& bytes, std::string* error) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* mem = open_memstream(&buffer, &size);
  if (!mem) {
    if (error) *error = "out of memory";
    return false;
  }
  bool ok = false;
  {
    JpegEncoder enc;
    if (enc.Begin(mem, image.width, image.height, quality)) {
      std::vector<std::uint8_t> rgb;
      const bool bgra = image.format == PixelFormat::kBgra32;
      if (bgra) rgb.resize(static_cast<std::size_t>(image.width) * 3);
      ok = true;
      for (int y = 0; y < image.height && ok; ++y) {
        const std::uint8_t* row = image.Row(y);
        if (bgra) {
          for (int x = 0; x < image.width; ++x) {
            rgb[3 * x] = row[4 * x + 2];
            rgb[3 * x + 1] = row[4 * x + 1];
            rgb[3 * x + 2] = row[4 * x];
          }
          row = rgb.data();
        }
        ok = enc.WriteRows(&row, 1);
      }
      ok = ok && enc.Finish();
    }
    if (!ok && error) *error = enc.Error();
  }
  std::fclose(mem);
  if (ok) {
    bytes.clear();
    bytes.reserve(size + exifSegment.size());
    bytes.append(buffer, 2);  // SOI
    bytes += exifSegment;
    bytes.append(buffer + 2, size - 2);
  }
  std::free(buffer);
  return ok;
}

bool SaveEditorImage(const std::string& path, const Image& image, const std::string& exifSegment,
                     std::string* error, const OtherImageCodec& codec) {
  if (image.Empty()) {
    if (error) *error = "empty picture";
    return false;
  }
  std::string bytes;
  if (RefusedAsReadOnly(path, error)) return false;
  const std::string ext = LowerExtension(path);
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe") {
    if (!EncodeJpegWithExif(image, kEditorJpegQuality, exifSegment, bytes, error)) return false;
  } else if (ext == "bmp") {
    std::vector<std::uint8_t> bmp = EncodeBmp(image);
    bytes.assign(bmp.begin(), bmp.end());
  } else if (codec.save) {
    return codec.save(path, image, error);
  } else {
    if (error) *error = path + ": no writer for this file type";
    return false;
  }
  return ReplacePhotoFile(path, bytes, error);
}

std::string BackupFileName(const std::string& fileName) {
  if (fileName.size() < 4) return fileName + "_bak";
  const std::size_t cut = fileName.size() - 4;
  return fileName.substr(0, cut) + "_bak" + fileName.substr(cut);
}

bool MakeBackupCopy(const std::string& folderPath, const std::string& fileName,
                    std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(folderPath) / "ORIGIN";
  fs::create_directory(folder, ec);
  const fs::path target = folder / BackupFileName(fileName);
  fs::remove(target, ec);
  ec.clear();
  fs::copy_file(fs::path(folderPath) / fileName, target, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  return true;
}

}  // namespace brimvale
