// Field values of one photo's request, the progress figures and the CP949 of the request.
#include "client/upload/upload_fields.h"

#include <gtest/gtest.h>

#include "client/service/size_info.h"
#include "client/upload/upload_progress.h"
#include "client/upload/upload_request.h"
#include "common/cp949.h"

namespace brimvale {
namespace {

const SizeTable kSizes = BuildSizeTable(kBuiltInSizeTableText);

TEST(UploadFields, SizesCountsAndUnmovedCropsInTableOrder) {
  PhotoItem r;
  r.FileName = "IMG_0001.JPG";
  r.FullPath = "/photos/IMG_0001.JPG";
  r.Width = 3000;
  r.Height = 2000;
  r.Quantity[0] = 2;
  r.Quantity[1] = 0;  // no prints: in none of the lists
  r.Quantity[2] = 1;
  r.PaperType = kPaperFullBorder;
  UploadRequestFields f;
  ASSERT_TRUE(MakeUploadRequestFields(r, kSizes, "20260101-000001", PaperFinish::Matte,
                                      std::nullopt, false, f));
  EXPECT_EQ(f.sOrderNo, "20260101-000001");
  EXPECT_EQ(f.sSize, "3.5x5^4x6^");
  EXPECT_EQ(f.sCnt, "2^1^");
  EXPECT_EQ(f.sTrimInfo, "null^null^");
  EXPECT_EQ(f.sLightType, "N");
  EXPECT_EQ(f.sFullType, "P");
  EXPECT_EQ(f.sBorderType, "B");
  EXPECT_EQ(f.sReviseType, "N");
  EXPECT_EQ(f.sDateType, "N");
  EXPECT_EQ(f.sFile, "IMG_0001.JPG");
  EXPECT_EQ(f.PhotoPath, "/photos/IMG_0001.JPG");

  // A slot past the eight-row table is left out; with nothing else there is nothing to send.
  r.Quantity[9] = 1;
  ASSERT_TRUE(MakeUploadRequestFields(r, kSizes, "x", PaperFinish::Glossy, std::nullopt, false, f));
  EXPECT_EQ(f.sSize, "3.5x5^4x6^");
  EXPECT_EQ(f.sCnt, "2^1^");
  r.Quantity[0] = r.Quantity[2] = 0;
  std::string error;
  EXPECT_FALSE(
      MakeUploadRequestFields(r, kSizes, "x", PaperFinish::Glossy, std::nullopt, false, f, &error));
  EXPECT_NE(error.find("IMG_0001.JPG"), std::string::npos) << error;
}

TEST(UploadFields, CropEntriesInPixelsOfTheImageSent) {
  struct Case {
    const char* name;
    int w, h, size, left, top;
    std::optional<int> percent;
    const char* entry;
  } cases[] = {
      // 4000 x 3000, preview 400 wide: 30 preview pixels are 300 photo pixels, 150 halved.
      {"reduced copy", 4000, 3000, 1, 30, 0, 50, "L_150"},
      {"sent as it is", 4000, 3000, 1, 30, 0, std::nullopt, "L_300"},
      // 3000 x 2000 on 15.2 x 10.2 (1.49 <= 1.5): horizontal; preview 400 wide.
      {"wide photo, wider paper cut sideways", 3000, 2000, 2, 1, 0, std::nullopt, "L_8"},
      // 3000 x 2000 on 8x10 (1.25 < 1.5): still horizontal.
      {"3:2 photo on 8x10", 3000, 2000, 4, 25, 3, std::nullopt, "L_188"},  // 187.5 -> 188
      // 2000 x 3000 portrait, preview 200 wide; 15.2/10.2 = 1.49 < 1.5: vertical.
      {"portrait", 2000, 3000, 2, 0, 1, std::nullopt, "T_10"},
      // Square: the paper quotient is at least 1, so horizontal.
      {"square", 1000, 1000, 0, 7, 9, std::nullopt, "L_23"},  // 7 x 1000 / 300 = 23.3
      // Ties of the rounding go to the even neighbour: 1 x 1000 / 400 = 2.5 -> 2.
      {"half to even", 1000, 600, 6, 1, 0, std::nullopt, "L_2"},
      // 4:3 on 12.7 x 8.9 (1.43 > 1.33): vertical; 5 x 3200 / 400 = 40, x 0.62 = 24.8.
      {"reduced, cut top and bottom", 3200, 2400, 0, 0, 5, 62, "T_25"},
      {"photo never measured", 0, 0, 0, 5, 5, std::nullopt, "null"},
  };
  for (const Case& c : cases) {
    PhotoItem r;
    r.Width = c.w;
    r.Height = c.h;
    r.CropSet[c.size] = 1;
    r.CropLeft[c.size] = c.left;
    r.CropTop[c.size] = c.top;
    r.ScalePercent = 3.7;  // the thumbnail's scale: never used for crops
    EXPECT_EQ(UploadCropEntry(r, kSizes[c.size], c.size, c.percent, 1), c.entry) << c.name;
  }
}

TEST(UploadProgress, PercentagesRoundUpAndStayWithinTheBars) {
  UploadProgress p = ComputeUploadProgress(3 * 1048576, 1258291, 3565158, 36175872);
  EXPECT_EQ(p.TotalPercent, 13);
  EXPECT_EQ(p.PhotoPercent, 36);
  EXPECT_EQ(p.PhotoText, "1.2MB/3.4MB");
  EXPECT_EQ(p.TotalText, "4.2MB/34.5MB");
}

TEST(UploadProgress, BarsCountWhatTheServiceTookAndSayWhenTheAnswerIsAwaited) {
  constexpr std::int64_t kPhoto = 4 * 1048576, kOrder = 10 * 1048576, kSent = 2 * 1048576;
  struct Case {
    std::int64_t taken, requestTotal;
    int photoPercent, totalPercent;
    UploadPhase phase;
    const char* photoText;
  } cases[] = {
      {0, -1, 0, 20, UploadPhase::Sending, "0.0MB/4.0MB"},  // size not known yet
      {500, 1000, 50, 40, UploadPhase::Sending, "2.0MB/4.0MB"},
      {999, 1000, 99, 59, UploadPhase::Sending, "4.0MB/4.0MB"},  // never 100 before the end
      {1000, 1000, 100, 60, UploadPhase::AwaitingAnswer, "4.0MB/4.0MB"},
  };
  for (const Case& c : cases) {
    UploadProgress p = ComputeTransferProgress(kSent, c.taken, c.requestTotal, kPhoto, kOrder);
    EXPECT_EQ(p.PhotoPercent, c.photoPercent) << c.taken;
    EXPECT_EQ(p.TotalPercent, c.totalPercent) << c.taken;
    EXPECT_EQ(p.Phase, c.phase) << c.taken;
    EXPECT_EQ(p.PhotoText, c.photoText) << c.taken;
  }
  // After a failure the bars keep what the service answered, not 100.
  UploadProgress end = FinalUploadProgress(kSent, kOrder, false);
  EXPECT_EQ(end.TotalPercent, 20);
  EXPECT_EQ(end.TotalText, "2.0MB/10.0MB");
  EXPECT_EQ(FinalUploadProgress(kSent, kOrder, true).TotalPercent, 100);

  EXPECT_EQ(PhotoBarText(UploadPhase::Sending, 2, 60), "%p%");
  EXPECT_EQ(PhotoBarText(UploadPhase::AwaitingAnswer, 0, 60), "서비스의 응답을 기다리는 중");
  EXPECT_EQ(PhotoBarText(UploadPhase::Sending, 3, 60), "서비스를 기다리는 중 · 57초 후 중단");
  EXPECT_EQ(PhotoBarText(UploadPhase::AwaitingAnswer, 75, 60),
            "서비스의 응답을 기다리는 중 · 0초 후 중단");
}

TEST(UploadRequestText, IsCp949WithUnholdableCharactersAsQuestionMarks) {
  EXPECT_EQ(Cp949ForRequest("가족사진.JPG"), Utf8ToCp949("가족사진.JPG").text);
  EXPECT_EQ(Cp949ForRequest("a\xF0\x9F\x98\x80"
                            "b"),
            "a?b");  // an emoji
  const std::string ga = Utf8ToCp949("가").text;
  EXPECT_EQ(Cp949ForRequest("\xF0\x9F\x98\x80가"), std::string(1, '?').append(ga));
  EXPECT_EQ(Cp949ForRequest(""), "");
}

}  // namespace
}  // namespace brimvale
