/*
 * Writes JPEG photos whose embedded preview differs from them in colour or carries a mark, so the
 * finished thumbnail itself shows which picture it was made from. The thumbnail maker should take
 * the preview when its shape and size suit and otherwise decode the photo. Further tests check
 * that the photo's orientation tag also turns the preview, and that a preview stays out of the
 * thumbnail cache until a checked run has compared it with the photo.
 */
#include "client/imaging/embedded_preview.h"

#include <gtest/gtest.h>

#include "client/imaging/image_formats.h"
#include "client/library/preview_check.h"
#include "client/library/thumbnail.h"
#include "client/library/thumbnail_cache.h"
#include "library/thumbnail_cache_fixture.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using namespace brimvale::testing;

// A 160 x 120 preview whose blue picture of the given height sits between black bars.
Image Letterboxed(int pictureHeight) {
  Image img = SolidImage(160, 120, 0, 0, 0);
  // For a height of 107 the division rounds down to 6, so the bars are 6 rows above and 7 below.
  const int top = (120 - pictureHeight) / 2;
  for (int y = top; y < top + pictureHeight; ++y)
    for (int x = 0; x < 160; ++x) {
      img.Row(y)[3 * x + 0] = 20;
      img.Row(y)[3 * x + 1] = 40;
      img.Row(y)[3 * x + 2] = 220;
    }
  return img;
}

// A grey 600 x 400 photo with a blue preview: the centre of the thumbnail tells which was used.
TEST(EmbeddedPreview, UsedOnlyWhenItHasThePhotosShapeAndFillsTheThumbnail) {
  // Keeps the first 60 percent of the bytes, so the data starts like a JPEG but breaks off before
  // its end.
  auto cut = [](std::vector<unsigned char> jpeg) {
    jpeg.resize(jpeg.size() * 6 / 10);
    return jpeg;
  };
  // The photo's shape is 1.5. Without its bars, Letterboxed(107) is 160 / 107 = 1.495, close
  // enough, while Letterboxed(104) is 1.538 and too far off. A 60 x 40 preview has the right shape
  // but would have to be enlarged to 100 wide.
  struct Case {
    const char* what;
    std::vector<unsigned char> preview;
    ThumbnailSource want;
  } cases[] = {
      {"same shape", JpegBytes(SolidImage(150, 100, 20, 40, 220)), ThumbnailSource::kPreview},
      {"letterboxed", JpegBytes(Letterboxed(107)), ThumbnailSource::kPreview},
      {"other shape", JpegBytes(SolidImage(160, 120, 20, 40, 220)), ThumbnailSource::kDecode},
      {"bars but still off by 2 %", JpegBytes(Letterboxed(104)), ThumbnailSource::kDecode},
      {"smaller than the thumbnail", JpegBytes(SolidImage(60, 40, 20, 40, 220)),
       ThumbnailSource::kDecode},
      {"corrupt", cut(JpegBytes(PatternImage(150, 100))), ThumbnailSource::kDecode},
      {"not a JPEG", {'n', 'o', 'p', 'e', 0, 0, 0, 0}, ThumbnailSource::kDecode},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path photo = dir / "p.jpg";
    WriteJpegWithPreview(photo, SolidImage(600, 400, 128, 128, 128), c.preview);
    PhotoItem r;
    ThumbnailSource source{};
    ASSERT_TRUE(ThumbnailMaker().Make(photo.string(), r, {}, &source));
    EXPECT_EQ(source, c.want);
    const Image thumb = ThumbOf(r.ThumbStream);
    EXPECT_EQ(thumb.width, 100);
    // 400 * 100 / 600 is 66.7, giving 67. The letterboxed preview must reach this too, so its bars
    // may not count.
    EXPECT_EQ(thumb.height, 67);
    const bool blue = c.want == ThumbnailSource::kPreview;
    // Both colours are tested, so a maker that reports one source but draws from the other fails.
    EXPECT_EQ(CentreIs(thumb, 20, 40, 220), blue);
    EXPECT_EQ(CentreIs(thumb, 128, 128, 128), !blue);
    EXPECT_EQ(r.ResolutionText, "600x400");
  }
}

