// JPEG behind the decoder interface. Three roads, quickest first: the camera's EXIF preview,
// the DC coefficients alone when one eighth of the photo covers what is wanted, and libjpeg
// with DCT scaling (which also fills in damaged files). The grid is the stored one; the EXIF
// Orientation says how to turn it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "client/imaging/embedded_preview.h"
#include "client/imaging/image_formats.h"
#include "client/imaging/jpeg_dc_decoder.h"
#include "client/imaging/jpeg_decoder.h"
#include "client/metadata/byte_source.h"
#include "client/metadata/exif.h"
#include "client/metadata/exif_block.h"
#include "client/metadata/jpeg_size.h"

namespace brimvale {
namespace {

// The frame header and the EXIF block (with the preview) nearly always lie in the first 64 KB;
// the rest of the head is read only when they do not. A folder seen before then costs 64 KB
// of reading a photo.
constexpr std::size_t kShortHeadBytes = std::size_t{64} << 10;
constexpr std::size_t kLongHeadBytes = std::size_t{256} << 10;
// Larger files go to the streaming decoder: the upload makes thumbnails of photos of any size
// and keeps its memory well below the photo's size.
constexpr std::int64_t kWholeFileLimit = std::int64_t{32} << 20;
constexpr std::size_t kKeptFileBytes = std::size_t{40} << 20;
constexpr std::size_t kMaxPreviewBytes = std::size_t{8} << 20;

// The bytes of one photo. Grows to the largest photo met and stays: fresh memory is slow to
// touch, and nothing here needs it zeroed first. A bigger photo frees the old block before
// taking the new one, so the two are never held together.
struct FileBuffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;

  void Prepare(std::size_t n) {
    size = 0;
    if (n <= capacity) return;
    bytes.reset();
    capacity = 0;
    std::size_t want = std::max<std::size_t>(n + n / 8, 1 << 20);
    bytes.reset(new std::uint8_t[want]);
    capacity = want;
  }
  void Release() {
    bytes.reset();
    capacity = size = 0;
  }
  std::uint8_t* data() { return bytes.get(); }
  bool empty() const { return size == 0; }
};

class JpegFormatDecoder final : public ImageDecoder {
 public:
  DecodeStatus Probe(ImageSource& source, ImageInfo& info) override;
  DecodeStatus Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) override;
  bool ReadEmbeddedPreview(ImageSource& source, const ImageInfo& info, Image& rgb) override;
  bool ReadColourProfile(ImageSource& source, ColourProfile& profile) override;
  // From the file: the block may lie further in than the head.
  bool ReadExifBlock(ImageSource& source, std::string& tiff) override {
    FileByteSource file;
    return file.Open(source.Path(), nullptr) && brimvale::ReadJpegExifBlock(file, tiff);
  }

 private:
  DecodeStatus ReadWhole(const std::string& path);
  DecodeStatus DecodeWithLibrary(ImageSource& source, ImageSink& sink, int orientation,
                                 bool fromFile, ImageInfo* info);
  DecodeStatus Fail(DecodeStatus status, const std::string& error) {
    error_ = error;
    return status;
  }

  JpegDcDecoder quick_;
  JpegDecoder decoder_;
  FileBuffer file_;
  Image eighth_;
  std::vector<std::uint8_t> rows_;
  std::vector<std::uint8_t*> rowPointers_;
};

// Reads the whole file into file_, which stays empty for a file too big to hold (the streaming
// decoder then reads it).
DecodeStatus JpegFormatDecoder::ReadWhole(const std::string& path) {
  file_.size = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return Fail(err == ENOENT || err == ENOTDIR ? DecodeStatus::kNoFile : DecodeStatus::kReadError,
                path + ": " + std::strerror(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size > kWholeFileLimit) {
    ::close(fd);
    return DecodeStatus::kOk;
  }
  const std::size_t want = static_cast<std::size_t>(st.st_size);
  file_.Prepare(want);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd, file_.data() + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return Fail(DecodeStatus::kReadError, "read error: " + path + ": " + std::strerror(err));
    }
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  file_.size = got;
  ::close(fd);
  return DecodeStatus::kOk;
}

