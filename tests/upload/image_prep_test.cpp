#include "client/upload/image_prep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "client/imaging/jpeg_codec.h"
#include "client/imaging/resample.h"
#include "client/library/thumbnail.h"
#include "client/metadata/exif.h"
#include "client/upload/lab_copy.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using testing::TempDir;

using QuantTable = std::array<unsigned, DCTSIZE2>;

// What a JPEG file says about its encoding: components and quantisation tables.
struct JpegEncoding {
  int components = 0;
  J_COLOR_SPACE space = JCS_UNKNOWN;
  std::vector<QuantTable> tables;
};

JpegEncoding ReadEncoding(const std::string& path) {
  JpegEncoding e;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return e;
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  e.components = d.num_components;
  e.space = d.jpeg_color_space;
  for (JQUANT_TBL* t : d.quant_tbl_ptrs) {
    if (!t) continue;
    QuantTable q;
    std::copy(std::begin(t->quantval), std::end(t->quantval), q.begin());
    e.tables.push_back(q);
  }
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return e;
}

// The luminance and chrominance tables the library makes for a colour picture at `quality`.
std::vector<QuantTable> TablesAtQuality(int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  std::vector<QuantTable> tables;
  for (int i = 0; i < 2; ++i) {
    QuantTable q;
    std::copy(std::begin(c.quant_tbl_ptrs[i]->quantval), std::end(c.quant_tbl_ptrs[i]->quantval),
              q.begin());
    tables.push_back(q);
  }
  jpeg_destroy_compress(&c);
  return tables;
}

// The reduced copy beside the photo, or the error when none was made ("" and error set).
std::string ReducedCopy(const std::string& path, int percent, std::string* error = nullptr) {
  std::string out;
  return PrepareResizedCopy(path, percent, {}, out, error) ? out : std::string();
}

std::string UploadThumbnail(const PhotoItem& r, const std::string& folder,
                            std::string* error = nullptr) {
  std::string out;
  return WriteUploadThumbnail(r, folder, out, error) ? out : std::string();
}

TEST(ResizePercent, RoundsHalfToEven) {
  EXPECT_EQ(ResizePercent(3000), 67);
  EXPECT_EQ(ResizePercent(4000), 50);
  EXPECT_EQ(ResizePercent(3200), 62);  // 62.5
  EXPECT_EQ(ResizePercent(2000 * 100 / 63 * 1), 63);
  EXPECT_EQ(ResizePercent(16000), 12);  // 12.5
  EXPECT_EQ(ResizePercent(6400), 31);   // 31.25
  EXPECT_EQ(ResizePercent(0), 100);     // never measured: not reduced
}

TEST(ReducedSizeFor, ExamplesOfTheReduction) {
  struct Case {
    int w, h, pct, nw, nh;
  } cases[] = {
      {4000, 3000, 50, 2000, 1500},
      {3000, 2000, 67, 2010, 1340},
      {3264, 2448, 61, 1991, 1493},  // 1991.04; 1991 x 2448 / 3264 = 1493.25
      {3001, 2001, 50, 1500, 1000},  // 1500.5 -> 1500 (even); 1500 x 2001 / 3001 = 1000.17
      {3003, 2002, 50, 1502, 1001},  // 1501.5 -> 1502 (even)
      {3, 2, 1, 1, 1},               // never below one pixel
  };
  for (const Case& c : cases) {
    ReducedSize s = ReducedSizeFor(c.w, c.h, c.pct);
    EXPECT_EQ(s.width, c.nw) << c.w << "x" << c.h << " at " << c.pct;
    EXPECT_EQ(s.height, c.nh) << c.w << "x" << c.h << " at " << c.pct;
  }
}