// The preview is stored like the photo and turned by the photo's tag.
TEST(EmbeddedPreview, IsTurnedUprightByThePhotosTag) {
  TempDir dir;
  // Tag 3 is a half turn; 6 and 8 are quarter turns, for which the stored width and height are
  // swapped.
  for (int o : {3, 6, 8}) {
    SCOPED_TRACE(o);
    const fs::path photo = dir / "p.jpg";
    WriteJpegWithPreview(photo, StoredFor(SolidImage(600, 400, 128, 128, 128), o),
                         JpegBytes(StoredFor(MarkedUpright(150, 100), o), 95), o);
    PhotoItem r;
    ThumbnailSource source{};
    ASSERT_TRUE(ThumbnailMaker().Make(photo.string(), r, {}, &source));
    EXPECT_EQ(source, ThumbnailSource::kPreview);
    // The photo is plain grey, so the mark can come from the preview alone.
    const Image thumb = ThumbOf(r.ThumbStream);
    EXPECT_EQ(thumb.width, 100);
    EXPECT_EQ(thumb.height, 67);
    EXPECT_TRUE(ShowsMarkUpright(thumb));

    Image upright;
    DecoderSet decoders;
    // Loaded directly, the preview keeps its own size; a missed quarter turn would give a width of
    // 100 instead of 150.
    ASSERT_TRUE(LoadEmbeddedPreview(decoders, photo.string(), upright));
    EXPECT_EQ(upright.width, 150);
    EXPECT_TRUE(ShowsMarkUpright(upright));
  }
  Image none;
  DecoderSet decoders;
  EXPECT_FALSE(LoadEmbeddedPreview(decoders, (dir / "absent.jpg").string(), none));
}

// A preview goes to the cache only as the photo's own pixels, once checked: this one (blue,
// of a grey photo) is shown at first and never kept.
TEST_F(CacheOn, APreviewIsNotCachedUntilChecked) {
  const fs::path photo = photos_ / "camera.jpg";
  WriteJpegWithPreview(photo, SolidImage(600, 400, 128, 128, 128), JpegBytes(Letterboxed(107)));
  AgeFile(photo);
  PhotoItem r;
  ThumbnailSource source{};
  ASSERT_TRUE(maker_.Make(photo.string(), r, {}, &source));
  ASSERT_EQ(source, ThumbnailSource::kPreview);
  const ThumbnailCache cache = maker_.Cache();
  ThumbnailCache::Key key;
  ASSERT_TRUE(cache.KeyFor(photo.string(), key));
  EXPECT_FALSE(fs::exists(cache.EntryPath(key, CacheSize::kNormal)));

  bool replaced = false;
  // The check finds the blue preview unlike the grey photo, so the thumbnail is made anew and
  // replaced is set.
  ASSERT_TRUE(MakeCheckedThumbnail(maker_, photo.string(), r, {}, &source, &replaced));
  EXPECT_TRUE(replaced);
  Image entry;
  ASSERT_TRUE(cache.Read(key, CacheSize::kNormal, entry));
  EXPECT_EQ(entry.width, 128);
  // 400 * 128 / 600 is 85.3, and the entry is expected to round up to 86.
  EXPECT_EQ(entry.height, 86);
  // The third run finds the entry, and its grey centre proves that the photo's pixels were stored,
  // not the preview's.
  ASSERT_TRUE(maker_.Make(photo.string(), r, {}, &source));
  EXPECT_EQ(source, ThumbnailSource::kCache);
  EXPECT_TRUE(CentreIs(ThumbOf(r.ThumbStream), 128, 128, 128));
}

}  // namespace
}  // namespace brimvale
