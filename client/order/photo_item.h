#pragma once
// The record of one photo file: identity, measured properties, thumbnail and everything
// ordered for it. Its byte image (photo_item_codec.h) is also the cart file's record.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace brimvale {

constexpr int kSizeSlots = 12;  // per-size arrays: one element per size-table row
constexpr std::size_t kPhotoItemBytes = 1526;
constexpr std::size_t kMaxRecordText = 255;  // string fields hold at most 255 bytes

using SizeArray = std::array<std::int32_t, kSizeSlots>;

// Framing and border (PaperType): 0 and 1 are paper-full (cropped), 2 and 3 image-full.
enum PaperTypeValue : std::int32_t {
  kPaperFullNoBorder = 0,
  kPaperFullBorder = 1,
  kImageFullNoBorder = 2,
  kImageFullBorder = 3,
};

// A text that the thumbnail worker writes while the window thread may read or write it (the
// report view fills ResolutionText from the file header before any thumbnail exists), so
// every access takes the record's own lock.
class SharedText {
 public:
  SharedText() = default;
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;
  SharedText& operator=(std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = std::move(value);
    return *this;
  }
  std::string get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }
  operator std::string() const { return get(); }
  bool empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_.empty();
  }
  bool operator==(const std::string& other) const { return get() == other; }
  bool operator==(const char* other) const { return get() == other; }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.get(); }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

struct PhotoItem {
  std::int32_t CardIndex = -1;
  std::string FileName;       // name without folder, file-system bytes
  std::string FolderPath;     // always ends in "/"
  std::string FullPath;       // FolderPath + FileName; the record's identity
  SharedText ResolutionText;  // "3008x2000"; empty until measured
  std::int32_t CardDeleteX = 0;
  std::int64_t FileSize = 0;
  std::int32_t FileTime = 0;  // packed DOS date (high 16 bits) and time (low 16 bits), local time
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  double ScalePercent = 0;
  std::vector<std::uint8_t> ThumbStream;    // thumbnail as a BMP picture
  std::vector<std::uint8_t> PreviewStream;  // crop-preview picture while the preview is open
  std::int64_t ThumbBytes = 0;
  std::int32_t PaperType = kPaperFullNoBorder;
  bool Revise = false;
  bool DateStamp = false;
  std::uint8_t Reserved1082 = 0;
  // Written last by the thumbnail worker (release), read by the window thread (acquire):
  // the measured fields and ThumbStream are valid only while this is 1 (2: being made).
  std::atomic<std::uint8_t> ThumbReady{0};
  std::uint8_t Reserved1084 = 0;
  bool HasCard = false;
  // Set once its report row found the file unopenable: the row then shows name and size
  // only. Not part of the byte image.
  bool OpenFailed = false;
  // Its volume (a card, a phone) was taken out: the record stays in the selection box and the
  // cart, shown as missing, until the volume comes back. Not part of the byte image.
  bool Missing = false;
  // The photo's EXIF Orientation as last read (0: not read yet), for the sizes shown to the
  // user, which are upright. Not part of the byte image.
  std::atomic<std::uint8_t> Orientation{0};
  std::int32_t PreviewTop = 0;
  std::int32_t PreviewLeft = 0;
  SizeArray CropLeft{};
  SizeArray CropTop{};
  SizeArray CropWidth{};
  SizeArray CropHeight{};
  SizeArray DragX{};
  SizeArray DragY{};
  SizeArray CropSet{};
  SizeArray Quantity{};
  SizeArray Quality{};

  PhotoItem() = default;
  PhotoItem(const PhotoItem&) = delete;
  PhotoItem& operator=(const PhotoItem&) = delete;

  bool IsThumbReady() const { return ThumbReady.load(std::memory_order_acquire) == 1; }
};

}  // namespace brimvale
