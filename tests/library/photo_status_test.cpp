/*
 * Pins down the date, file size and pixel size texts shown for a photo in the report row and the
 * status line. FillReportRow measures a record through the probe it is given and leaves the result
 * in the record's ResolutionText, which ShownResolutionText and PhotoStatusText then read without
 * a probe. That stored text also marks the photo as measured: a second FillReportRow does not
 * probe a measured photo again, and a failed open leaves 0x0 there. A turn from the Orientation
 * tag is applied when the text is made, so the record keeps the size as stored.
 */
#include "client/library/photo_status.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "client/library/dos_date_time.h"
#include "client/library/thumbnail.h"
#include "fixtures/photo_fixtures.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

TEST(PhotoStatus, TimeAndSizeTexts) {
  EXPECT_EQ(FormatFileTime(PackDosDateTime(DosDateTime{2008, 5, 1, 13, 45, 10})),
            "2008-05-01 13:45:10");
  // Exactly midnight counts as a date without a time, so the clock part is dropped. Two seconds
  // past is the nearest case that keeps it, since DOS times hold seconds in steps of two.
  EXPECT_EQ(FormatFileTime(PackDosDateTime(DosDateTime{2008, 5, 1, 0, 0, 0})), "2008-05-01");
  EXPECT_EQ(FormatFileTime(PackDosDateTime(DosDateTime{2008, 5, 1, 0, 0, 2})),
            "2008-05-01 00:00:02");
  EXPECT_EQ(FormatFileTime(0), "");  // no valid date
  EXPECT_EQ(FormatFileSizeKB(2401280), "2,345KB");
  EXPECT_EQ(FormatFileSizeKB(0), "0KB");
  EXPECT_EQ(FormatFileSizeKB(511), "0KB");
  // Rounding is to the nearest KB with halves going up: 511 / 1024 is just under a half and gives
  // 0, 512 / 1024 is exactly a half and gives 1.
  EXPECT_EQ(FormatFileSizeKB(512), "1KB");
  EXPECT_EQ(FormatFileSizeKB(1024LL * 1234567), "1,234,567KB");
}

TEST(PhotoStatus, StatusLineOfOnePhoto) {
  PhotoItem r;
  r.FileName = "IMG_0001.JPG";
  r.FileTime = PackDosDateTime(DosDateTime{2008, 5, 1, 13, 45, 10});
  r.ResolutionText = "3008x2000";
  r.FileSize = 2401280;
  EXPECT_EQ(PhotoStatusText(r), "IMG_0001.JPG    2008-05-01 13:45:10    3008x2000    2,345KB");
  // The size as the report view's column writes it: halves up, thousands separated.
  struct Case {
    // 2560 is 2.5KB and 1597952 is 1560.5KB. Both would come out one lower if halves were rounded
    // to the even number.
    std::int64_t size;
    const char* tail;
  } cases[] = {{511, "    0KB"},
               {512, "    1KB"},
               {2560, "    3KB"},
               {1597952, "    1,561KB"},
               {1024 * 5000, "    5,000KB"}};
  for (const Case& c : cases) {
    r.FileSize = c.size;
    const std::string text = PhotoStatusText(r);
    // Only the end of the line is compared. The four blanks in the tail make sure the whole number
    // is matched, not just its last digits.
    EXPECT_EQ(text.substr(text.size() - std::string(c.tail).size()), c.tail) << c.size;
  }
}