TEST(NeedsReduction, LargePhotosOrderedOnlyInSmallSizes) {
  struct Case {
    int w, h;
    std::vector<int> sizes;
    bool reduce;
  } cases[] = {
      {4000, 3000, {0, 3}, true}, {4000, 3000, {0, 3, 4}, false}, {2999, 2000, {0}, false},
      {3000, 1999, {0}, false},   {2000, 3000, {1}, false},  // portrait: not reduced
      {3000, 2000, {}, true},                                // nothing ordered: no size forbids it
      {6000, 4000, {11}, false},
  };
  SizeTable twelve(kSizeSlots);
  for (const Case& c : cases) {
    PhotoItem r;
    r.Width = c.w;
    r.Height = c.h;
    for (int i : c.sizes) r.Quantity[i] = 2;
    EXPECT_EQ(NeedsReduction(r, twelve), c.reduce) << c.w << "x" << c.h;
  }
  // Under a table of four rows a print in slot 5 is not sent, so it does not stop the reduction.
  PhotoItem r;
  r.Width = 4000;
  r.Height = 3000;
  r.Quantity[0] = 1;
  r.Quantity[5] = 1;
  EXPECT_TRUE(NeedsReduction(r, SizeTable(4)));
}

TEST(InsertNameTag, GoesBeforeTheLastFourCharactersOfTheName) {
  EXPECT_EQ(InsertNameTag("IMG_0001.JPG", "_R"), "IMG_0001_R.JPG");
  EXPECT_EQ(InsertNameTag("/photos/trip/IMG_0001.jpg", "_R"), "/photos/trip/IMG_0001_R.jpg");
  EXPECT_EQ(InsertNameTag("photo.JpG", "_T"), "photo_T.JpG");
  EXPECT_EQ(InsertNameTag("xjpg", "_T"), "_Txjpg");
  EXPECT_EQ(InsertNameTag("/a/jpg", "_R"), "/a/_Rjpg");  // never into the folder part
}

TEST(InsertNameTag, PhotoNamesOfTheFormatTableKeepTheirExtension) {
  // Tags go before the extension, whatever its length; a JPEG made of the photo is named as the
  // lab's format names its files, unless the photo's own name already ends so.
  struct Case {
    const char* name;
    const char* tagged;
    const char* jpegName;
  } cases[] = {
      {"IMG_1.HEIC", "IMG_1_R.HEIC", "IMG_1.jpg"},
      {"a.jpeg", "a_R.jpeg", "a.jpg"},
      {"b.Jpe", "b_R.Jpe", "b.jpg"},
      {"c.avif", "c_R.avif", "c.jpg"},
      {"d.hif", "d_R.hif", "d.jpg"},
      {"e.PNG", "e_R.PNG", "e.jpg"},
      {"IMG_2.JPG", "IMG_2_R.JPG", "IMG_2.JPG"},
      {"xjpg", "_Rxjpg", "xjpg"},
      {".heic", "._Rheic", ".heic"},  // nothing before it: the listing's rule
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InsertNameTag(c.name, "_R"), c.tagged) << c.name;
    EXPECT_EQ(LabJpegName(c.name), c.jpegName) << c.name;
  }
  EXPECT_EQ(LabFileName("IMG_1.HEIC"), "IMG_1.jpg");
  EXPECT_EQ(LabFileName("noext"), "noext.jpg");
}

TEST(InsertNameTag, CountsCharactersNotBytes) {
  EXPECT_EQ(InsertNameTag("가족사진.JPG", "_R"), "가족사진_R.JPG");
  EXPECT_EQ(InsertNameTag("사진jpg", "_T"), "사_T진jpg");  // not inside the bytes of 진
  EXPECT_EQ(InsertNameTag("/앨범/여름사진jpg", "_R"), "/앨범/여름사_R진jpg");
  EXPECT_EQ(InsertNameTag("/앨범/진jpg", "_R"), "/앨범/_R진jpg");
  EXPECT_EQ(InsertNameTag("😀.jpg", "_T"), "😀_T.jpg");
  // Bytes that are not part of a UTF-8 character count one each.
  EXPECT_EQ(InsertNameTag("a\xB0\xA1jpg", "_T"), "a\xB0_T\xA1jpg");
  EXPECT_EQ(InsertNameTag("ab\xEC\x82jpg", "_T"), "ab\xEC_T\x82jpg");
}

