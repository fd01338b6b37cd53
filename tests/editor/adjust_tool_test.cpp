/*
 * Runs the tool's adjust command on files in a temporary directory and compares what it writes
 * with pixels computed in the test by the imaging functions. AdjustTool mostly uses a small BMP,
 * where results must match exactly; AdjustJpeg uses generated JPEGs to check turns, saving through
 * links and kept originals. Both fixtures skip their tests when the tool was not built. The
 * expected exit status is 0 for success, 2 for an unknown step or unreadable input and 1 for a
 * save that is refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "client/editor/adjustments.h"
#include "client/editor/jpeg_encoding.h"
#include "client/editor/photo_file.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/orient_image.h"
#include "client/metadata/exif.h"
#include "editor/editor_fixture.h"
#include "editor/jpeg_planes.h"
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
    // Unequal sides expose a turn that fails to swap width and height, and the odd width gives
    // rows of 39 bytes, which are not a multiple of four as BMP rows must be.
    original = testing::NumberedImage(13, 7);
    ASSERT_TRUE(SaveEditorImage(In(), original, {}));
  }
  std::string In() const { return (dir / "in.bmp").string(); }
  // Puts the steps after the input and output paths and loads the result only when success is
  // expected; otherwise the returned image is empty. Calls within one test share the same output
  // file.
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
  // Works on a copy, so the original stays intact as the reference for later cases. Only
  // operations without further arguments fit the pointer; colour shifts go through Plus.
  Image With(void (*op)(Image&)) const {
    Image im = original;
    op(im);
    return im;
  }

  testing::TempDir dir;
  Image original;
};

// Positive degrees turn counterclockwise: the table pairs 90 with rotate-left and -90 with
// rotate-right.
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
  // Brightness works in levels: a second darker takes 10 from the already darkened pixels, while
  // brighter, brighter, darker returns to the image after one brighter. After two brighter steps,
  // cooler adds 10, 12, 14, which is the second level's 10 plus 0, 2, 4. The tints are added to
  // the grey image, yet colour-reset must bring the original colours back exactly.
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
  // The valid first step must not leave a partial result behind when a later one is unknown.
  Run({"brighter", "sparkle"}, 2);
  EXPECT_FALSE(fs::exists(dir / "out.bmp"));
  // Three bytes that begin like a BMP but end before its header is complete.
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
  // The same encode without the stamp (a turn alone would be written without decoding).
  ASSERT_EQ(testing::RunTool({"adjust", in, out, "rotate-right", "brighter", "darker"}).status, 0);
  ASSERT_TRUE(DecodeJpegFile(out, 0, 0, plain));
  // The stamp darkens the bottom-right corner only.
  long diffCorner = 0, diffTop = 0;
  // Both sums cover 100 rows of 300 pixels at three bytes each. The corner sum counts back from
  // the end of the last row, the top sum forward from the start of the first.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 3 * 300; ++x) {
      diffCorner += std::abs(turned.Row(turned.height - 1 - y)[turned.Stride() - 1 - x] -
                             plain.Row(plain.height - 1 - y)[plain.Stride() - 1 - x]);
      diffTop += std::abs(turned.Row(y)[x] - plain.Row(y)[x]);
    }
  // The corner holds 90,000 samples, so the bound asks for an average change of more than one
  // level. The top can be compared exactly because both files hold the same pixels there and take
  // the same encoding route.
  EXPECT_GT(diffCorner, 100000);
  EXPECT_EQ(diffTop, 0);
}

// GIF is read and PNG written by the Qt module, which the tool loads for them.
TEST_F(AdjustTool, GifInAndPngOutGoThroughQt) {
#ifndef BRIMVALE_TOOL_DRAWS_TEXT
  GTEST_SKIP() << "this build's tool has no Qt module";
#endif
  // One red pixel.
  const std::string gif("GIF89a\1\0\1\0\x80\0\0\xff\0\0\0\0\xff,\0\0\0\0\1\0\1\0\0\2\2\x44\1\0;",
                        35);
  // The string was built with an explicit length because it contains NUL bytes, so all 35 bytes
  // reach the file.
  testing::WriteFileBytes(dir / "red.gif", std::vector<unsigned char>(gif.begin(), gif.end()));
  const std::string bmp = (dir / "red.bmp").string(), png = (dir / "out.png").string();
  ASSERT_EQ(testing::RunTool({"adjust", (dir / "red.gif").string(), bmp, "brighter"}).status, 0);
  Image red;
  ASSERT_TRUE(LoadEditorImage(bmp, red));
  // Brighter adds 5 to each channel: red is already at 255 and stays there, while green and blue
  // go from 0 to 5.
  ASSERT_EQ(red.pixels, (std::vector<std::uint8_t>{255, 5, 5}));

  ASSERT_EQ(testing::RunTool({"adjust", In(), png, "grey"}).status, 0);
  Image written;
  ASSERT_TRUE(LoadEditorImage(png, written));
  EXPECT_TRUE(SamePixels(written, With(ToGrey)));
}

class AdjustJpeg : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  }
  // Writes a pattern photo at quality 80 with 4:2:0 chroma. The turn test relies on both: it
  // expects quality 80 in the output and treats 16 pixels as a whole block.
  fs::path Jpeg(const std::string& name, int w, int h) {
    std::string bytes;
    EXPECT_TRUE(EncodeJpeg(testing::PatternImage(w, h), {80, ChromaSubsampling::k420}, bytes));
    testing::WriteFileBytes(dir / name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return dir / name;
  }
  static Image Decoded(const fs::path& file) {
    Image im;
    EXPECT_TRUE(DecodeJpegFile(file.string(), 0, 0, im));
    return im;
  }
  testing::TempDir dir;
};

// Turns alone are written by moving coefficients: the planes are the original's turned (within
// the inverse DCT's rounding) at the original's quality; sides that are not whole blocks are
// encoded, never trimmed.
TEST_F(AdjustJpeg, TurnsAloneAreLosslessAndUnevenSidesAreNotTrimmed) {
  struct Case {
    int w, h;
    std::vector<std::string> ops;
    int orientation;
  };
  // The orientation is the EXIF value with the same effect as the steps: 6 for a quarter turn to
  // the right, 5 for a mirror followed by a quarter turn to the left.
  for (const Case& c :
       {Case{64, 32, {"rotate-right"}, 6}, Case{64, 32, {"flip-h", "rotate-left"}, 5},
        Case{60, 36, {"rotate-right"}, 6}}) {
    SCOPED_TRACE(c.w);
    const fs::path in = Jpeg("in.jpg", c.w, c.h), out = dir / "out.jpg";
    std::vector<std::string> args = {"adjust", in.string(), out.string()};
    args.insert(args.end(), c.ops.begin(), c.ops.end());
    ASSERT_EQ(testing::RunTool(args).status, 0);
    // With 4:2:0 chroma a coded unit covers 16 by 16 pixels, so 64x32 can be turned by moving
    // coefficients, while 60x36 leaves partial units. Testing the width is enough, since in these
    // cases the height is a multiple of 16 exactly when the width is.
    if (c.w % 16 == 0) {
      EXPECT_LE(testing::WorstPlaneDifference(testing::DecodePlanes(out), testing::DecodePlanes(in),
                                              c.orientation),
                1);
    } else {
      Image expected;
      OrientImage(Decoded(in), c.orientation, expected);
      const Image got = Decoded(out);
      // Shows that nothing was trimmed: cutting 60x36 to whole units would leave 48x32 before the
      // turn. It also keeps the loop below from reading past the end of the expected pixels.
      ASSERT_EQ(got.width, expected.width);
      ASSERT_EQ(got.height, expected.height);
      int worst = 0;
      for (std::size_t i = 0; i < got.pixels.size(); ++i)
        worst = std::max(worst, std::abs(got.pixels[i] - expected.pixels[i]));
      EXPECT_LE(worst, 40) << "encoded at the photo's quality, nothing trimmed";
    }
    EXPECT_EQ(ReadJpegEncoding(out.string())->quality, 80);
  }
}

// The reproduction: saving in place through a link writes the photo; the link stays a link.
TEST_F(AdjustJpeg, InPlaceThroughALinkWritesThePhoto) {
  fs::create_directory(dir / "link");
  const fs::path real = Jpeg("real.jpg", 64, 32);
  // A relative target is resolved from the link's own directory, so "../real.jpg" names the photo
  // one level up, not a path relative to where the tool runs.
  fs::create_symlink("../real.jpg", dir / "link" / "alias.jpg");
  const auto before = testing::ReadFileBytes(real);
  const std::string alias = (dir / "link" / "alias.jpg").string();
  ASSERT_EQ(testing::RunTool({"adjust", alias, alias, "brighter"}).status, 0);
  // Replacing the file at the alias path would turn the link into a regular file and leave the
  // photo unchanged; these two checks catch either result.
  EXPECT_TRUE(fs::is_symlink(alias));
  EXPECT_NE(testing::ReadFileBytes(real), before);
}

// --keep-original: the first original is kept and never replaced; a refused save makes none.
TEST_F(AdjustJpeg, KeepOriginalKeepsTheFirstOriginalOnly) {
  const fs::path photo = Jpeg("keep.jpg", 64, 32);
  const auto original = testing::ReadFileBytes(photo);
  const std::string p = photo.string();
  ASSERT_EQ(testing::RunTool({"adjust", p, p, "brighter", "--keep-original"}).status, 0);
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "keep_bak.jpg"), original);
  // By now the photo is already brightened, so backing it up again would overwrite the only copy
  // of the untouched bytes.
  ASSERT_EQ(testing::RunTool({"adjust", p, p, "rotate-right", "--keep-original"}).status, 0);
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "keep_bak.jpg"), original);

  const fs::path locked = Jpeg("locked.jpg", 64, 32);
  fs::permissions(locked, fs::perms(0444));
  EXPECT_EQ(
      testing::RunTool({"adjust", locked.string(), locked.string(), "brighter", "--keep-original"})
          .status,
      1);
  // Checks the file and not the directory, because ORIGIN already exists from the first photo's
  // backup.
  EXPECT_FALSE(fs::exists(dir / "ORIGIN" / "locked_bak.jpg"));
}

}  // namespace
}  // namespace brimvale
