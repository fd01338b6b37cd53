// A PNG photo decoded row by row, over any bytes. No crash, no abort; a reduced picture that
// covers what was wanted and every one of its rows delivered in order; a whole picture only for
// a header within a photo's size.
// links: brimvale_imaging
#include "client/imaging/png_photo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class CheckingSink final : public brimvale::ImageSink {
 public:
  explicit CheckingSink(brimvale::GridSize wanted) : wanted_(wanted) {}
  brimvale::GridSize Wanted(const brimvale::ImageInfo&) override { return wanted_; }
  bool Begin(int width, int height) override {
    if (width <= 0 || height <= 0 || begun_) std::abort();
    begun_ = true;
    width_ = width;
    height_ = height;
    return true;
  }
  void Row(int y, const std::uint8_t* rgb) override {
    if (!begun_ || y != rows_ || y >= height_) std::abort();
    unsigned sum = 0;
    for (int x = 0; x < width_ * 3; ++x) sum += rgb[x];  // every byte of the row is there
    sink_ += sum;
    ++rows_;
  }
  void Check(const brimvale::ImageInfo& info) const {
    if (rows_ != height_ || !brimvale::PngPhotoSizeAllowed(info.width, info.height)) std::abort();
    const bool whole = wanted_.width == 0 && wanted_.height == 0;
    if (whole ? (width_ != info.width || height_ != info.height)
              : (width_ > info.width || height_ > info.height ||
                 (width_ < wanted_.width && width_ < info.width) ||
                 (height_ < wanted_.height && height_ < info.height)))
      std::abort();
  }

 private:
  brimvale::GridSize wanted_;
  bool begun_ = false;
  int width_ = 0, height_ = 0, rows_ = 0;
  unsigned sink_ = 0;
};

void DecodeOnce(const std::uint8_t* data, std::size_t size, brimvale::GridSize wanted) {
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!file) return;
  CheckingSink sink(wanted);
  brimvale::ImageInfo info;
  brimvale::ColourProfile profile;
  std::string error;
  if (brimvale::DecodePngPhoto(file, sink, info, profile, error)) sink.Check(info);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  DecodeOnce(data, size, {160, 120});  // a thumbnail
  int w = 0, h = 0;
  // The whole picture only of a small claim: a large one costs what the photo would.
  if (brimvale::ReadPngPhotoSize(data, size, w, h) && std::int64_t{w} * h <= (1 << 22))
    DecodeOnce(data, size, {0, 0});
  return 0;
}