TEST(PrepareResizedCopy, FourThousandByThreeThousandAtFiftyPercent) {
  TempDir dir;
  auto photo = dir / "IMG_0001.JPG";
  testing::WriteTestJpeg(photo, 4000, 3000, /*exif=*/true);
  ASSERT_EQ(testing::JpegMarkers(testing::ReadFileBytes(photo))[1], 0xE1);  // the source has EXIF

  std::string out = ReducedCopy(photo.string(), 50);
  EXPECT_EQ(out, (dir / "IMG_0001_R.JPG").string());
  auto markers = testing::JpegMarkers(testing::ReadFileBytes(out));
  // Of the source's EXIF block only its Orientation (6) goes with the copy.
  EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xE1), 1);
  EXPECT_EQ(ReadPhotoOrientation(out), 6);
  EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xC0), 1);
  JpegDecoder dec;
  ASSERT_EQ(dec.Open(out), JpegOpenStatus::kOk);
  EXPECT_EQ(dec.Width(), 2000);
  EXPECT_EQ(dec.Height(), 1500);
  // Nothing else was left beside the photo.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST(PrepareResizedCopy, ThreeThousandByTwoThousandAtSixtySevenPercentKeepsThePicture) {
  TempDir dir;
  auto photo = dir / "p.jpg";
  testing::WriteTestJpeg(photo, 3000, 2000);
  std::string out = ReducedCopy(photo.string(), 67);
  Image copy, original;
  ASSERT_TRUE(DecodeJpegFile(out, 0, 0, copy));
  EXPECT_EQ(copy.width, 2010);
  EXPECT_EQ(copy.height, 1340);
  // Compare against the original reduced by the library: the copy is the same picture.
  ASSERT_TRUE(DecodeJpegFile(photo.string(), 0, 0, original));
  ASSERT_TRUE(ScaleImageTo(original, 2010, 1340));
  double diff = 0;
  for (std::size_t i = 0; i < copy.pixels.size(); ++i)
    diff += std::abs(int(copy.pixels[i]) - int(original.pixels[i]));
  EXPECT_LT(diff / copy.pixels.size(), 8.0);
}

TEST(PrepareResizedCopy, TheCopyIsAColourJpegAtQualityOneHundred) {
  TempDir dir;
  testing::WriteTestJpeg(dir / "p.jpg", 400, 300, false, /*quality=*/75);
  JpegEncoding e = ReadEncoding(ReducedCopy((dir / "p.jpg").string(), 50));
  EXPECT_EQ(e.components, 3);
  EXPECT_EQ(e.space, JCS_YCbCr);
  EXPECT_EQ(e.tables, TablesAtQuality(100));
}

TEST(PrepareResizedCopy, ARetriedUploadMakesTheCopyAgainFromThePhoto) {
  TempDir dir;
  testing::WriteTestJpeg(dir / "IMG_0001.JPG", 3000, 2000);
  PhotoItem r;
  r.FolderPath = dir.path().string() + "/";
  r.FileName = "IMG_0001.JPG";
  r.FullPath = ReducedCopy(PhotoOwnPath(r), 67);            // the first run replaced FullPath
  EXPECT_EQ(ReducedCopy(PhotoOwnPath(r), 67), r.FullPath);  // not IMG_0001_R_R.JPG
  EXPECT_FALSE(std::filesystem::exists(dir / "IMG_0001_R_R.JPG"));
}

