#include "client/editor/editor_workflow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/editor/photo_file.h"
#include "client/imaging/jpeg_codec.h"
#include "common/atomic_file.h"
#include "editor/editor_fixture.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

class Workflow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}) {
      ASSERT_TRUE(SaveJpegFile((dir / name).string(), testing::NumberedImage(24, 16), 90));
      folder.Add(dir / name);
    }
    flow.SetPhotos(&folder.list);
    flow.remakeThumbnail = [this](PhotoItem&) { ++remade; };
  }
  Image Decoded(const char* name) {
    Image im;
    EXPECT_TRUE(DecodeJpegFile((dir / name).string(), 0, 0, im));
    return im;
  }

  testing::TempDir dir;
  testing::PhotoFolder folder;
  EditorSession session;
  testing::ScriptedAsker asker;
  EditorWorkflow flow{session, asker};
  int remade = 0;
};

TEST_F(Workflow, StepsStopAtTheEndsOfTheFolder) {
  flow.EnterEditor(0);
  EXPECT_FALSE(flow.StepPrevious());
  EXPECT_TRUE(flow.StepNext());
  EXPECT_TRUE(flow.StepNext());
  EXPECT_FALSE(flow.StepNext());
  EXPECT_EQ(flow.EditorIndex, 2);
  EXPECT_FALSE(flow.StepToPhoto(-1, /*cellHasPicture=*/false));
  EXPECT_TRUE(asker.asked.empty());  // nothing was edited, nothing asked
  flow.EditorBusy = true;
  EXPECT_FALSE(flow.StepToPhoto(-1));
}

// With a runner the photo is read elsewhere and taken when handed back: the steps and the save
// wait for it, and only the newest read is shown.
TEST_F(Workflow, APhotoReadElsewhereIsTakenWhenHandedBack) {
  std::vector<std::pair<std::function<DecodedPhoto()>, std::function<void(DecodedPhoto)>>> reads;
  flow.runDecode = [&reads](auto decode, auto done) { reads.emplace_back(decode, done); };
  std::vector<bool> busy;
  flow.onDecoding = [&busy](bool b) { busy.push_back(b); };
  int opened = 0;
  flow.onOpened = [&opened] { ++opened; };
  auto handBack = [&reads](std::size_t k) { reads[k].second(reads[k].first()); };

  flow.EnterEditor(1);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_TRUE(flow.Decoding());
  EXPECT_TRUE(session.Photo().Empty());
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(flow.StepNext());  // the strip and the buttons wait for the photo
  session.EditorModified = true;
  EXPECT_EQ(flow.SaveEdits(false), SaveOutcome::kNothingToSave);
  session.EditorModified = false;
  handBack(0);
  EXPECT_FALSE(flow.Decoding());
  EXPECT_TRUE(testing::SamePixels(session.Photo(), Decoded("IMG_0002.JPG")));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));

  // A read overtaken by a later one is dropped when it comes back.
  ASSERT_TRUE(flow.StepNext());
  flow.EnterEditor(0);
  ASSERT_EQ(reads.size(), 3u);
  handBack(1);
  EXPECT_TRUE(flow.Decoding());
  EXPECT_EQ(opened, 1);
  handBack(2);
  EXPECT_EQ(flow.EditorIndex, 0);
  EXPECT_TRUE(testing::SamePixels(session.Photo(), Decoded("IMG_0001.JPG")));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(busy, (std::vector<bool>{true, false, true, true, false}));
}

TEST_F(Workflow, CancelOnSteppingDiscardsTheTurn) {
  flow.EnterEditor(0);
  session.Rotate(90);
  asker.answers = {kResultCancel};
  ASSERT_TRUE(flow.StepNext());
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_EQ(asker.asked[0].caption, "브림베일 사진편집");
  EXPECT_EQ(asker.asked[0].text, "편집내용을 저장하시겠습니까?");
  EXPECT_EQ(Decoded("IMG_0001.JPG").width, 24);
  EXPECT_FALSE(fs::exists(dir / "ORIGIN"));
  EXPECT_EQ(remade, 0);
}

TEST_F(Workflow, SavingMakesTheBackupAndRemakesTheThumbnail) {
  const auto original = testing::ReadFileBytes(dir / "IMG_0001.JPG");
  flow.EnterEditor(0);
  folder.list[0]->ThumbReady = 1;
  session.Rotate(90);
  ASSERT_EQ(flow.SaveEdits(true), SaveOutcome::kSaved);
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "IMG_0001_bak.JPG"), original);
  EXPECT_EQ(Decoded("IMG_0001.JPG").width, 16);
  EXPECT_EQ(folder.list[0]->ThumbReady.load(), 0);
  EXPECT_EQ(remade, 1);
  EXPECT_FALSE(session.EditorModified);
  EXPECT_EQ(session.History().Count(), 0);  // reopened afresh
  // The first original is kept: a second save leaves the backup as it was.
  session.FlipH();
  ASSERT_EQ(flow.SaveEdits(true), SaveOutcome::kSaved);
  EXPECT_EQ(testing::ReadFileBytes(dir / "ORIGIN" / "IMG_0001_bak.JPG"), original);
}

