// Photos that are not JPEGs are opened like any photo and never written over; a JPEG in a
// wide-gamut colour space is edited in sRGB and keeps its own profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/editor/edit_save_target.h"
#include "client/editor/editor_workflow.h"
#include "client/imaging/colour_space.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/jpeg_icc.h"
#include "client/library/upright_picture.h"
#include "editor/editor_fixture.h"
#include "fixtures/photo_fixtures.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::Gamut;

class OtherKinds : public ::testing::Test {
 protected:
  testing::TempDir dir;
  const Image reference = testing::QuadrantPicture(64, 48);
};

TEST_F(OtherKinds, TheEditOfANonJpegGoesBesideItNumberedWhenTaken) {
  ASSERT_TRUE(testing::WriteHeif((dir / "IMG_1.HEIC").string(), reference, {}));
  ASSERT_TRUE(testing::WritePngWithProfile((dir / "pic.png").string(), reference, Gamut::kSrgb));
  ASSERT_TRUE(SaveJpegFile((dir / "real.png").string(), reference, 90));  // a JPEG named .png
  const std::string folder = dir.path().string() + "/";
  EditSaveTarget t = EditSaveTargetFor(folder, "IMG_1.HEIC");
  EXPECT_TRUE(t.beside);
  EXPECT_EQ(t.path, folder + "IMG_1.jpg");
  testing::WriteFileBytes(dir / "IMG_1.jpg", {1});
  EXPECT_EQ(EditSaveTargetFor(folder, "IMG_1.HEIC").path, folder + "IMG_1 (2).jpg");
  testing::WriteFileBytes(dir / "IMG_1 (2).jpg", {1});
  EXPECT_EQ(EditSaveTargetFor(folder, "IMG_1.HEIC").path, folder + "IMG_1 (3).jpg");
  EXPECT_EQ(EditSaveTargetFor(folder, "pic.png").path, folder + "pic.jpg");
  t = EditSaveTargetFor(folder, "real.png");  // the bytes decide: written over
  EXPECT_FALSE(t.beside);
  EXPECT_EQ(t.path, folder + "real.png");
}

TEST_F(OtherKinds, SavingAnEditedHeicLeavesItAndTellsWhereTheEditWent) {
  // Stored sideways with a rotation box: the editor shows it upright.
  ASSERT_TRUE(testing::WriteHeif((dir / "IMG_2.heic").string(), reference,
                                 {.orientation = 6, .gamut = Gamut::kDisplayP3}));
  const auto before = testing::ReadFileBytes(dir / "IMG_2.heic");
  testing::PhotoFolder folder;
  folder.Add(dir / "IMG_2.heic");
  EditorSession session;
  testing::ScriptedAsker asker;
  EditorWorkflow flow{session, asker};
  flow.SetPhotos(&folder.list);
  std::vector<std::string> added;
  flow.onFileAdded = [&](const std::string& path) { added.push_back(path); };
  flow.EnterEditor(0);
  ASSERT_EQ(session.Photo().width, 48);
  ASSERT_EQ(session.Photo().height, 64);
  session.Rotate(90);
  session.EditorModified = true;
  ASSERT_EQ(flow.SaveEdits(false), SaveOutcome::kSaved);

  EXPECT_EQ(testing::ReadFileBytes(dir / "IMG_2.heic"), before);
  EXPECT_FALSE(fs::exists(dir / "ORIGIN"));  // nothing was replaced, nothing to back up
  const std::string saved = (dir / "IMG_2.jpg").string();
  EXPECT_EQ(added, std::vector<std::string>{saved});
  ASSERT_EQ(asker.asked.size(), 2u);  // the save question, then where it went
  EXPECT_EQ(asker.asked[1].icon, MessageIcon::Information);
  EXPECT_NE(asker.asked[1].text.find("IMG_2.jpg"), std::string::npos);
  Image written;
  ASSERT_TRUE(DecodeJpegFile(saved, 0, 0, written));
  // Turned back to the stored shape by the edit, in sRGB (the P3 numbers converted).
  EXPECT_EQ(written.width, 64);
  EXPECT_EQ(written.height, 48);
  EXPECT_LT(testing::MeanDifference(written, reference), 4.0);
}

TEST_F(OtherKinds, AnAdobeRgbJpegIsEditedInSrgbAndKeepsItsProfile) {
  // Turns alone keep the coefficients; any other edit encodes the sRGB picture, which must go
  // back into the photo's own colours.
  struct Case {
    const char* name;
    void (*edit)(EditorSession&);
    bool lossless;
  };
  const Case cases[] = {
      {"turned round and back",
       [](EditorSession& s) {
         s.Rotate(180);
         s.Rotate(180);
       },
       true},
      {"brightened", [](EditorSession& s) { s.Brighter(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / "adobe.jpg").string();
    ASSERT_TRUE(testing::WriteJpegWithProfile(path, reference, Gamut::kAdobeRgb));
    const auto original = testing::ReadFileBytes(path);
    std::vector<std::uint8_t> ownIcc;
    ASSERT_TRUE(ReadJpegIccProfile(original.data(), original.size(), ownIcc));
    Image originalPixels;
    ASSERT_TRUE(DecodeJpegFile(path, 0, 0, originalPixels));
    testing::PhotoFolder folder;
    folder.Add(dir / "adobe.jpg");
    EditorSession session;
    testing::ScriptedAsker asker;
    EditorWorkflow flow{session, asker};
    flow.SetPhotos(&folder.list);
    flow.EnterEditor(0);
    EXPECT_LT(testing::MeanDifference(session.Photo(), reference), 3.0);  // true colours shown
    c.edit(session);
    const Image shown = session.Photo();  // the sRGB picture the save writes
    session.EditorModified = true;
    ASSERT_EQ(flow.SaveEdits(false), SaveOutcome::kSaved);

    const auto bytes = testing::ReadFileBytes(path);
    ColourSpace kept;
    ASSERT_TRUE(ReadJpegIccProfile(bytes.data(), bytes.size(), kept.icc));
    EXPECT_EQ(kept.icc, ownIcc);
    Image stored;
    ASSERT_TRUE(DecodeJpegFile(path, 0, 0, stored));
    if (c.lossless) {
      EXPECT_EQ(stored.pixels, originalPixels.pixels);
    }
    // The numbers stored are Adobe RGB's again, not sRGB's under an Adobe RGB label.
    EXPECT_LT(testing::MeanDifference(stored, testing::InGamut(shown, Gamut::kAdobeRgb)), 4.0);
    EXPECT_GT(testing::MeanDifference(stored, shown), 5.0);
  }
}

}  // namespace
}  // namespace brimvale
