// HEIC, HEIF and AVIF behind the decoder interface (libheif). The grid is the photo as shown:
// the file's own transforms are applied by the decoder, so the orientation is always 1 and
// the EXIF Orientation such a file may carry is never applied on top. A thumbnail image the
// file carries is its embedded preview: an HEVC one the item boxes describe plainly is decoded
// without libheif, as are the colour boxes read.
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "client/imaging/fit_size.h"
#include "client/imaging/heif_layout.h"
#include "client/imaging/heif_photo.h"
#include "client/imaging/hevc_thumbnail.h"
#include "client/imaging/image_formats.h"

namespace brimvale {
namespace {

class HeifFormatDecoder final : public ImageDecoder {
 public:
  DecodeStatus Probe(ImageSource& source, ImageInfo& info) override {
    info = {};
    // The item boxes at the start of the file tell the size: a photo whose thumbnail is cached
    // is never read by the library. What they do not tell plainly, the library reads.
    DecodeStatus status = LayoutOf(source);
    if (status != DecodeStatus::kOk) return status;
    if (layoutRead_ == HeifLayoutRead::kOk) {
      info = {layout_.width, layout_.height, kOrientationUpright};
      return DecodeStatus::kOk;
    }
    status = OpenFor(source);
    if (status != DecodeStatus::kOk) return status;
    info = {heif_.Width(), heif_.Height(), kOrientationUpright};
    return DecodeStatus::kOk;
  }

  DecodeStatus Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) override {
    const DecodeStatus status = OpenFor(source);
    if (status != DecodeStatus::kOk) return status;
    const ImageInfo whole{heif_.Width(), heif_.Height(), kOrientationUpright};
    if (info) *info = whole;
    sink.Wanted(whole);  // HEVC and AV1 have no reduced decode: the whole picture it is
    ColourProfile ignored;
    if (!heif_.Decode(picture_, ignored)) return Fail(DecodeStatus::kNotDecodable, heif_.Error());
    if (!sink.Begin(picture_.width, picture_.height))
      return Fail(DecodeStatus::kNotDecodable, source.Path() + ": refused");
    for (int y = 0; y < picture_.height; ++y) sink.Row(y, picture_.Row(y));
    picture_ = Image{};  // a 24 MP photo's pixels are not kept for the next
    return DecodeStatus::kOk;
  }

  bool ReadEmbeddedPreview(ImageSource& source, const ImageInfo& info, Image& rgb) override {
    if (LayoutOf(source) != DecodeStatus::kOk) return false;
    const HevcThumbnailRead direct = DecodeThumbnailDirectly(source, rgb);
    // A thumbnail whose stream contradicts its item goes to no decoder at all.
    if (direct == HevcThumbnailRead::kRefused) return false;
    if (direct == HevcThumbnailRead::kNotTaken) {
      if (OpenFor(source) != DecodeStatus::kOk) return false;
      int w = 0, h = 0;
      ColourProfile ignored;  // the photo's profile serves for its thumbnail (ReadColourProfile)
      if (!heif_.FindThumbnail(1, 1, w, h) || !heif_.DecodeThumbnail(rgb, ignored)) return false;
    }
    return HasShapeOf(rgb.width, rgb.height, info.width, info.height,
                      ReducedCopyTolerance(rgb.width, rgb.height));
  }

  // A thumbnail item is referenced to the photo by the file itself and written with it.
  bool PreviewIsFaithful() const override { return true; }

  bool ReadColourProfile(ImageSource& source, ColourProfile& profile) override {
    profile = {};
    const DecodeStatus status = LayoutOf(source);
    if (status == DecodeStatus::kNotDecodable) return true;  // refused: no colours to tell
    if (status != DecodeStatus::kOk) return false;
    if (layoutRead_ == HeifLayoutRead::kOk && layout_.colour.known) {
      // As the library reports it: an ICC profile before the nclx code points.
      const HeifColour& c = layout_.colour;
      if (c.icc) {
        profile.kind = ColourProfile::Kind::kIcc;
        profile.icc.assign(source.Head() + c.iccAt, source.Head() + c.iccAt + c.iccSize);
      } else if (c.nclx) {
        profile.kind = ColourProfile::Kind::kNclx;
        profile.nclx = {c.primaries, c.transfer, c.matrix, c.fullRange};
      }
      return true;
    }
    const DecodeStatus opened = OpenFor(source);
    if (opened == DecodeStatus::kNoFile || opened == DecodeStatus::kReadError) return false;
    if (opened == DecodeStatus::kOk) profile = heif_.Profile();
    return true;
  }