TEST(PhotoStatus, ReportRowProbesOnceAndStoresTheResolution) {
  PhotoItem r;
  r.FileName = "a.jpg";
  r.FullPath = "/x/a.jpg";
  r.FileSize = 2401280;
  r.FileTime = PackDosDateTime(DosDateTime{2008, 5, 1, 0, 0, 0});
  int probes = 0;
  // Stands in for reading the file, so the path need not exist, and counts its calls.
  PhotoSizeProbe probe = [&](const std::string& path, ImageInfo& info, std::string*) {
    ++probes;
    EXPECT_EQ(path, "/x/a.jpg");
    info = {3008, 2000, kOrientationUpright};
    return true;
  };
  ReportRow row = FillReportRow(r, probe);
  EXPECT_EQ(row.FileName, "a.jpg");
  EXPECT_EQ(row.SizeText, "2,345KB");
  EXPECT_EQ(row.ResolutionText, "3008x2000");
  EXPECT_EQ(row.TimeText, "2008-05-01");
  EXPECT_FALSE(row.OpenFailed);
  // The record already has its ResolutionText from the first call, so the probe must not run
  // again.
  FillReportRow(r, probe);
  EXPECT_EQ(probes, 1);
  EXPECT_EQ(r.ResolutionText, "3008x2000");
}

TEST(PhotoStatus, UnopenableFileIsReportedOnceAndShowsOnlyNameAndSize) {
  PhotoItem r;
  r.FileName = "gone.jpg";
  // The date is valid, so the empty TimeText below comes from the failed open and not from a
  // missing date.
  r.FileTime = PackDosDateTime(DosDateTime{2008, 5, 1, 0, 0, 0});
  PhotoSizeProbe cannotOpen = [](const std::string&, ImageInfo&, std::string* error) {
    *error = "cannot open it";
    return false;
  };
  ReportRow first = FillReportRow(r, cannotOpen);
  EXPECT_TRUE(first.OpenFailed);
  EXPECT_EQ(first.OpenError, "cannot open it");
  EXPECT_TRUE(first.ResolutionText.empty());
  EXPECT_TRUE(first.TimeText.empty());
  // The record gets 0x0 although the row shows a blank. This keeps the second call from reporting
  // the failure again, and that call must still leave resolution and time blank.
  EXPECT_EQ(r.ResolutionText, "0x0");
  ReportRow second = FillReportRow(r, cannotOpen);
  EXPECT_FALSE(second.OpenFailed);
  EXPECT_EQ(second.FileName, "gone.jpg");
  EXPECT_EQ(second.SizeText, "0KB");
  EXPECT_TRUE(second.ResolutionText.empty());
  EXPECT_TRUE(second.TimeText.empty());
}

TEST(PhotoStatus, DefaultProbeOnRealFiles) {
  testing::TempDir dir;
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // probe reads it.
  std::ofstream(dir / "text.jpg") << "not a photo at all";
  // Smallest baseline header: SOI, then an SOF0 of 16 x 8 pixels.
  const std::vector<unsigned char> sof = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00,
                                          0x08, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00};
  testing::WriteFileBytes(dir / "tiny.jpg", sof);
  const PhotoSizeProbe probe = DefaultPhotoSizeProbe();
  PhotoItem text, tiny, gone;
  text.FullPath = (dir / "text.jpg").string();
  tiny.FullPath = (dir / "tiny.jpg").string();
  gone.FullPath = (dir / "gone.jpg").string();
  // A file that opens but has no readable size shows 0x0, whereas one that cannot be opened shows
  // a blank.
  EXPECT_EQ(FillReportRow(text, probe).ResolutionText, "0x0");
  EXPECT_EQ(FillReportRow(tiny, probe).ResolutionText, "16x8");
  const ReportRow goneRow = FillReportRow(gone, probe);
  EXPECT_TRUE(goneRow.OpenFailed);
  EXPECT_NE(goneRow.OpenError.find("gone.jpg"), std::string::npos) << goneRow.OpenError;
  // A pipe named like a photo is refused, not waited on.
  ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
  // plain open would hang the test.
  PhotoItem pipe;
  pipe.FullPath = (dir / "pipe.jpg").string();
  EXPECT_TRUE(FillReportRow(pipe, probe).OpenFailed);
}

