// Whole-frame undo entries kept as packed differences: every undo gives back the exact
// picture, whether the packing has finished or not, and the entries hold far less than frames.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "client/editor/adjustments.h"
#include "client/editor/editor_session.h"
#include "editor/editor_fixture.h"

namespace brimvale {
namespace {

using testing::NumberedImage;
using testing::SamePixels;

// A photo-like picture: smooth gradients with sensor noise.
Image NoisyPhoto(int w, int h) {
  Image im = NumberedImage(w, h);
  std::mt19937 noise(11);
  for (auto& v : im.pixels) v = static_cast<std::uint8_t>(v / 2 + noise() % 4);
  return im;
}

struct Step {
  const char* name;
  std::function<void(EditorSession&)> press;
};

// Counted steps turn back when pressed the other way, so the mix keeps to one direction.
const std::vector<Step>& MixedSteps() {
  static const std::vector<Step> steps = {
      {"sharper", [](EditorSession& s) { s.Sharper(); }},
      {"sharper", [](EditorSession& s) { s.Sharper(); }},
      {"sepia", [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kSepia); }},
      {"rotate", [](EditorSession& s) { s.Rotate(90); }},
      {"brighter", [](EditorSession& s) { s.Brighter(); }},
      {"red-eye",
       [](EditorSession& s) {
         s.SetSelection(PixelRect{4, 4, 40, 30});
         s.RedEye();
         s.ClearSelection();
       }},
      {"grey", [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kGrey); }},
      {"sharper inside a selection",
       [](EditorSession& s) {
         s.SetSelection(PixelRect{10, 5, 50, 40});
         s.Sharper();
         s.ClearSelection();
       }},
      {"flip", [](EditorSession& s) { s.FlipV(); }},
  };
  return steps;
}

class PackedUndo : public ::testing::TestWithParam<bool> {};

TEST_P(PackedUndo, EveryUndoGivesBackThePictureBeforeItsStep) {
  const bool waitForPacking = GetParam();
  EditorSession s;
  s.OpenImage(NoisyPhoto(96, 64));
  std::vector<Image> before;
  for (const Step& step : MixedSteps()) {
    before.push_back(s.Photo());
    step.press(s);
    if (waitForPacking) s.History().WaitForPacking();
  }
  // Sepia is two entries: grey, then the tint.
  ASSERT_EQ(s.History().Count(), static_cast<int>(MixedSteps().size()) + 1);
  for (std::size_t i = MixedSteps().size(); i-- > 0;) {
    // Each button press undone entry by entry; sepia took two.
    s.UndoImage();
    if (std::string(MixedSteps()[i].name) == "sepia") s.UndoImage();
    ASSERT_TRUE(SamePixels(s.Photo(), before[i])) << "undoing " << MixedSteps()[i].name;
  }
  EXPECT_EQ(s.History().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(PackingDoneOrNot, PackedUndo, ::testing::Bool());

TEST(PackedUndoEntries, HoldLessThanTheFramesTheyReplace) {
  EditorSession s;
  ASSERT_TRUE(s.Open(BRIMVALE_SHARED_PHOTOS "/real/DSCN0010.jpg", nullptr));
  const Image photo = s.Photo();
  for (int i = 0; i < 4; ++i) s.Softer();
  s.ApplyColourPreset(ColourPreset::kGrey);
  s.ApplyColourPreset(ColourPreset::kGrey);  // grey again: nothing changes, nearly nothing kept
  s.History().WaitForPacking();
  ASSERT_EQ(s.History().Count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.History().At(i).kind, UndoKind::kPacked) << i;
    // A small, finely detailed photo: the worst case for packing still saves a fifth.
    EXPECT_LT(s.History().At(i).HeldBytes(), photo.pixels.size() * 4 / 5) << i;
  }
  EXPECT_LT(s.History().At(5).HeldBytes(), photo.pixels.size() / 100);
}

TEST(PackedUndoEntries, ColourResetOverPackedEntriesThenUndoStillExact) {
  EditorSession s;
  const Image photo = NoisyPhoto(80, 60);
  s.OpenImage(photo);
  s.Softer();
  const Image softened = s.Photo();
  s.ApplyColourPreset(ColourPreset::kBlue);  // grey (packed) and the tint; the mark is 3
  const Image tinted = s.Photo();
  s.Softer();
  s.History().WaitForPacking();
  s.ColourReset();  // entry 4 - 3 = 1: the picture before the preset's grey
  EXPECT_TRUE(SamePixels(s.Photo(), softened));
  // The entries passed over became frames, so undo still walks back through each state.
  s.UndoImage();
  EXPECT_TRUE(SamePixels(s.Photo(), tinted));
  EXPECT_EQ(s.History().At(1).kind, UndoKind::kFrame);
  s.UndoImage();
  s.UndoImage();
  EXPECT_TRUE(SamePixels(s.Photo(), softened));
  s.UndoImage();  // the oldest entry, still packed, on the picture its step left
  EXPECT_TRUE(SamePixels(s.Photo(), photo));
}

TEST(PackedUndoEntries, BurningObjectsInStartsTheHistoryAfresh) {
  EditorSession s;
  s.OpenImage(NoisyPhoto(40, 30));
  s.Softer();
  s.BurnIn();  // nothing to burn: the history stays
  EXPECT_EQ(s.History().Count(), 1);
  s.AddTextObject("x", FontSpec{}, Rgb{}, 20);
  s.BurnIn();
  EXPECT_EQ(s.History().Count(), 0);
}

TEST(PackedUndoEntries, ADroppedHistoryWhilePackingEndsCleanly) {
  for (int round = 0; round < 3; ++round) {
    EditorSession s;
    s.OpenImage(NoisyPhoto(1200, 800));
    for (int i = 0; i < 4; ++i) s.Softer();
    s.SetHistoryLimit(1);  // drops entries that may still be packing
  }
}

}  // namespace
}  // namespace brimvale
