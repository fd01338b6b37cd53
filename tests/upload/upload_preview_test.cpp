// The upload's thumbnail from the preview a camera stores in the photo: used when it fits,
// the photo decoded when it does not.
#include <gtest/gtest.h>

#include "client/imaging/jpeg_codec.h"
#include "client/library/thumbnail.h"
#include "client/library/thumbnail_loader.h"
#include "client/service/size_info.h"
#include "client/upload/upload_prep.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> JpegBytes(const Image& img, const TempDir& dir) {
  const fs::path tmp = dir / "preview.tmp";
  std::string error;
  if (!SaveJpegFile(tmp.string(), img, 90, &error)) throw std::runtime_error(error);
  auto bytes = ReadFileBytes(tmp);
  fs::remove(tmp);
  return bytes;
}

void Put16(std::vector<std::uint8_t>& v, unsigned x) {
  v.push_back(x & 0xFF);
  v.push_back(x >> 8 & 0xFF);
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// An APP1 segment as cameras write it (little-endian): IFD0 with the Orientation, IFD1 with
// the preview's offset and length, then the preview.
std::vector<std::uint8_t> ExifWithPreview(int orientation, const std::vector<std::uint8_t>& jpeg) {
  std::vector<std::uint8_t> tiff{'I', 'I', 42, 0};
  Put32(tiff, 8);
  Put16(tiff, 1);  // IFD0
  Put16(tiff, 0x0112);
  Put16(tiff, 3);
  Put32(tiff, 1);
  Put16(tiff, static_cast<unsigned>(orientation));
  Put16(tiff, 0);
  Put32(tiff, 26);  // IFD1
  Put16(tiff, 2);
  Put16(tiff, 0x0201);
  Put16(tiff, 4);
  Put32(tiff, 1);
  Put32(tiff, 56);
  Put16(tiff, 0x0202);
  Put16(tiff, 4);
  Put32(tiff, 1);
  Put32(tiff, static_cast<std::uint32_t>(jpeg.size()));
  Put32(tiff, 0);
  tiff.insert(tiff.end(), jpeg.begin(), jpeg.end());
  std::vector<std::uint8_t> seg{0xFF, 0xE1};
  const std::size_t len = tiff.size() + 6 + 2;
  seg.push_back(static_cast<std::uint8_t>(len >> 8));
  seg.push_back(static_cast<std::uint8_t>(len & 0xFF));
  for (char c : std::string("Exif\0\0", 6)) seg.push_back(static_cast<std::uint8_t>(c));
  seg.insert(seg.end(), tiff.begin(), tiff.end());
  return seg;
}

TEST(UploadThumbnail, ComesFromTheCamerasPreviewOnlyWhenItFits) {
  TempDir dir;
  const SizeTable sizes = BuildSizeTable(kBuiltInSizeTableText);
  const std::vector<std::uint8_t> green = {40, 200, 40}, red = {200, 30, 30};
  struct Case {
    const char* name;
    int previewW, previewH;
    bool corrupt;     // the preview's bytes are not a picture
    int recordWidth;  // 0: the file's own
    int orientation;
    std::vector<std::uint8_t> colour;  // green: the preview was used; red: the photo
    int thumbW, thumbH;
  } cases[] = {
      {"fits", 160, 120, false, 0, 1, green, 100, 75},
      {"turned by the photo's tag", 160, 120, false, 0, 6, green, 56, 75},
      {"another aspect", 160, 100, false, 0, 1, red, 100, 75},
      {"smaller than the thumbnail", 80, 60, false, 0, 1, red, 100, 75},
      {"corrupt", 160, 120, true, 0, 1, red, 100, 75},
      // The record's size is stale, so the upload does not trust the preview on it; the
      // thumbnail is made from the file as it is, whose own preview fits.
      {"the record no longer describes the file", 160, 120, false, 1200, 1, green, 100, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path photo = dir / "IMG_0001.JPG";
    std::string error;
    ASSERT_TRUE(SaveJpegFile(photo.string(), SolidImage(1600, 1200, 200, 30, 30), 90, &error));
    std::vector<std::uint8_t> preview =
        JpegBytes(SolidImage(c.previewW, c.previewH, 40, 200, 40), dir);
    if (c.corrupt) std::fill(preview.begin() + 2, preview.end(), 0x55);
    auto bytes = ReadFileBytes(photo);
    const auto seg = ExifWithPreview(c.orientation, preview);
    bytes.insert(bytes.begin() + 2, seg.begin(), seg.end());
    WriteFileBytes(photo, bytes);

    PhotoItem r;
    r.FileName = "IMG_0001.JPG";
    r.FolderPath = dir.path().string() + "/";
    r.FullPath = photo.string();
    r.Width = c.recordWidth ? c.recordWidth : 1600;
    r.Height = 1200;
    r.ScalePercent = 6.25;
    r.Quantity[0] = 1;
    r.ThumbReady.store(1);  // measured by the loader; its picture given back
    UploadPrepContext context;
    context.Sizes = &sizes;
    context.OrderNo = "1";
    PreparedPhoto p = PrepareUploadPhoto(r, context, (dir / "slot").string() + "/", {});
    ASSERT_TRUE(p.Ready()) << p.Problem.Detail;
    ASSERT_EQ(std::make_pair(p.Thumbnail.width, p.Thumbnail.height),
              std::make_pair(c.thumbW, c.thumbH));
    const std::uint8_t* px =
        p.Thumbnail.Row(c.thumbH / 2) + c.thumbW / 2 * p.Thumbnail.BytesPerPixel();
    // BMP thumbnails come as BGRA, previews as RGB.
    const bool bgra = p.Thumbnail.format != PixelFormat::kRgb24;
    const int r0 = bgra ? px[2] : px[0], g0 = px[1];
    EXPECT_NEAR(r0, c.colour[0], 12);
    EXPECT_NEAR(g0, c.colour[1], 12);
  }
}

// A record the loader has not made yet is left as it is: the thumbnail and the measured
// fields the preparation made come back in Made, for the run to publish through the claim.
TEST(UploadPreview, ARecordNotMadeYetIsNotWritten) {
  TempDir dir;
  const fs::path photo = dir / "IMG_0002.JPG";
  std::string error;
  ASSERT_TRUE(SaveJpegFile(photo.string(), SolidImage(800, 600, 200, 30, 30), 90, &error));
  const SizeTable sizes = BuildSizeTable(kBuiltInSizeTableText);
  PhotoItem r;
  r.FileName = "IMG_0002.JPG";
  r.FolderPath = dir.path().string() + "/";
  r.FullPath = photo.string();
  r.Quantity[0] = 1;
  UploadPrepContext context;
  context.Sizes = &sizes;
  context.OrderNo = "1";
  PreparedPhoto p = PrepareUploadPhoto(r, context, (dir / "slot").string() + "/", {});
  ASSERT_TRUE(p.Ready()) << p.Problem.Detail;
  EXPECT_EQ(r.Width, 0);
  EXPECT_TRUE(r.ThumbStream.empty());
  EXPECT_EQ(r.ThumbReady.load(), 0);
  ASSERT_TRUE(p.Made.has_value());
  EXPECT_EQ(p.Made->Width, 800);
  EXPECT_EQ(p.Made->ResolutionText, "800x600");

  ASSERT_TRUE(PublishThumbnail(r, std::move(*p.Made)));
  EXPECT_TRUE(r.IsThumbReady());
  EXPECT_EQ(r.Width, 800);
  EXPECT_FALSE(r.ThumbStream.empty());
  // A record already made (or being made) is not written again.
  MadeThumbnail other;
  other.Width = 1;
  EXPECT_FALSE(PublishThumbnail(r, std::move(other)));
  EXPECT_EQ(r.Width, 800);
}

}  // namespace
}  // namespace brimvale::testing