// 0 x 0 asks for the full size.
GridSize NeededOf(GridSize wanted, int width, int height) {
  if (wanted.width <= 0 && wanted.height <= 0) return {width, height};
  return wanted;
}

DecodeStatus JpegFormatDecoder::Probe(ImageSource& source, ImageInfo& info) {
  info = {};
  DecodeStatus status = source.ReadHead(kShortHeadBytes);
  if (status != DecodeStatus::kOk) return Fail(status, source.Error());
  if (source.HeadSize() < 2 || source.Head()[0] != 0xFF || source.Head()[1] != 0xD8)
    return Fail(DecodeStatus::kNotThisFormat, source.Path() + ": not a JPEG file");
  auto probe = [&] {
    MemoryByteSource bytes(source.Head(), source.HeadSize());
    std::uint16_t w = 0, h = 0;
    ProbeJpegSize(bytes, w, h);
    info.width = w;
    info.height = h;
  };
  probe();
  if (info.width <= 0 && !source.HeadIsWhole() && source.HeadSize() < kLongHeadBytes) {
    status = source.ReadHead(kLongHeadBytes);
    if (status != DecodeStatus::kOk) return Fail(status, source.Error());
    probe();
  }
  if (info.width <= 0 && !source.HeadIsWhole()) {
    // Metadata past the long head (a phone's depth maps): walk the file's segment heads.
    FileByteSource file;
    std::uint16_t w = 0, h = 0;
    if (file.Open(source.Path(), nullptr)) ProbeJpegSize(file, w, h);
    info.width = w;
    info.height = h;
  }
  MemoryByteSource exif(source.Head(), source.HeadSize());
  info.orientation = ReadPhotoOrientation(exif);
  return DecodeStatus::kOk;
}

DecodeStatus JpegFormatDecoder::Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) {
  error_.clear();
  struct TrimAfter {  // an exceptionally large photo does not keep its buffer
    FileBuffer& file;
    ~TrimAfter() {
      if (file.capacity > kKeptFileBytes) file.Release();
    }
  } trim{file_};

  DecodeStatus status = ReadWhole(source.Path());
  if (status != DecodeStatus::kOk) return status;
  int orientation = kOrientationUpright;
  if (!file_.empty()) {
    // The whole file: its EXIF may lie further in than any head.
    MemoryByteSource bytes(file_.data(), file_.size);
    orientation = ReadPhotoOrientation(bytes);
  } else {
    status = source.ReadHead(kShortHeadBytes);
    if (status != DecodeStatus::kOk) return Fail(status, source.Error());
    MemoryByteSource bytes(source.Head(), source.HeadSize());
    orientation = ReadPhotoOrientation(bytes);
  }

  // The quick road: 1/8 scale straight from the DC coefficients, when that covers what is
  // wanted. It rewrites the bytes in place, so after a try libjpeg reads the file again.
  bool quickTried = false;
  if (!file_.empty() && quick_.ParseHeader(file_.data(), file_.size)) {
    const ImageInfo whole{quick_.Width(), quick_.Height(), orientation};
    const GridSize need = NeededOf(sink.Wanted(whole), whole.width, whole.height);
    if ((whole.width + 7) / 8 >= need.width && (whole.height + 7) / 8 >= need.height) {
      quickTried = true;
      if (quick_.DecodeEighth(file_.data(), file_.size, eighth_)) {
        if (info) *info = whole;
        if (!sink.Begin(eighth_.width, eighth_.height))
          return Fail(DecodeStatus::kNotDecodable, source.Path() + ": refused");
        for (int y = 0; y < eighth_.height; ++y) sink.Row(y, eighth_.Row(y));
        return DecodeStatus::kOk;
      }
    }
  }
  // libjpeg for everything else, and for damaged files, where it fills in what is missing.
  return DecodeWithLibrary(source, sink, orientation, quickTried || file_.empty(), info);
}

