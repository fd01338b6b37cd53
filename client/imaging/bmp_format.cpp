// BMP behind the decoder interface, on our own reader: decoded whole (the format has no
// reduced decode), alpha dropped.
#include <sys/stat.h>

#include <memory>

#include "client/imaging/bmp_image.h"
#include "client/imaging/image_formats.h"

namespace brimvale {
namespace {

// A BMP bigger than this is no photo we show (the reader limits the picture's size too).
constexpr std::int64_t kMaxBmpBytes = std::int64_t{1} << 30;

class BmpFormatDecoder final : public ImageDecoder {
 public:
  DecodeStatus Probe(ImageSource& source, ImageInfo& info) override {
    info = {};
    const DecodeStatus status = source.ReadHead(kFormatTestBytes + 124);
    if (status != DecodeStatus::kOk) return Fail(status, source.Error());
    if (!ProbeBmpSize(source.Head(), source.HeadSize(), info.width, info.height))
      return Fail(DecodeStatus::kNotThisFormat, source.Path() + ": not a BMP picture");
    return DecodeStatus::kOk;
  }

  DecodeStatus Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) override {
    struct stat st {};
    if (::stat(source.Path().c_str(), &st) != 0)
      return Fail(DecodeStatus::kNoFile, source.Path() + ": no such file");
    if (st.st_size > kMaxBmpBytes)
      return Fail(DecodeStatus::kNotDecodable, source.Path() + ": too large");
    // One byte more than the file, so that the head knows it is whole.
    const DecodeStatus status = source.ReadHead(static_cast<std::size_t>(st.st_size) + 1);
    if (status != DecodeStatus::kOk) return Fail(status, source.Error());
    if (!DecodeBmp(source.Head(), source.HeadSize(), bgra_, &error_))
      return DecodeStatus::kNotThisFormat;
    const ImageInfo whole{bgra_.width, bgra_.height, kOrientationUpright};
    if (info) *info = whole;
    sink.Wanted(whole);
    if (!sink.Begin(whole.width, whole.height))
      return Fail(DecodeStatus::kNotDecodable, source.Path() + ": refused");
    row_.resize(static_cast<std::size_t>(whole.width) * 3);
    for (int y = 0; y < bgra_.height; ++y) {
      const std::uint8_t* s = bgra_.Row(y);
      std::uint8_t* d = row_.data();
      for (int x = 0; x < bgra_.width; ++x, s += 4, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
      sink.Row(y, row_.data());
    }
    return DecodeStatus::kOk;
  }

 private:
  DecodeStatus Fail(DecodeStatus status, const std::string& error) {
    error_ = error;
    return status;
  }
  Image bgra_;
  std::vector<std::uint8_t> row_;
};

}  // namespace

std::unique_ptr<ImageDecoder> MakeBmpDecoder() { return std::make_unique<BmpFormatDecoder>(); }

}  // namespace brimvale