TEST(PrepareResizedCopy, FailuresLeaveNoFileBehind) {
  TempDir dir;
  auto broken = dir / "broken.jpg";
  testing::WriteFileBytes(broken, {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0});
  auto good = dir / "good.jpg";
  testing::WriteTestJpeg(good, 300, 200);
  // The copy cannot take its name (a folder is in the way): the partial file goes too.
  std::filesystem::create_directory(dir / "good_R.jpg");
  const std::pair<std::filesystem::path, int> failures[] = {
      {broken, 50}, {dir / "absent.jpg", 50}, {good, 0}, {good, 101}, {good, 50}};
  for (const auto& [photo, percent] : failures) {
    std::string error;
    EXPECT_EQ(ReducedCopy(photo.string(), percent, &error), "") << photo << " " << percent;
    EXPECT_FALSE(error.empty()) << photo << " " << percent;
  }
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);  // broken.jpg and good.jpg
}

TEST(WriteUploadThumbnail, WritesABaselineJpegOfTheThumbnail) {
  TempDir dir;
  auto photo = dir / "IMG_0001.JPG";
  testing::WriteTestJpeg(photo, 3008, 2000);
  PhotoItem r;
  r.FileName = "IMG_0001.JPG";
  ASSERT_TRUE(ThumbnailMaker().Make(photo.string(), r, {}));
  std::filesystem::create_directory(dir / "work");
  std::string out = UploadThumbnail(r, (dir / "work").string() + "/");
  EXPECT_EQ(out, (dir / "work" / "IMG_0001_T.JPG").string());
  auto markers = testing::JpegMarkers(testing::ReadFileBytes(out));
  EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xC0), 1);  // baseline
  JpegDecoder dec;
  ASSERT_EQ(dec.Open(out), JpegOpenStatus::kOk);
  EXPECT_EQ(dec.Width(), 100);
  EXPECT_EQ(dec.Height(), 66);
  // Without the trailing slash the same file is written.
  EXPECT_EQ(UploadThumbnail(r, (dir / "work").string()), out);
}

TEST(WriteUploadThumbnail, ThreeComponentsAtQualityNinetyEvenFromAGreyPhoto) {
  TempDir dir;
  const int w = 320, h = 240;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i * 7 % 251);
  testing::WriteRawJpeg(dir / "grey.jpg", w, h, 1, JCS_GRAYSCALE, grey);
  testing::WriteTestJpeg(dir / "colour.jpg", w, h);
  for (const char* name : {"grey.jpg", "colour.jpg"}) {
    PhotoItem r;
    r.FileName = name;
    ASSERT_TRUE(ThumbnailMaker().Make((dir / name).string(), r, {})) << name;
    JpegEncoding e = ReadEncoding(UploadThumbnail(r, dir.path().string()));
    EXPECT_EQ(e.components, 3) << name;
    EXPECT_EQ(e.space, JCS_YCbCr) << name;
    EXPECT_EQ(e.tables, TablesAtQuality(90)) << name;
  }
}

TEST(WriteUploadThumbnail, RefusesNamesThatLeaveTheWorkFolderAndMissingThumbnails) {
  TempDir dir;
  PhotoItem r;
  ASSERT_TRUE(ThumbnailMaker().Make(
      [&] {
        auto p = dir / "a.jpg";
        testing::WriteTestJpeg(p, 200, 100);
        return p.string();
      }(),
      r, {}));
  for (const char* name : {"../evil.jpg", "sub/x.jpg", "", ".."}) {
    r.FileName = name;
    std::string error;
    EXPECT_EQ(UploadThumbnail(r, dir.path().string(), &error), "") << name;
    EXPECT_NE(error.find("not a plain file name"), std::string::npos) << name;
  }
  PhotoItem none;
  none.FileName = "a.jpg";
  std::string error;
  EXPECT_EQ(UploadThumbnail(none, dir.path().string(), &error), "");
  EXPECT_NE(error.find("no readable thumbnail"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "evil_T.jpg"));
}

}  // namespace
}  // namespace brimvale
