// PNG photos behind the decoder interface (libpng): rows reduced as they are read (the format
// has no reduced decode of its own), transparency laid on white, the colour chunks as the
// profile.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/imaging/image_formats.h"
#include "client/imaging/png_photo.h"

namespace brimvale {
namespace {

// Deleter that lets a unique_ptr close the file on every return path.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class PngFormatDecoder final : public ImageDecoder {
 public:
  // Works from the header alone. info is cleared first, so a failure leaves it at 0 x 0 instead of
  // a size from an earlier file.
  DecodeStatus Probe(ImageSource& source, ImageInfo& info) override {
    info = {};
    const DecodeStatus status = source.ReadHead(kFormatTestBytes + 8);
    if (status != DecodeStatus::kOk) return Fail(status, source.Error());
    int w = 0, h = 0;
    if (!ReadPngPhotoSize(source.Head(), source.HeadSize(), w, h))
      return Fail(DecodeStatus::kNotThisFormat, source.Path() + ": not a PNG picture");
    // The header is a PNG's, so this is kNotDecodable and not kNotThisFormat. ReadRows applies the
    // same test, so both paths refuse the same sizes.
    if (!PngPhotoSizeAllowed(w, h))
      return Fail(DecodeStatus::kNotDecodable, source.Path() + ": more pixels than a photo has");
    info = {w, h, kOrientationUpright};
    return DecodeStatus::kOk;
  }

  DecodeStatus Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) override {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(source.Path().c_str(), "rb"));
    if (!file) {
      // Saved at once, because building the message may itself change errno.
      const int err = errno;
      return Fail(
          err == ENOENT || err == ENOTDIR ? DecodeStatus::kNoFile : DecodeStatus::kReadError,
          source.Path() + ": " + std::strerror(err));
    }
    // DecodePngPhoto fills the info before it reads pixels. A local copy keeps a failed decode
    // from changing the caller's.
    ImageInfo whole;
    ColourProfile ignored;
    std::string error;
    if (!DecodePngPhoto(file.get(), sink, whole, ignored, error))
      return Fail(DecodeStatus::kNotDecodable, source.Path() + ": " + error);
    if (info) *info = whole;
    return DecodeStatus::kOk;
  }

  // The result can be ignored because ReadPngColourProfile resets profile before it opens the
  // file, so a failure leaves the default.
  bool ReadColourProfile(ImageSource& source, ColourProfile& profile) override {
    ReadPngColourProfile(source.Path(), profile);  // a damaged file has none
    return true;
  }

 private:
  // Keeps the message and hands the status back, so that a failing step can return in one
  // statement.
  DecodeStatus Fail(DecodeStatus status, const std::string& error) {
    error_ = error;
    return status;
  }
};

}  // namespace

bool IsPngFile(const std::uint8_t* head, std::size_t size) { return LooksLikePng(head, size); }

std::unique_ptr<ImageDecoder> MakePngDecoder() { return std::make_unique<PngFormatDecoder>(); }

}  // namespace brimvale