 private:
  DecodeStatus Fail(DecodeStatus status, const std::string& error) {
    error_ = error;
    return status;
  }

  // The item boxes at the start of the file, read once for all the calls about one photo: the
  // head is read on as far as they ask. kNotDecodable for a file refused on their account.
  DecodeStatus LayoutOf(ImageSource& source) {
    if (layoutSerial_ != source.Serial()) {
      std::size_t needed = 0;
      for (;;) {
        layoutRead_ = ReadHeifLayout(source.Head(), source.HeadSize(), layout_, needed);
        if (layoutRead_ != HeifLayoutRead::kNeedMore || source.HeadIsWhole()) break;
        // At least twice the head: a file of many small boxes takes a few reads, not one each.
        const DecodeStatus status =
            source.ReadHead(std::max(needed, std::min(source.HeadSize() * 2, kHeifLayoutLimit)));
        if (status != DecodeStatus::kOk) return Fail(status, source.Error());
      }
      layoutSerial_ = source.Serial();
    }
    if (layoutRead_ == HeifLayoutRead::kRefused)
      return Fail(DecodeStatus::kNotDecodable,
                  source.Path() + ": its item boxes hold more than a photo's");
    return DecodeStatus::kOk;
  }

  // The thumbnail the library would choose (the smallest of the photo's shape), decoded without
  // it when the item boxes describe every thumbnail plainly. kNotTaken leaves it to the library,
  // which then finds the same (or none) or reads what this path does not take.
  HevcThumbnailRead DecodeThumbnailDirectly(ImageSource& source, Image& rgb) const {
    if (layoutRead_ != HeifLayoutRead::kOk || !layout_.thumbnailsDirect)
      return HevcThumbnailRead::kNotTaken;
    const HeifThumbnailItem* best = nullptr;
    for (const HeifThumbnailItem& t : layout_.thumbnails)
      if (HasPhotoShape(layout_.width, layout_.height, t.width, t.height) &&
          (!best || t.width < best->width))
        best = &t;
    std::string why;
    return best ? DecodeHevcThumbnail(source.Path(), source.Head(), source.HeadSize(), *best, rgb,
                                      why)
                : HevcThumbnailRead::kNotTaken;
  }

  // Opens the file once for all the calls about one photo; a file changed since is read again.
  DecodeStatus OpenFor(ImageSource& source) {
    const DecodeStatus status = LayoutOf(source);
    if (status != DecodeStatus::kOk) return status;
    struct stat st {};
    if (::stat(source.Path().c_str(), &st) != 0)
      return Fail(DecodeStatus::kNoFile, source.Path() + ": no such file");
    if (open_ && source.Path() == path_ && st.st_ino == ino_ && st.st_size == size_ &&
        st.st_mtim.tv_sec == mtime_.tv_sec && st.st_mtim.tv_nsec == mtime_.tv_nsec)
      return DecodeStatus::kOk;
    open_ = heif_.Open(source.Path());
    path_ = source.Path();
    ino_ = st.st_ino;
    size_ = st.st_size;
    mtime_ = st.st_mtim;
    if (!open_) return Fail(DecodeStatus::kNotDecodable, heif_.Error());
    return DecodeStatus::kOk;
  }

  HeifLayout layout_;
  HeifLayoutRead layoutRead_ = HeifLayoutRead::kUnknown;
  std::uint64_t layoutSerial_ = 0;  // the reading of a photo layout_ is of; 0: none
  HeifPhoto heif_;
  bool open_ = false;
  std::string path_;
  ino_t ino_ = 0;
  off_t size_ = 0;
  timespec mtime_{};
  Image picture_;
};

}  // namespace

bool IsHeifFile(const std::uint8_t* head, std::size_t size) { return LooksLikeHeif(head, size); }

std::unique_ptr<ImageDecoder> MakeHeifDecoder() { return std::make_unique<HeifFormatDecoder>(); }

}  // namespace brimvale
