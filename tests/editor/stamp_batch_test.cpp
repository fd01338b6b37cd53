/*
 * Runs the two batch stamping calls, one for a caption and one for dates, over a temporary folder
 * of real JPEG files. The fixture writes three photos and lists them; each test passes that list,
 * the index of a photo under edit (or -1 for none) and a style whose painter records the text
 * instead of drawing letters. What happened is then read from three sides: the BatchResult, the
 * painter's texts and the bytes on disk.
 */
#include "client/editor/stamp_batch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/editor/editor_session.h"
#include "client/editor/photo_file.h"
#include "client/imaging/jpeg_codec.h"
#include "client/library/dos_date_time.h"
#include "client/metadata/exif.h"
#include "editor/editor_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

// Stands in for the font painter: remembers each stamp and blackens its box.
struct RecordingPainter {
  // One entry per paint call, in call order, so it tells both which text was drawn and how many
  // photos got as far as painting.
  std::vector<std::string> texts;
  // The stamp style with this painter.
  StampStyle Style() {
    StampStyle style;
    // The function holds this painter's address, so the painter must outlive every style it hands
    // out.
    style.paintText = [this](Image& im, const TextObject& o) {
      texts.push_back(o.text);
      // The box is cut at the bottom and right edges only; its top and left are used as they are
      // and must lie within the image. Pixels take three bytes each, hence the factor 3.
      for (int y = o.box.top; y < std::min(im.height, o.box.top + o.box.height); ++y)
        std::fill(im.Row(y) + 3 * o.box.left,
                  im.Row(y) + 3 * std::min(im.width, o.box.left + o.box.width), 0);
    };
    return style;
  }
};

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      // Light grey, so that a black stamp stands out even after lossy coding; the pixel checks can
      // then use wide limits (below 30, above 150).
      ASSERT_TRUE(
          SaveJpegFile((dir / name).string(), testing::SolidImage(120, 80, 200, 200, 200), 95));
      // The order of adding is the list order: index 1 is b.jpg. The packed time is the file date
      // that the date stamps fall back to.
      folder.Add(dir / name, PackDosDateTime(DosDateTime{2009, 2, 14, 9, 0, 0}));
    }
  }
  testing::TempDir dir;
  testing::PhotoFolder folder;
  RecordingPainter painter;
};

TEST_F(Batch, CaptionSkipsThePhotoWithUnsavedEdits) {
  int thumbs = 0, lastProgress = -1;
  BatchHooks hooks{[&](int done, int) { lastProgress = done; }, [&](PhotoItem&) { ++thumbs; }};
  // Comparing bytes, not pixels, also catches a file that was merely encoded again.
  const auto before = testing::ReadFileBytes(dir / "b.jpg");
  BatchResult r = CaptionAllInFolder(folder.list, 1, "여행", painter.Style(), hooks);
  EXPECT_EQ(r.stamped, 2);
  EXPECT_EQ(thumbs, 2);
  // Progress counts photos passed, not photos stamped: it reaches 3 although b.jpg was skipped.
  EXPECT_EQ(lastProgress, 3);
  EXPECT_EQ(testing::ReadFileBytes(dir / "b.jpg"), before);
  // The photo left out is named, with the reason.
  ASSERT_EQ(r.leftOut.size(), 1u);
  EXPECT_EQ(r.leftOut[0], std::string("b.jpg: ") + kLeftOutUnderEdits);
  Image a;
  ASSERT_TRUE(DecodeJpegFile((dir / "a.jpg").string(), 0, 0, a));
  // Row 79 and column 119 are the last of a 120 x 80 image, so this is the bottom right pixel.
  EXPECT_LT(a.Row(79)[3 * 119], 30);  // the corner carries the stamp
  EXPECT_GT(a.Row(0)[0], 150);
}

TEST_F(Batch, AnEmptyCaptionWritesNothing) {
  const auto before = testing::ReadFileBytes(dir / "a.jpg");
  BatchResult r = CaptionAllInFolder(folder.list, -1, "", painter.Style());
  EXPECT_EQ(r.stamped, 0);
  EXPECT_EQ(testing::ReadFileBytes(dir / "a.jpg"), before);
  EXPECT_TRUE(painter.texts.empty());
}

