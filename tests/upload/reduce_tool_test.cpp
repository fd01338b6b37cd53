// brimvale-tool reduce.
#include <gtest/gtest.h>

#include "client/imaging/jpeg_codec.h"
#include "library/image_fixture.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

// Runs the reduce command on a 3000 x 2000 JPEG and checks its exit status, the path it prints and
// the copy's size: 67 percent gives 2010 x 1340. A percentage that is no number, a zero and an
// absent photo must each end in a nonzero status.
TEST(ReduceTool, WritesTheCopyAndPrintsItsPath) {
  if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  WriteTestJpeg(dir / "IMG_0001.JPG", 3000, 2000, /*exif=*/true);
  ToolRun run = RunTool({"reduce", (dir / "IMG_0001.JPG").string(), "67"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, (dir / "IMG_0001_R.JPG").string() + "\n");
  JpegDecoder dec;
  ASSERT_EQ(dec.Open((dir / "IMG_0001_R.JPG").string()), JpegOpenStatus::kOk);
  EXPECT_EQ(dec.Width(), 2010);
  EXPECT_EQ(dec.Height(), 1340);

  EXPECT_NE(RunTool({"reduce", (dir / "IMG_0001.JPG").string(), "sixty"}).status, 0);
  EXPECT_NE(RunTool({"reduce", (dir / "IMG_0001.JPG").string(), "0"}).status, 0);
  EXPECT_NE(RunTool({"reduce", (dir / "absent.jpg").string(), "50"}).status, 0);
}

}  // namespace
}  // namespace brimvale
