#include "client/library/upright_picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "client/imaging/heif_photo.h"
#include "client/imaging/jpeg_icc.h"
#include "client/imaging/png_photo.h"
#include "client/library/jpeg_codec.h"
#include "client/library/orient_image.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"

namespace brimvale {
namespace {

// The first bytes of the file (less when it is shorter); empty when it cannot be read.
std::vector<std::uint8_t> ReadHead(const std::string& path, std::size_t bytes) {
  std::vector<std::uint8_t> head(bytes);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t got = 0;
  while (got < bytes) {
    const ssize_t n = ::read(fd, head.data() + got, bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return head;
}

PhotoKind KindOf(const std::vector<std::uint8_t>& head) {
  if (head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8) return PhotoKind::kJpeg;
  if (LooksLikePng(head.data(), head.size())) return PhotoKind::kPng;
  if (LooksLikeHeif(head.data(), head.size())) return PhotoKind::kHeif;
  return PhotoKind::kUnknown;
}

// A JPEG's profile sits with its other headers; a profile reaching past this is left unread.
constexpr std::size_t kJpegHeaderBytes = std::size_t{1} << 20;

}  // namespace

PhotoKind PhotoKindOf(const std::string& path) { return KindOf(ReadHead(path, 64)); }

ColourSpace PhotoColourSpace(const std::string& path) {
  ColourSpace space;
  switch (PhotoKindOf(path)) {
    case PhotoKind::kJpeg: {
      const std::vector<std::uint8_t> head = ReadHead(path, kJpegHeaderBytes);
      ReadJpegIccProfile(head.data(), head.size(), space.icc);
      break;
    }
    case PhotoKind::kHeif: {
      HeifPhoto heif;
      if (heif.Open(path)) space = heif.Profile();
      break;
    }
    case PhotoKind::kPng: {
      Image rgb;  // the chunks may follow the header anywhere before the pixels
      DecodePngPhoto(path, rgb, space);
      break;
    }
    case PhotoKind::kUnknown:
      break;
  }
  return space;
}

bool PhotoNeedsLabCopy(const std::string& path) {
  const PhotoKind kind = PhotoKindOf(path);
  if (kind == PhotoKind::kUnknown) return false;  // nothing we could make a copy from
  return kind != PhotoKind::kJpeg || !IsSrgb(PhotoColourSpace(path));
}

bool ProbeUprightSize(const std::string& path, int& width, int& height) {
  switch (PhotoKindOf(path)) {
    case PhotoKind::kJpeg: {
      JpegDecoder dec;
      if (dec.Open(path) != JpegOpenStatus::kOk) return false;
      const GridSize shown = ShownSize(dec.Width(), dec.Height(), ReadPhotoOrientation(path));
      width = shown.width;
      height = shown.height;
      return width > 0 && height > 0;
    }
    case PhotoKind::kPng:
      return ReadPngPhotoSize(path, width, height);
    case PhotoKind::kHeif: {
      HeifPhoto heif;
      if (!heif.Open(path)) return false;
      width = heif.Width();
      height = heif.Height();
      return true;
    }
    case PhotoKind::kUnknown:
      break;
  }
  return false;
}

bool DecodeUprightPicture(const std::string& path, Image& rgb, std::string* error) {
  ColourSpace space;
  std::string why;
  bool ok = false;
  switch (PhotoKindOf(path)) {
    case PhotoKind::kJpeg: {
      ok = DecodeJpegFile(path, 0, 0, rgb, &why);
      if (ok) {
        OrientImage(rgb, ReadPhotoOrientation(path));
        const std::vector<std::uint8_t> head = ReadHead(path, kJpegHeaderBytes);
        ReadJpegIccProfile(head.data(), head.size(), space.icc);
      }
      break;
    }
    case PhotoKind::kPng:
      ok = DecodePngPhoto(path, rgb, space, &why);
      break;
    case PhotoKind::kHeif: {
      HeifPhoto heif;
      ok = heif.Open(path) && heif.Decode(rgb, space);
      if (!ok) why = heif.Error();
      break;
    }
    case PhotoKind::kUnknown:
      why = path + ": not a photo of a kind we can decode";
      break;
  }
  if (!ok) {
    if (error) *error = why;
    return false;
  }
  ConvertToSrgb(rgb, space);
  return true;
}

}  // namespace brimvale
