// Every kind of photo a customer has, from the folder list to what the lab receives: HEIC
// turned by its rotation box (with and without a disagreeing EXIF Orientation), HEIC with a
// thumbnail and a Display P3 profile, nclx-tagged HEIC, AVIF, PNG in ProPhoto, JPEG in
// Adobe RGB (stored sideways).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "client/imaging/bmp_image.h"
#include "client/imaging/colour_space.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/jpeg_icc.h"
#include "client/imaging/orient_image.h"
#include "client/imaging/photo_format.h"
#include "client/imaging/resample.h"
#include "client/library/folder_scan.h"
#include "client/library/thumbnail.h"
#include "client/metadata/exif.h"
#include "client/service/size_info.h"
#include "client/upload/order_journal.h"
#include "client/upload/order_resume.h"
#include "client/upload/reduced_copies.h"
#include "client/upload/upload_prep.h"
#include "fixtures/photo_fixtures.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::Gamut;

struct Kind {
  const char* name;
  std::function<bool(const std::string& path, const Image& stored)> write;
  int shownW, shownH;  // the record's size: the picture as shown (a JPEG's as stored)
  const char* source;  // where the thumbnail came from
  const char* trim;    // the crop entry sent for a window moved 10 preview pixels
  int recordW, recordH;
};

// The reference picture stored; the HEICs with a rotation box show it turned a quarter
// clockwise (480 x 640).
const Kind kKinds[] = {
    {"IMG_0001.HEIC",
     [](const std::string& p, const Image& s) {
       return testing::WriteHeif(p, s, {.orientation = 6});
     },
     480, 640, "decode", "L_21^", 480, 640},
    {"IMG_0002.heic",
     [](const std::string& p, const Image& s) {
       return testing::WriteHeif(p, s, {.orientation = 6, .exifOrientation = 8});
     },
     480, 640, "decode", "L_21^", 480, 640},
    {"IMG_0003.heif",
     [](const std::string& p, const Image& s) {
       return testing::WriteHeif(p, s, {.thumbnailBox = 160, .gamut = Gamut::kDisplayP3});
     },
     640, 480, "preview", "T_16^", 640, 480},
    {"IMG_0004.HIF",
     [](const std::string& p, const Image& s) {
       return testing::WriteHeif(p, s, {.gamut = Gamut::kDisplayP3, .nclx = true});
     },
     640, 480, "decode", "T_16^", 640, 480},
    {"IMG_0005.avif",
     [](const std::string& p, const Image& s) {
       return testing::WriteHeif(p, s, {.avif = true, .gamut = Gamut::kDisplayP3, .nclx = true});
     },
     640, 480, "decode", "T_16^", 640, 480},
    {"scan.PNG",
     [](const std::string& p, const Image& s) {
       return testing::WritePngWithProfile(p, s, Gamut::kProPhoto);
     },
     640, 480, "decode", "T_16^", 640, 480},
    // Stored sideways (480 x 640) with Orientation 6: shown 640 x 480, the record as stored.
    {"DSC_0001.jpeg",
     [](const std::string& p, const Image& s) {
       Image sideways;
       OrientImage(s, 8, sideways);  // turned so that Orientation 6 shows it upright
       return testing::WriteJpegWithProfile(p, sideways, Gamut::kAdobeRgb, 6);
     },
     640, 480, "decode", "T_16^", 480, 640},
};

class OtherKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Kind& k : kKinds)
      ASSERT_TRUE(k.write((dir_ / k.name).string(), reference_)) << k.name;
  }
  // The reference in sRGB, upright: what every picture of the photo must look like.
  const Image reference_ = testing::QuadrantPicture(640, 480);
  testing::TempDir dir_;
  const SizeTable sizes_ = BuildSizeTable(kBuiltInSizeTableText);
};

Image UprightReference(const Image& reference, int w, int h) {
  Image out = reference;
  if (w < h) OrientImage(reference, 6, out);
  return out;
}

TEST_F(OtherKinds, ListedMeasuredAndThumbnailedInTrueColours) {
  testing::WriteFileBytes(dir_ / "notes.txt", {'x'});
  PhotoLists lists;
  ASSERT_TRUE(ScanFolder(lists, dir_.path().string(), nullptr));
  ASSERT_EQ(lists.FolderPhotos.size(), std::size(kKinds));
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    PhotoItem* r = lists.FindByPath(dir_.path().string() + "/" + k.name);
    ASSERT_NE(r, nullptr);
    ThumbnailSource source = ThumbnailSource::kNone;
    ASSERT_TRUE(ThumbnailMaker().Make(r->FullPath, *r, sizes_, &source));
    EXPECT_EQ(r->Width, k.recordW);
    EXPECT_EQ(r->Height, k.recordH);
    EXPECT_EQ(ThumbnailSourceName(source), std::string(k.source));
    Image thumb;
    ASSERT_TRUE(DecodeBmp(r->ThumbStream.data(), r->ThumbStream.size(), thumb));
    EXPECT_EQ(thumb.width, k.shownW > k.shownH ? 100 : 56);
    Image want;
    ResampleImage(UprightReference(reference_, k.shownW, k.shownH), want, thumb.width, thumb.height,
                  ResampleKernel::kAreaAverage);
    EXPECT_LT(testing::MeanDifference(thumb, want), 4.0);
  }
}