TEST(PhotoStatus, EveryFormatOfTheTableShowsItsSizeBeforeItsThumbnail) {
  // Never painted as a thumbnail: the report row and the status line measure the photo from
  // its own header, whatever its format, and upright.
  testing::TempDir dir;
  // The sides differ, so a swapped width and height shows up in the text.
  const Image picture = testing::QuadrantPicture(64, 48);
  ASSERT_TRUE(
      testing::WritePngWithProfile((dir / "a.png").string(), picture, testing::Gamut::kSrgb));
  // PNG data under a .jpg name: the format has to be told from the content, not from the
  // extension.
  ASSERT_TRUE(testing::WritePngWithProfile((dir / "png_named.jpg").string(), picture,
                                           testing::Gamut::kSrgb));
  struct Case {
    std::string name;
    const char* shown;
  };
  // The HEIC's own turn is applied by its format: its size is the upright one already.
  ASSERT_TRUE(testing::WriteHeif((dir / "b.heic").string(), picture, {.orientation = 6}));
  ASSERT_TRUE(testing::WriteHeif((dir / "c.avif").string(), picture, {.avif = true}));
  const Case cases[] = {
      {"a.png", "64x48"}, {"png_named.jpg", "64x48"}, {"b.heic", "48x64"}, {"c.avif", "64x48"}};
  for (const Case& c : cases) {
    PhotoItem r;
    r.FileName = c.name;
    r.FullPath = (dir / c.name).string();
    // This call has to come before the status line is checked, because it puts the measured size
    // into the record.
    EXPECT_EQ(FillReportRow(r, DefaultPhotoSizeProbe()).ResolutionText, c.shown) << c.name;
    EXPECT_NE(PhotoStatusText(r).find(std::string("    ") + c.shown + "    "), std::string::npos)
        << PhotoStatusText(r);
  }
}

TEST(PhotoStatus, TurnedPhotoShowsItsUprightSize) {
  // The record keeps the stored size; what the customer reads is upright.
  struct Case {
    int orientation;
    const char* shown;
  } cases[] = {{0, "2048x1536"}, {1, "2048x1536"}, {3, "2048x1536"}, {4, "2048x1536"},
               {5, "1536x2048"}, {6, "1536x2048"}, {8, "1536x2048"}};
  // Orientations 5 to 8 include a quarter turn and swap the sides; 1 to 4 only flip or half-turn
  // the picture, and 0 is shown as stored.
  for (const Case& c : cases) {
    PhotoItem r;
    r.ResolutionText = "2048x1536";
    r.Orientation.store(static_cast<std::uint8_t>(c.orientation));
    EXPECT_EQ(ShownResolutionText(r), c.shown) << c.orientation;
    EXPECT_NE(PhotoStatusText(r).find(std::string("    ") + c.shown + "    "), std::string::npos);
    EXPECT_EQ(r.ResolutionText.get(), "2048x1536");
  }

  // A portrait picture stored 64 x 48 with Orientation 6: the report row (which reads the tag
  // with the header) and the thumbnail maker both learn it.
  testing::TempDir dir;
  const std::string path = (dir / "turned.jpg").string();
  // The size passed is the upright one, 48 x 64; with Orientation 6 the file itself holds 64 x 48.
  testing::WriteMarkedJpeg(path, 48, 64, 6);
  PhotoItem row;
  row.FullPath = path;
  EXPECT_EQ(FillReportRow(row, DefaultPhotoSizeProbe()).ResolutionText, "48x64");
  EXPECT_EQ(row.ResolutionText.get(), "64x48");
  // A fresh record that never went through FillReportRow, so size and orientation can only come
  // from the thumbnail maker.
  PhotoItem made;
  ASSERT_TRUE(ThumbnailMaker().Make(path, made, SizeTable{}));
  EXPECT_EQ(made.Width, 64);
  EXPECT_EQ(made.ResolutionText.get(), "64x48");
  EXPECT_EQ(ShownResolutionText(made), "48x64");
}

}  // namespace
}  // namespace brimvale
