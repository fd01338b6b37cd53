#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "client/editor/adjustments.h"
#include "client/editor/photo_file.h"
#include "client/imaging/jpeg_codec.h"
#include "client/metadata/exif.h"
#include "editor/editor_fixture.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::SamePixels;

class AdjustTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
    original = testing::NumberedImage(13, 7);
    ASSERT_TRUE(SaveEditorImage(In(), original, {}));
  }
  std::string In() const { return (dir / "in.bmp").string(); }
  Image Run(const std::vector<std::string>& ops, int expectStatus = 0) {
    std::vector<std::string> args = {"adjust", In(), (dir / "out.bmp").string()};
    args.insert(args.end(), ops.begin(), ops.end());
    const auto run = testing::RunTool(args);
    EXPECT_EQ(run.status, expectStatus);
    Image out;
    if (expectStatus == 0) {
      EXPECT_TRUE(LoadEditorImage((dir / "out.bmp").string(), out));
    }
    return out;
  }
  Image With(void (*op)(Image&)) const {
    Image im = original;
    op(im);
    return im;
  }

  testing::TempDir dir;
  Image original;
};

Image Turned(const Image& src, int degrees) {
  Image out;
  RotateImage(src, degrees, out);
  return out;
}

Image Plus(Image im, int r, int g, int b) {
  AddRgb(im, r, g, b);
  return im;
}

TEST_F(AdjustTool, EveryDefinedStepMatchesItsPixelReference) {
  Image grey = With(ToGrey);
  const struct {
    std::vector<std::string> ops;
    Image expected;
  } cases[] = {
      {{"rotate-left"}, Turned(original, 90)},
      {{"rotate-right"}, Turned(original, -90)},
      {{"rotate-180"}, Turned(original, 180)},
      {{"flip-h"}, With(FlipHorizontal)},
      {{"flip-v"}, With(FlipVertical)},
      {{"grey"}, grey},
      {{"green"}, Plus(grey, 0, 20, 0)},
      {{"blue"}, Plus(grey, 0, 0, 20)},
      {{"sepia"}, Plus(grey, 35, 25, 0)},
      {{"sepia", "colour-reset"}, original},
      {{"colour-reset"}, original},
      {{"brighter"}, Plus(original, 5, 5, 5)},
      {{"darker", "darker"}, Plus(Plus(original, -5, -5, -5), -10, -10, -10)},
      {{"brighter", "brighter", "darker"}, Plus(original, 5, 5, 5)},
      {{"warmer"}, Plus(original, 4, 2, 0)},
      {{"brighter", "brighter", "cooler"},
       Plus(Plus(Plus(original, 5, 5, 5), 10, 10, 10), 10, 12, 14)},
      {{"softer", "sharper"}, original},
      {{"rotate-left", "grey", "undo", "undo"}, original},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const auto& op : c.ops) name += op + " ";
    EXPECT_TRUE(SamePixels(Run(c.ops), c.expected)) << name;
  }
}

TEST_F(AdjustTool, RefusesUnknownStepsAndUnreadableFilesWritingNothing) {
  Run({"brighter", "sparkle"}, 2);
  EXPECT_FALSE(fs::exists(dir / "out.bmp"));
  testing::WriteFileBytes(dir / "in.bmp", {'B', 'M', 1});
  Run({"grey"}, 2);
  EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

TEST_F(AdjustTool, JpegOutputKeepsTheCaptureDateAndTakesTheDateStamp) {
  REQUIRE_SHARED_PHOTOS();
#ifndef BRIMVALE_TOOL_DRAWS_TEXT
  GTEST_SKIP() << "this build's tool draws no text (built without Qt)";
#endif
  const std::string in = (testing::SharedPhotosDir() / "real" / "35-empty.jpg").string();
  const std::string out = (dir / "out.jpg").string();
  const auto run = testing::RunTool({"adjust", in, out, "rotate-right", "date"});
  ASSERT_EQ(run.status, 0);
  TExif exif;
  ASSERT_TRUE(exif.LoadExif(out));
  EXPECT_EQ(exif.DateTimeOriginal, "2005:07:19 18:25:29");
  Image turned, plain;
  ASSERT_TRUE(DecodeJpegFile(out, 0, 0, turned));
  EXPECT_EQ(turned.width, 1626);
  ASSERT_EQ(testing::RunTool({"adjust", in, out, "rotate-right"}).status, 0);
  ASSERT_TRUE(DecodeJpegFile(out, 0, 0, plain));
  // The stamp darkens the bottom-right corner only.
  long diffCorner = 0, diffTop = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 3 * 300; ++x) {
      diffCorner += std::abs(turned.Row(turned.height - 1 - y)[turned.Stride() - 1 - x] -
                             plain.Row(plain.height - 1 - y)[plain.Stride() - 1 - x]);
      diffTop += std::abs(turned.Row(y)[x] - plain.Row(y)[x]);
    }
  EXPECT_GT(diffCorner, 100000);
  EXPECT_EQ(diffTop, 0);
}

}  // namespace
}  // namespace brimvale