TEST_F(OtherKinds, TheLabGetsAnUprightSrgbJpegNamedJpgWithCropsInItsPixels) {
  ReducedCopyFolder copies(dir_.path().string() + "/work");
  UploadPrepContext context;
  context.Sizes = &sizes_;
  context.OrderNo = "1";
  std::size_t slot = 0;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    PhotoItem r;
    r.FileName = k.name;
    r.FolderPath = dir_.path().string() + "/";
    r.FullPath = r.FolderPath + r.FileName;
    ASSERT_TRUE(ThumbnailMaker().Make(r.FullPath, r, sizes_));
    r.ThumbReady = 1;
    r.Quantity[2] = 1;  // 4x6
    r.CropSet[2] = 1;
    r.CropLeft[2] = 10;
    r.CropTop[2] = 10;
    std::string folder;
    ASSERT_TRUE(copies.SlotFor(slot++, folder));
    PreparedPhoto p = PrepareUploadPhoto(r, context, folder, {});
    ASSERT_TRUE(p.Ready()) << p.Problem.Detail;
    const std::string jpgName = fs::path(k.name).stem().string() + ".jpg";
    EXPECT_EQ(p.Fields.sFile, jpgName);
    EXPECT_EQ(p.Fields.PhotoPath, folder + jpgName);
    EXPECT_EQ(p.Fields.sTrimInfo, k.trim);
    EXPECT_EQ(r.FullPath, r.FolderPath + r.FileName);  // the record keeps naming the photo
    // An interrupted order continues only when the values it would send match the journal's.
    EXPECT_EQ(SentValuesOf(r, sizes_, context.OrderNo, context.Finish), ValuesOf(p.Fields));

    Image sent;
    ASSERT_TRUE(DecodeJpegFile(p.Fields.PhotoPath, 0, 0, sent));
    EXPECT_EQ(sent.width, k.shownW);
    EXPECT_EQ(sent.height, k.shownH);
    EXPECT_EQ(ReadPhotoOrientation(p.Fields.PhotoPath), 1);
    EXPECT_LT(testing::MeanDifference(sent, UprightReference(reference_, k.shownW, k.shownH)), 4.0);
    const auto bytes = testing::ReadFileBytes(p.Fields.PhotoPath);
    std::vector<std::uint8_t> icc;
    ASSERT_TRUE(ReadJpegIccProfile(bytes.data(), bytes.size(), icc));
    EXPECT_EQ(icc, SrgbIccProfile());
    copies.Release(slot - 1);
    EXPECT_FALSE(fs::exists(p.Fields.PhotoPath));
  }
}

TEST_F(OtherKinds, AnSrgbJpegGoesAsItIsAndALargeHeicIsReducedInItsCopy) {
  ASSERT_TRUE(SaveJpegFile((dir_ / "plain.jpeg").string(), reference_, 90));
  EXPECT_FALSE(PhotoNeedsLabCopy((dir_ / "plain.jpeg").string()));
  EXPECT_TRUE(PhotoNeedsLabCopy((dir_ / "DSC_0001.jpeg").string()));

  // 3200 x 2400 ordered in a small size: reduced by 62 %, then sent as its JPEG copy.
  const Image big = testing::QuadrantPicture(3200, 2400);
  ASSERT_TRUE(testing::WriteHeif((dir_ / "big.heic").string(), big, {.quality = 60}));
  PhotoItem r;
  r.FileName = "big.heic";
  r.FolderPath = dir_.path().string() + "/";
  r.FullPath = r.FolderPath + r.FileName;
  ASSERT_TRUE(ThumbnailMaker().Make(r.FullPath, r, sizes_));
  r.ThumbReady = 1;
  r.Quantity[0] = 2;
  r.CropSet[0] = 1;
  r.CropTop[0] = 10;
  UploadPrepContext context;
  context.Sizes = &sizes_;
  fs::create_directories(dir_ / "slot");
  PreparedPhoto p = PrepareUploadPhoto(r, context, (dir_ / "slot").string() + "/", {});
  ASSERT_TRUE(p.Ready()) << p.Problem.Detail;
  EXPECT_EQ(p.Fields.sFile, "big.jpg");
  JpegDecoder dec;
  ASSERT_EQ(dec.Open(p.Fields.PhotoPath), JpegOpenStatus::kOk);
  EXPECT_EQ(dec.Width(), 1984);
  EXPECT_EQ(dec.Height(), 1488);
  // 3.5x5 on a 4:3 photo is cut top and bottom: 10 preview pixels are 80 of the photo, 49.6
  // of the copy.
  EXPECT_EQ(p.Fields.sTrimInfo, "T_50^");
  EXPECT_EQ(SentValuesOf(r, sizes_, context.OrderNo, context.Finish), ValuesOf(p.Fields));
}

}  // namespace
}  // namespace brimvale
