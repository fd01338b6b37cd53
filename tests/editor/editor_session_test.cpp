/*
 * Drives an EditorSession through its editing steps and compares the photo with one worked out
 * directly by the adjustment functions. A step away from level zero adds a history entry, while a
 * step back towards zero takes the newest entry off instead of applying an opposite change.
 * Levels, history and photo are separate state, so the tests check them against each other, down
 * to exact pixels.
 */
#include "client/editor/editor_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "editor/editor_fixture.h"

namespace brimvale {
namespace {

using testing::NumberedImage;
using testing::SamePixels;
using testing::SolidImage;

Image Added(Image im, int r, int g, int b) {
  AddRgb(im, r, g, b);
  return im;
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    original = NumberedImage(16, 12);
    s.OpenImage(original);
  }
  Image original;
  EditorSession s;
};

TEST_F(Session, BrightnessStepsBackUndoExactly) {
  for (int i = 0; i < 3; ++i) s.Brighter();
  EXPECT_EQ(s.BrightnessLevel, 15);
  // Subtracting would not undo this: pixel (15, 0) has blue 90 + 11 * 15 = 255, which stays 255
  // when brightened and would end at 225 after taking off 15, 10 and 5. The old values have to
  // come from the history.
  for (int i = 0; i < 3; ++i) s.Darker();
  EXPECT_TRUE(SamePixels(s.Photo(), original));
  s.Darker();  // a fourth step darkens by 5
  EXPECT_TRUE(SamePixels(s.Photo(), Added(original, -5, -5, -5)));
  EXPECT_TRUE(s.EditorModified);
}

TEST_F(Session, TheAmountGrowsWithEveryStepInOneDirection) {
  s.Brighter();
  s.Brighter();
  EXPECT_TRUE(SamePixels(s.Photo(), Added(Added(original, 5, 5, 5), 10, 10, 10)));
  s.Darker();  // brighter brighter darker equals one brighter
  EXPECT_TRUE(SamePixels(s.Photo(), Added(original, 5, 5, 5)));
}

TEST_F(Session, AStepBackUndoesTheLastEntryWhateverItWas) {
  s.Brighter();
  s.ApplyColourPreset(ColourPreset::kGrey);
  // The brightness level is above zero, so this is a step back and takes off the newest entry,
  // here the grey one.
  s.Darker();
  EXPECT_TRUE(SamePixels(s.Photo(), Added(original, 5, 5, 5)));
}

TEST_F(Session, TwentyEntriesAreKept) {
  for (int i = 0; i < 21; ++i) s.Brighter();
  EXPECT_EQ(s.History().Count(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(s.History().At(i).frame.pixels.empty()) << i;
  // The history dropped its oldest entry, so 20 steps back empty it and the 21st only lowers the
  // level from 5 to 0. The first step's 5 stays in the photo.
  for (int i = 0; i < 21; ++i) s.Darker();
  EXPECT_EQ(s.BrightnessLevel, 0);
  EXPECT_TRUE(SamePixels(s.Photo(), Added(original, 5, 5, 5)));
}

TEST_F(Session, SepiaThenColourResetReturnsTheOpenedPhoto) {
  s.ApplyColourPreset(ColourPreset::kSepia);
  Image grey = original;
  ToGrey(grey);
  // Sepia makes two entries, grey first and then the added colour, hence the count of 2 below.
  EXPECT_TRUE(SamePixels(s.Photo(), Added(grey, 35, 25, 0)));
  EXPECT_EQ(s.ColourMark, 2);
  s.ColourReset();
  EXPECT_TRUE(SamePixels(s.Photo(), original));
  EXPECT_EQ(s.History().Count(), 2);  // restoring leaves the history as it is
}

TEST_F(Session, ColourResetBeforeAnyPresetDoesNothing) {
  s.Brighter();
  const Image before = s.Photo();
  s.ColourReset();
  EXPECT_TRUE(SamePixels(s.Photo(), before));
}

TEST_F(Session, ColourResetReachesBackOverTurns) {
  s.Rotate(90);
  s.ApplyColourPreset(ColourPreset::kBlue);
  s.ColourReset();  // entry 0: the photo before the turn
  EXPECT_TRUE(SamePixels(s.Photo(), original));
  // The turned photo is 12 x 16 but the one now shown is 16 x 12, so this undo cannot build on the
  // photo shown.
  s.UndoImage();  // the newest entry: blue tint undone, leaving the grey turned photo
  Image turned;
  RotateImage(original, 90, turned);
  ToGrey(turned);
  EXPECT_TRUE(SamePixels(s.Photo(), turned));
}

TEST_F(Session, ColourMarkSurvivesOpeningAnotherPhoto) {
  s.ApplyColourPreset(ColourPreset::kGreen);
  s.OpenImage(original);
  // Opening clears the history and the modified flag but not the mark, so a mark of 2 does not
  // prove that the history holds any entries.
  EXPECT_EQ(s.ColourMark, 2);
  EXPECT_EQ(s.History().Count(), 0);
  EXPECT_FALSE(s.EditorModified);
}

TEST_F(Session, ToneStepsAddTheBrightnessLevelAgain) {
  s.Brighter();
  s.Brighter();  // level 10, photo + 15
  s.Warmer();
  // With B = 10, red gets B + 4 = 14, green B + 2 = 12 and blue B = 10, on top of the 15 already
  // added.
  EXPECT_TRUE(SamePixels(s.Photo(), Added(Added(original, 15, 15, 15), 14, 12, 10)));
  s.Cooler();  // back
  EXPECT_TRUE(SamePixels(s.Photo(), Added(original, 15, 15, 15)));
  s.Cooler();  // T = 4: B, B + 2, B + 4
  EXPECT_TRUE(SamePixels(s.Photo(), Added(Added(original, 15, 15, 15), 10, 12, 14)));
}

TEST_F(Session, SofterThenSharperAndBackUndoExactly) {
  s.Softer();
  EXPECT_FALSE(SamePixels(s.Photo(), original));
  s.Sharper();
  EXPECT_TRUE(SamePixels(s.Photo(), original));
  s.Sharper();
  EXPECT_EQ(s.SoftenLevel, -1);
  EXPECT_FALSE(SamePixels(s.Photo(), original));
  s.Softer();
  EXPECT_TRUE(SamePixels(s.Photo(), original));
}

// Turns and mirrors only move pixels, so an entry needs no copy of the photo: the opposite move
// restores it without loss.
TEST_F(Session, TurnsAreKeptWithoutPixelsAndUndoneExactly) {
  s.Rotate(90);
  s.Rotate(-90);
  EXPECT_TRUE(SamePixels(s.Photo(), original));
  s.Rotate(-180);
  s.FlipH();
  s.FlipV();
  for (int i = 0; i < s.History().Count(); ++i)
    EXPECT_TRUE(s.History().At(i).frame.pixels.empty()) << i;
  for (int i = 0; i < 5; ++i) s.UndoImage();
  EXPECT_TRUE(SamePixels(s.Photo(), original));
}

TEST_F(Session, SignatureLayerTakesColourStepsButTurnsGoBackToThePhoto) {
  s.AttachSignature(SolidImage(4, 4, 10, 10, 10));
  ASSERT_EQ(s.CurrentLayer(), 1);
  s.Brighter();
  EXPECT_EQ(s.Signature()->image.pixels[0], 15);
  EXPECT_TRUE(SamePixels(s.Photo(), original));
  s.Rotate(90);
  EXPECT_EQ(s.CurrentLayer(), 0);
  EXPECT_EQ(s.Photo().width, original.height);
}

TEST_F(Session, AStepWithASelectionChangesOnlyInsideTheEllipse) {
  s.SetSelection(PixelRect{4, 2, 8, 8});
  s.Brighter();
  // Red at (8, 6) is 40 + 56 + 18 = 114, far enough below 255 for the full 5 to show.
  EXPECT_EQ(s.Photo().Row(6)[3 * 8], original.Row(6)[3 * 8] + 5);
  EXPECT_EQ(s.Photo().Row(0)[0], original.Row(0)[0]);
}

TEST_F(Session, UndoButtonRemovesTheNewestTextAndOneImageStep) {
  s.Brighter();
  const int first = s.AddTextObject("A", FontSpec{}, Rgb{}, 20);
  s.AddTextObject("B", FontSpec{}, Rgb{}, 20);
  s.UndoStep();
  ASSERT_EQ(s.Objects().size(), 1u);
  EXPECT_EQ(s.Objects()[0].handle, first);
  EXPECT_TRUE(SamePixels(s.Photo(), original));
}

TEST_F(Session, DeleteRemovesEverySelectedObject) {
  const int a = s.AddTextObject("A", FontSpec{}, Rgb{}, 20);
  const int b = s.AddTextObject("B", FontSpec{}, Rgb{}, 20);
  const int c = s.AddTextObject("C", FontSpec{}, Rgb{}, 20);
  s.SetSelectedObjects({c, a});
  s.RemoveSelectedObjects();
  ASSERT_EQ(s.Objects().size(), 1u);
  EXPECT_EQ(s.Objects()[0].handle, b);
}

TEST_F(Session, BurnInMergesTheSignatureAndDrawsTheObjects) {
  Image sig;
  sig.Reset(2, 1, PixelFormat::kBgra32);
  // The bytes run blue, green, red, alpha, while the photo is RGB, so merging has to swap the
  // order. With the signature moved to (3, 4), the red pixel lands there and the clear one at (4,
  // 4), where the photo must show through.
  const std::uint8_t px[8] = {0, 0, 255, 255, 0, 255, 0, 0};  // opaque red, clear green
  std::copy(px, px + 8, sig.pixels.begin());
  int painted = 0;
  EditorSession painting({}, [&](Image&, const TextObject&) { ++painted; });
  painting.OpenImage(original);
  painting.AttachSignature(sig);
  painting.MoveSignature(3, 4);
  painting.AddTextObject("x", FontSpec{}, Rgb{}, 20);
  painting.BurnIn();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(painting.LayerCount(), 1);
  EXPECT_TRUE(painting.Objects().empty());
  const std::uint8_t* red = painting.Photo().Row(4) + 3 * 3;
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(0, std::memcmp(painting.Photo().Row(4) + 3 * 4, original.Row(4) + 3 * 4, 3));
}

}  // namespace
}  // namespace brimvale