TEST_F(Workflow, NoBackupWhenTheBoxIsClearOrOnNt6) {
  for (int variant = 0; variant < 2; ++variant) {
    flow.KeepOriginal = variant == 0 ? false : true;
    flow.IsNt6 = variant == 1;
    flow.EnterEditor(variant);
    session.FlipV();
    ASSERT_EQ(flow.SaveEdits(false), SaveOutcome::kSaved);
  }
  EXPECT_FALSE(fs::exists(dir / "ORIGIN"));
}

TEST_F(Workflow, CancelledSaveKeepsTheImageButDropsTextAndSignature) {
  flow.EnterEditor(1);
  session.Rotate(-90);
  flow.InsertCaption("안녕", FontSpec{}, Rgb{}, 20);
  session.AttachSignature(testing::SolidImage(2, 2, 1, 2, 3));
  asker.answers = {kResultCancel};
  EXPECT_EQ(flow.SaveEdits(true), SaveOutcome::kDeclined);
  EXPECT_TRUE(session.Objects().empty());
  EXPECT_EQ(session.LayerCount(), 1);
  EXPECT_EQ(session.Photo().width, 16);
  EXPECT_TRUE(session.EditorModified);
}

// A save that cannot be written (the photo's folder has become a plain file, which holds for
// the super-user too) stops the step, and the photo stays open exactly as it was: the burn-in
// went into a copy, so the caption, the signature layer and the history are all still there.
TEST_F(Workflow, AFailedSaveStopsTheStepAndKeepsEveryEdit) {
  const fs::path card = dir / "card";
  fs::create_directory(card);
  testing::PhotoFolder photos;
  for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"}) {
    fs::copy_file(dir / name, card / name);
    photos.Add(card / name);
  }
  flow.SetPhotos(&photos.list);
  std::vector<std::string> errors;
  flow.onError = [&](const std::string& e) { errors.push_back(e); };
  flow.EnterEditor(0);
  photos.list[0]->ThumbReady = 1;
  session.Rotate(90);
  ASSERT_TRUE(flow.InsertCaption("안녕", FontSpec{}, Rgb{}, 20));
  session.AttachSignature(testing::SolidImage(2, 2, 1, 2, 3));
  const Image turned = session.Photo();

  fs::rename(card, dir / "card-away");
  testing::WriteFileBytes(card, {0});
  asker.answers = {kResultOk};
  EXPECT_FALSE(flow.StepNext());
  EXPECT_EQ(flow.EditorIndex, 0);
  EXPECT_TRUE(session.EditorModified);
  EXPECT_TRUE(testing::SamePixels(session.Photo(), turned));
  EXPECT_EQ(session.Objects().size(), 1u);
  EXPECT_EQ(session.LayerCount(), 2);
  EXPECT_EQ(session.History().Count(), 1);
  EXPECT_EQ(photos.list[0]->ThumbReady.load(), 1);
  EXPECT_EQ(remade, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(card.string()), std::string::npos) << errors[0];

  // With the folder back the same edits are written, and only then the step goes on.
  fs::remove(card);
  fs::rename(dir / "card-away", card);
  asker.answers = {kResultOk};
  EXPECT_TRUE(flow.StepNext());
  EXPECT_EQ(flow.EditorIndex, 1);
  Image saved;
  ASSERT_TRUE(DecodeJpegFile((card / "IMG_0001.JPG").string(), 0, 0, saved));
  EXPECT_EQ(saved.width, 16);
  EXPECT_EQ(remade, 1);
}

// A batch wrote a photo: the open one is reloaded unless it holds unsaved edits.
TEST_F(Workflow, APhotoRewrittenByABatchIsReloadedOnlyWithoutUnsavedEdits) {
  flow.EnterEditor(1);
  EXPECT_EQ(flow.PhotoRewritten(*folder.list[0]), RewrittenPhoto::kNotOpen);
  ASSERT_TRUE(
      SaveJpegFile((dir / "IMG_0002.JPG").string(), testing::SolidImage(24, 16, 9, 9, 9), 90));
  EXPECT_EQ(flow.PhotoRewritten(*folder.list[1]), RewrittenPhoto::kReloaded);
  EXPECT_TRUE(testing::SamePixels(session.Photo(), Decoded("IMG_0002.JPG")));
  session.FlipH();
  const Image edited = session.Photo();
  ASSERT_TRUE(SaveJpegFile((dir / "IMG_0002.JPG").string(), testing::NumberedImage(24, 16), 90));
  EXPECT_EQ(flow.PhotoRewritten(*folder.list[1]), RewrittenPhoto::kEditsWouldReplace);
  EXPECT_TRUE(testing::SamePixels(session.Photo(), edited));
  EXPECT_TRUE(session.EditorModified);
}

