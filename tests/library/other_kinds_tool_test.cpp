// brimvale-tool thumbnail / thumbnails over photos of every kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/imaging/bmp_image.h"
#include "client/imaging/resample.h"
#include "fixtures/photo_fixtures.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale::testing {
namespace {

// Runs the real tool over a folder with one file of each kind, then compares thumbnails of the two
// profiled files with the source picture.
TEST(OtherKindsTool, EveryKindIsListedWithItsSizeAndSourceInTrueColours) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  const Image reference = QuadrantPicture(320, 240);
  // Orientation 6 is a quarter turn, so the 320 x 240 picture is listed as 240 x 320. The embedded
  // 160 thumbnail is why its source is expected to be "preview".
  ASSERT_TRUE(WriteHeif((dir / "a.heic").string(), reference,
                        {.orientation = 6, .thumbnailBox = 160, .gamut = Gamut::kDisplayP3}));
  ASSERT_TRUE(WriteHeif((dir / "b.avif").string(), reference, {.avif = true}));
  ASSERT_TRUE(WritePngWithProfile((dir / "c.png").string(), reference, Gamut::kProPhoto));
  ASSERT_TRUE(WriteJpegWithProfile((dir / "d.jpeg").string(), reference, Gamut::kAdobeRgb));
  // Plain text under a photo's extension. It still counts among the five and is listed with zero
  // size, and the run as a whole exits with 0.
  WriteFileBytes(dir / "e.HEIC", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'});
  ToolRun run = RunTool({"thumbnails", dir.path().string()});
  ASSERT_EQ(run.status, 0);
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["count"], 5);
  EXPECT_EQ(j["failures"], 1);
  const auto expected = nlohmann::json::parse(R"([
    {"FileName":"a.heic","Width":240,"Height":320,"source":"preview"},
    {"FileName":"b.avif","Width":320,"Height":240,"source":"decode"},
    {"FileName":"c.png","Width":320,"Height":240,"source":"decode"},
    {"FileName":"d.jpeg","Width":320,"Height":240,"source":"decode"},
    {"FileName":"e.HEIC","Width":0,"Height":0,"source":"none"}])");
  // Compares the whole array, so the order of the files and every field must match.
  EXPECT_EQ(j["photos"], expected);

  for (const char* name : {"c.png", "d.jpeg"}) {
    SCOPED_TRACE(name);
    const auto bmp = (dir / "t.bmp").string();
    ToolRun one = RunTool({"thumbnail", (dir / name).string(), bmp});
    ASSERT_EQ(one.status, 0);
    const auto bytes = ReadFileBytes(bmp);
    Image thumb;
    ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), thumb));
    Image want;
    // The reference is reduced to the thumbnail's own size so that the pixels correspond. Ignoring
    // the colour profile would show up as a larger difference.
    ResampleImage(reference, want, thumb.width, thumb.height, ResampleKernel::kAreaAverage);
    EXPECT_LT(MeanDifference(thumb, want), 4.0);
  }
}

}  // namespace
}  // namespace brimvale::testing