DecodeStatus JpegFormatDecoder::DecodeWithLibrary(ImageSource& source, ImageSink& sink,
                                                  int orientation, bool fromFile, ImageInfo* info) {
  JpegDecoder& dec = decoder_;
  const JpegOpenStatus opened =
      fromFile ? dec.Open(source.Path()) : dec.OpenMemory(file_.data(), file_.size);
  switch (opened) {
    case JpegOpenStatus::kOk:
      break;
    case JpegOpenStatus::kNoFile:
      return Fail(DecodeStatus::kNoFile, dec.Error());
    case JpegOpenStatus::kReadError:
      return Fail(DecodeStatus::kReadError, dec.Error());
    case JpegOpenStatus::kNotDecodable:
      return Fail(DecodeStatus::kNotThisFormat, dec.Error());
  }
  struct CloseAfter {
    JpegDecoder& dec;
    ~CloseAfter() { dec.Close(); }
  } close{dec};
  const ImageInfo whole{dec.Width(), dec.Height(), orientation};
  if (whole.width <= 0 || whole.height <= 0)
    return Fail(DecodeStatus::kNotDecodable, source.Path() + ": no picture size");
  const GridSize need = NeededOf(sink.Wanted(whole), whole.width, whole.height);
  if (!dec.Start(need.width, need.height, /*fast=*/true))
    return Fail(DecodeStatus::kNotDecodable, dec.Error());
  if (info) *info = whole;
  const int ow = dec.OutputWidth(), oh = dec.OutputHeight();
  if (!sink.Begin(ow, oh)) return Fail(DecodeStatus::kNotDecodable, source.Path() + ": refused");
  constexpr int kBatch = 16;
  const std::size_t rowBytes = static_cast<std::size_t>(ow) * 3;
  rows_.resize(rowBytes * kBatch);
  rowPointers_.resize(kBatch);
  for (int i = 0; i < kBatch; ++i) rowPointers_[i] = rows_.data() + rowBytes * i;
  int y = 0;
  while (y < oh) {
    const int n = dec.ReadRows(rowPointers_.data(), std::min(kBatch, oh - y));
    if (n <= 0)
      return Fail(DecodeStatus::kNotDecodable,
                  n < 0 ? dec.Error() : source.Path() + ": picture ended early");
    for (int i = 0; i < n; ++i) sink.Row(y + i, rowPointers_[i]);
    y += n;
  }
  return DecodeStatus::kOk;
}

bool JpegFormatDecoder::ReadEmbeddedPreview(ImageSource& source, const ImageInfo& info,
                                            Image& rgb) {
  if (info.width <= 0 || info.height <= 0) return false;
  if (source.ReadHead(kShortHeadBytes) != DecodeStatus::kOk) return false;
  std::size_t offset = 0, length = 0;
  // The EXIF block may reach past the short head: then it is looked for in a longer one.
  if (!FindEmbeddedPreview(source.Head(), source.HeadSize(), offset, length)) {
    if (source.HeadIsWhole() || source.HeadSize() >= kLongHeadBytes ||
        source.ReadHead(kLongHeadBytes) != DecodeStatus::kOk ||
        !FindEmbeddedPreview(source.Head(), source.HeadSize(), offset, length))
      return false;
  }
  const std::uint8_t* bytes = nullptr;
  std::vector<std::uint8_t> far;
  if (offset <= source.HeadSize() && length <= source.HeadSize() - offset) {
    bytes = source.Head() + offset;
  } else {
    if (length > kMaxPreviewBytes) return false;
    const int fd = ::open(source.Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    far.resize(length);
    const ssize_t n = ::pread(fd, far.data(), length, static_cast<off_t>(offset));
    ::close(fd);
    if (n != static_cast<ssize_t>(length)) return false;
    bytes = far.data();
  }
  return DecodeEmbeddedPreview(bytes, length, info.width, info.height, rgb);
}

bool JpegFormatDecoder::ReadColourProfile(ImageSource& source, ColourProfile& profile) {
  profile = {};
  JpegDecoder dec;
  dec.KeepIccProfile(true);
  switch (dec.Open(source.Path())) {
    case JpegOpenStatus::kOk:
      break;
    case JpegOpenStatus::kNotDecodable:
      return true;  // nothing readable: no profile either
    default:
      error_ = dec.Error();
      return false;
  }
  if (dec.ReadIccProfile(profile.icc)) profile.kind = ColourProfile::Kind::kIcc;
  return true;
}

}  // namespace

std::unique_ptr<ImageDecoder> MakeJpegDecoder() { return std::make_unique<JpegFormatDecoder>(); }

}  // namespace brimvale