TEST_F(Batch, PerPhotoDatesFallBackToTheFileDate) {
  std::string last;
  // With true each photo takes its own date, so the shared text stays empty; `last` receives the
  // date text that was stamped.
  BatchResult r = DateAllInFolder(folder.list, -1, true, "", painter.Style(), {}, &last);
  EXPECT_EQ(r.stamped, 3);
  EXPECT_EQ(painter.texts, (std::vector<std::string>{"2009.02.14", "2009.02.14", "2009.02.14"}));
  EXPECT_EQ(last, "2009.02.14");
}

TEST_F(Batch, ASharedDateGoesOnEveryPhotoAndAFailureDoesNotStopTheRest) {
  // The file opens like a JPEG but holds no image. It stands in the middle of the list, so the two
  // stamps show that the batch went on after it.
  testing::WriteFileBytes(dir / "b.jpg", {0xFF, 0xD8, 0xFF});  // cut short
  BatchResult r = DateAllInFolder(folder.list, -1, false, "2001.01.01", painter.Style());
  EXPECT_EQ(r.stamped, 2);
  ASSERT_EQ(r.failed.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the reason's wording free.
  EXPECT_EQ(r.failed[0].rfind("b.jpg: ", 0), 0u);
  EXPECT_EQ(painter.texts, (std::vector<std::string>{"2001.01.01", "2001.01.01"}));
}

TEST_F(Batch, StampingKeepsTheCaptureDate) {
  REQUIRE_SHARED_PHOTOS();
  fs::copy_file(testing::SharedPhotosDir() / "real" / "35-empty.jpg", dir / "d.jpg");
  // The copy takes over the source's permissions; a read-only one could not be rewritten.
  fs::permissions(dir / "d.jpg", fs::perms::owner_write, fs::perm_options::add);  // a user's copy
  testing::PhotoFolder one;
  one.Add(dir / "d.jpg");
  std::string last;
  ASSERT_EQ(DateAllInFolder(one.list, -1, true, "", painter.Style(), {}, &last).stamped, 1);
  EXPECT_EQ(last, "2005.07.19");
  TExif exif;
  // The date is read from the rewritten file, so the Exif data must have come through the new
  // encoding.
  ASSERT_TRUE(exif.LoadExif((dir / "d.jpg").string()));
  EXPECT_EQ(exif.DateTimeOriginal, "2005:07:19 18:25:29");
}

TEST_F(Batch, WithTheBoxCheckedEachPhotoIsBackedUpBeforeItIsRewritten) {
  fs::create_directory(dir / "ORIGIN");
  // If this were overwritten on a later stamping, the true original would be replaced by a photo
  // already stamped.
  testing::WriteFileBytes(dir / "ORIGIN" / "c_bak.jpg", {7, 7});  // an earlier original
  const auto a = testing::ReadFileBytes(dir / "a.jpg");
  BatchHooks hooks;
  hooks.keepOriginal = true;
  const BatchResult r = CaptionAllInFolder(folder.list, -1, "여행", painter.Style(), hooks);
  EXPECT_EQ(r.stamped, 3);
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "a_bak.jpg"), a);
  EXPECT_NE(testing::ReadFileBytes(dir / "a.jpg"), a);
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "c_bak.jpg"),
            (std::vector<unsigned char>{7, 7}));
  // The records show the files as they now are.
  EXPECT_EQ(folder.list[0]->FileSize, static_cast<std::int64_t>(fs::file_size(dir / "a.jpg")));
}

TEST_F(Batch, APhotoWhoseBackupCannotBeMadeIsNotRewritten) {
  // This blocks the backup of each photo alike, so all three fail and none may be touched.
  testing::WriteFileBytes(dir / "ORIGIN", {0});  // a file where the folder should be
  const auto a = testing::ReadFileBytes(dir / "a.jpg");
  BatchHooks hooks;
  hooks.keepOriginal = true;
  const BatchResult r = CaptionAllInFolder(folder.list, -1, "여행", painter.Style(), hooks);
  EXPECT_EQ(r.stamped, 0);
  ASSERT_EQ(r.failed.size(), 3u);
  EXPECT_NE(r.failed[0].find("a.jpg"), std::string::npos) << r.failed[0];
  EXPECT_NE(r.failed[0].find("ORIGIN"), std::string::npos) << r.failed[0];
  EXPECT_EQ(testing::ReadFileBytes(dir / "a.jpg"), a);
}

}  // namespace
}  // namespace brimvale
