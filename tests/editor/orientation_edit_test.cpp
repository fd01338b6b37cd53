// The editor and photos with an EXIF orientation: a photo opens upright and is saved as
// upright pixels whose EXIF block no longer turns them (nor shows a stale thumbnail), keeping
// the capture date and the colour profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "client/editor/editor_session.h"
#include "client/editor/editor_workflow.h"
#include "client/editor/photo_file.h"
#include "client/editor/upright_metadata.h"
#include "client/imaging/jpeg_codec.h"
#include "client/metadata/exif.h"
#include "editor/editor_fixture.h"
#include "editor/jpeg_planes.h"
#include "library/image_fixture.h"
#include "support/run_tool.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::ShowsMarkUpright;

// The stored pixels of a file, not turned.
Image StoredPixels(const fs::path& file) {
  Image out;
  EXPECT_TRUE(DecodeJpegFile(file.string(), 0, 0, out));
  return out;
}

TEST(OrientedEditing, OpensUprightAndSavesUprightForEveryOrientation) {
  testing::TempDir dir;
  for (int o = 1; o <= 8; ++o) {
    const fs::path file = dir / ("o" + std::to_string(o) + ".jpg");
    testing::WriteMarkedJpeg(file, 48, 30, o);
    EditorSession session;
    ASSERT_TRUE(session.Open(file.string()));
    EXPECT_EQ(session.Photo().width, 48) << o;
    EXPECT_EQ(session.Photo().height, 30) << o;
    EXPECT_TRUE(ShowsMarkUpright(session.Photo())) << "opened, orientation " << o;

    const KeptMetadata kept = ReadKeptMetadata(file.string());
    ASSERT_TRUE(
        SaveEditorImage(file.string(), session.Photo(), UprightSegments(kept, session.Photo())));
    const Image stored = StoredPixels(file);
    EXPECT_EQ(stored.width, 48) << o;
    EXPECT_TRUE(ShowsMarkUpright(stored)) << "saved pixels, orientation " << o;
    EXPECT_EQ(ReadPhotoOrientation(file.string()), 1) << o;
    EditorSession again;  // opening the saved file turns nothing twice
    ASSERT_TRUE(again.Open(file.string()));
    EXPECT_TRUE(ShowsMarkUpright(again.Photo())) << o;
  }
}

TEST(OrientedEditing, TheWorkflowsSaveWritesUprightPixelsAndOrientationOne) {
  testing::TempDir dir;
  testing::WriteMarkedJpeg(dir / "a.jpg", 40, 24, 8);
  testing::PhotoFolder folder;
  folder.Add(dir / "a.jpg");
  EditorSession session;
  testing::ScriptedAsker asker;
  EditorWorkflow flow(session, asker);
  flow.SetPhotos(&folder.list);
  flow.EnterEditor(0);
  ASSERT_TRUE(ShowsMarkUpright(session.Photo()));
  session.Brighter();
  session.Darker();  // back to the opened pixels, but modified
  session.EditorModified = true;
  asker.answers.push_back(kResultOk);
  ASSERT_EQ(flow.SaveEdits(false), SaveOutcome::kSaved);
  EXPECT_EQ(ReadPhotoOrientation((dir / "a.jpg").string()), 1);
  EXPECT_TRUE(ShowsMarkUpright(StoredPixels(dir / "a.jpg")));
  EXPECT_TRUE(fs::exists(dir / "ORIGIN" / "a_bak.jpg"));
  EXPECT_EQ(ReadPhotoOrientation((dir / "ORIGIN" / "a_bak.jpg").string()), 8) << "the backup";
}

// The bytes of the APP1 "Exif" segment of a file.
std::string ExifOf(const fs::path& file) { return ReadKeptMetadata(file.string()).exif; }

bool HoldsAnEmbeddedJpeg(const std::string& segment) {
  static const std::string soi("\xFF\xD8\xFF", 3);
  return segment.find(soi) != std::string::npos;
}

TEST(OrientedEditing, AdjustRotateRightOfACameraPortrait) {
  REQUIRE_SHARED_PHOTOS();
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  testing::TempDir dir;
  const fs::path in = testing::SharedPhotosDir() / "real" / "canon_hdr_NO.jpg";
  ASSERT_TRUE(HoldsAnEmbeddedJpeg(ExifOf(in))) << "the camera's IFD1 thumbnail";
  const fs::path out = dir / "out.jpg";
  const auto run = testing::RunTool({"adjust", in.string(), out.string(), "rotate-right"});
  ASSERT_EQ(run.status, 0) << run.out;
  // Stored 2048 x 1536 with Orientation 6 is shown 1536 x 2048; turned once more clockwise it
  // is 2048 x 1536 again, now as upright pixels.
  const Image saved = StoredPixels(out);
  EXPECT_EQ(saved.width, 2048);
  EXPECT_EQ(saved.height, 1536);
  EXPECT_EQ(ReadPhotoOrientation(out.string()), 1);
  TExif exif;
  ASSERT_TRUE(exif.LoadExif(out.string()));
  EXPECT_EQ(exif.DateTimeOriginal, "2015:02:09 22:47:44");
  EXPECT_FALSE(HoldsAnEmbeddedJpeg(ExifOf(out))) << "no stale embedded thumbnail";
  // The saved picture is the shown one turned a quarter clockwise: the stored photo turned
  // by half a turn, its coefficients moved.
  EXPECT_LE(testing::WorstPlaneDifference(testing::DecodePlanes(out), testing::DecodePlanes(in), 3),
            1);
}

TEST(OrientedEditing, AColourProfileIsKept) {
  REQUIRE_SHARED_PHOTOS();
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  testing::TempDir dir;
  const fs::path in = testing::SharedPhotosDir() / "real" / "landscape_6.jpg";
  const fs::path out = dir / "out.jpg";
  ASSERT_EQ(testing::RunTool({"adjust", in.string(), out.string(), "brighter"}).status, 0);
  const KeptMetadata before = ReadKeptMetadata(in.string()), after = ReadKeptMetadata(out.string());
  ASSERT_EQ(before.icc.size(), 1u);
  EXPECT_EQ(after.icc, before.icc);
  EXPECT_EQ(ReadPhotoOrientation(out.string()), 1);
  const Image saved = StoredPixels(out);
  EXPECT_EQ(saved.width, 600);  // stored 450 x 600, shown (and now saved) 600 x 450
  EXPECT_EQ(saved.height, 450);
}

}  // namespace
}  // namespace brimvale