TEST_F(Workflow, ResetAsksThenReloadsTheFile) {
  flow.EnterEditor(0);
  session.Brighter();
  asker.answers = {kResultCancel};
  flow.ResetPhoto();
  EXPECT_EQ(session.BrightnessLevel, 5);
  flow.ResetPhoto();
  EXPECT_EQ(asker.asked.back().text, "사진을 초기화 하시겠습니까?");
  EXPECT_EQ(asker.asked.back().buttons, MessageButtons::OkCancelDefaultCancel);
  EXPECT_EQ(session.BrightnessLevel, 0);
  EXPECT_FALSE(session.EditorModified);
  EXPECT_TRUE(testing::SamePixels(session.Photo(), Decoded("IMG_0001.JPG")));
}

TEST_F(Workflow, DateFromExifIsRefusedWhenThePhotoHasNone) {
  flow.EnterEditor(0);
  EXPECT_FALSE(flow.InsertDate(true, "", FontSpec{}, Rgb{}, 20));
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_EQ(asker.asked[0].caption, "날짜넣기");
  EXPECT_EQ(asker.asked[0].text, "촬영일 정보가 존재하지 않습니다.");
  EXPECT_FALSE(session.EditorModified);
  ASSERT_TRUE(flow.InsertDate(false, "2024.05.06", FontSpec{}, Rgb{}, 20));
  ASSERT_EQ(session.Objects().size(), 1u);
  EXPECT_EQ(session.Objects()[0].text, "2024.05.06");
  EXPECT_EQ(session.Objects()[0].font.size, 24 / 40);
}

// The backup is kept whole or the save does not happen: every way it can fail stops the save
// with a message naming the photo and the cause, leaves the photo and the edits as they were,
// and leaves nothing in ORIGIN. A save that is refused or fails leaves no backup either.
TEST_F(Workflow, ASaveGoesOnOnlyWithItsBackupAndLeavesNoneWhenItFails) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> arrange;
    std::string cause;  // in the message; empty: the save is refused before any backup
    bool backupFails;
  };
  const auto faultOn = [](const char* part, int err) {
    return [part, err](const fs::path&) {
      SetWriteFaultHookForTests([part, err](const std::string& path) {
        return path.find(part) != std::string::npos ? err : 0;
      });
    };
  };
  const std::vector<Case> cases = {
      {"ORIGIN is a plain file",
       [](const fs::path& d) { testing::WriteFileBytes(d / "ORIGIN", {0}); },
       std::strerror(ENOTDIR), true},
      {"the disk fills while the backup is written", faultOn("ORIGIN", ENOSPC),
       std::string("디스크 공간이 부족합니다 (") + std::strerror(ENOSPC) + ")", true},
      {"the disk fills while the photo is written", faultOn("IMG_0001.JPG", ENOSPC),
       std::string("디스크 공간이 부족합니다 (") + std::strerror(ENOSPC) + ")", false},
      {"the photo is read-only",
       [](const fs::path& d) { fs::permissions(d / "IMG_0001.JPG", fs::perms(0444)); }, "읽기 전용",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir here;
    fs::copy_file(dir / "IMG_0001.JPG", here / "IMG_0001.JPG");
    testing::PhotoFolder photos;
    photos.Add(here / "IMG_0001.JPG");
    flow.SetPhotos(&photos.list);
    std::vector<std::string> errors;
    flow.onError = [&](const std::string& e) { errors.push_back(e); };
    flow.EnterEditor(0);
    session.Rotate(90);
    const Image turned = session.Photo();
    const auto before = testing::ReadFileBytes(here / "IMG_0001.JPG");
    c.arrange(here.path());
    asker.answers = {kResultOk};
    EXPECT_EQ(flow.SaveEdits(true), SaveOutcome::kFailed);
    SetWriteFaultHookForTests({});
    EXPECT_EQ(testing::ReadFileBytes(here / "IMG_0001.JPG"), before);
    EXPECT_TRUE(session.EditorModified);
    EXPECT_TRUE(testing::SamePixels(session.Photo(), turned));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((here / "IMG_0001.JPG").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.cause), std::string::npos) << errors[0];
    if (c.backupFails) {
      EXPECT_NE(errors[0].find("ORIGIN"), std::string::npos) << errors[0];
    }
    if (fs::is_directory(here / "ORIGIN")) {
      EXPECT_TRUE(fs::is_empty(here / "ORIGIN")) << "a backup or a fragment was left";
    }
  }
}

TEST_F(Workflow, ASaveShowsTheFileAsItNowIs) {
  flow.EnterEditor(0);
  folder.list[0]->FileSize = 1;
  session.Brighter();
  ASSERT_EQ(flow.SaveEdits(true), SaveOutcome::kSaved);
  EXPECT_EQ(folder.list[0]->FileSize,
            static_cast<std::int64_t>(fs::file_size(dir / "IMG_0001.JPG")));
}

}  // namespace
}  // namespace brimvale
