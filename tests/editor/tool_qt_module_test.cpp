#include <gtest/gtest.h>

#include <filesystem>

#include "client/editor/photo_file.h"
#include "editor/editor_fixture.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

// Qt and what it brings take most of the tool's start: only the editor's module may load it.
TEST(ToolQtModule, TheToolLoadsNoQtLibrary) {
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  // The dynamic loader lists every library the program needs, its libraries' included.
  const auto run = testing::RunTool({"--help"}, {}, {"LD_TRACE_LOADED_OBJECTS=1"});
  ASSERT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Qt"), std::string::npos) << run.out;
}

#if defined(BRIMVALE_TOOL_QT_MODULE) && defined(BRIMVALE_MISMATCHED_QT_MODULE)
// A copy of the tool in PREFIX/bin, with or without a module where it looks for one.
TEST(ToolQtModule, TheToolFindsItsModuleAndTellsWhyOneCannotBeUsed) {
  testing::TempDir dir;
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "lib" / "brimvale");
  const fs::path tool = dir / "bin" / "brimvale-tool";
  fs::copy_file(testing::ToolPath(), tool);
  const std::string in = (dir / "in.bmp").string(), out = (dir / "out.bmp").string();
  ASSERT_TRUE(SaveEditorImage(in, testing::NumberedImage(40, 20), {}));
  const fs::path installed = dir / "lib" / "brimvale" / "brimvale-tool-qt.so";
  const fs::path beside = dir / "bin" / "brimvale-tool-qt.so";

  // No module: what needs no Qt still runs; text is refused as by a build without Qt.
  EXPECT_EQ(testing::RunToolAt(tool, {"adjust", in, out, "brighter"}).status, 0);
  auto run = testing::RunToolAt(tool, {"adjust", in, out, "caption:가나"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("this build cannot draw text (built without Qt)"), std::string::npos)
      << run.err;

  // A file that is no library: its path and the loader's reason.
  testing::WriteFileBytes(beside, {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  run = testing::RunToolAt(tool, {"adjust", in, out, "caption:가나"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot load " + beside.string() + ": "), std::string::npos) << run.err;

  // The installed place comes first: another build's module there is refused.
  fs::copy_file(BRIMVALE_MISMATCHED_QT_MODULE, installed);
  run = testing::RunToolAt(tool, {"adjust", in, out, "caption:가나"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(installed.string() + " belongs to another build"), std::string::npos)
      << run.err;

  // The tool's own module, installed: the stamp is drawn.
  fs::copy_file(BRIMVALE_TOOL_QT_MODULE, installed, fs::copy_options::overwrite_existing);
  run = testing::RunToolAt(tool, {"adjust", in, out, "caption:가나"});
  EXPECT_EQ(run.status, 0) << run.err;
}
#endif

}  // namespace
}  // namespace brimvale
