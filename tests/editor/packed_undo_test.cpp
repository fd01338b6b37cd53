// Whole-frame undo entries kept as packed differences: every undo gives back the exact
// picture, whether the packing has finished or not, and the entries hold far less than frames.
#include <gtest/gtest.h>

#include <functional>
#include <map>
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
  REQUIRE_SHARED_PHOTOS();
  EditorSession s;
  ASSERT_TRUE(s.Open((testing::SharedPhotosDir() / "real" / "DSCN0010.jpg").string(), nullptr));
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
  // Undo still walks back through each state.
  s.UndoImage();
  EXPECT_TRUE(SamePixels(s.Photo(), tinted));
  s.UndoImage();
  s.UndoImage();
  EXPECT_TRUE(SamePixels(s.Photo(), softened));
  s.UndoImage();  // the oldest entry, still packed, on the picture its step left
  EXPECT_TRUE(SamePixels(s.Photo(), photo));
}

std::size_t HeldBytes(const UndoHistory& h) {
  h.WaitForPacking();
  std::size_t sum = 0;
  for (int i = 0; i < h.Count(); ++i) sum += h.At(i).HeldBytes();
  return sum;
}

struct ResetCase {
  const char* name;
  std::vector<std::function<void(EditorSession&)>> presses;
};

// The colour reset right after a run of steps: the history it leaves holds about what it held
// before (not a frame per entry it passed), and undo still gives back every state exactly.
TEST(PackedUndoEntries, ColourResetKeepsTheHistoryPackedAndExact) {
  const auto softer = [](EditorSession& s) { s.Softer(); };
  const auto sepia = [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kSepia); };
  const auto grey = [](EditorSession& s) { s.ApplyColourPreset(ColourPreset::kGrey); };
  const auto turn = [](EditorSession& s) { s.Rotate(90); };
  const auto brighter = [](EditorSession& s) { s.Brighter(); };
  const std::vector<ResetCase> cases = {
      {"eight blurs, a mirror, then sepia: back to the photo",
       {softer, softer, softer, softer, softer, softer, softer, softer,
        [](EditorSession& s) { s.FlipH(); }, sepia}},
      {"a turn after the preset: the newest entry has another size",
       {softer, softer, grey, turn, softer}},
      {"an add is the newest entry", {softer, grey, brighter, brighter}},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession s;
    s.OpenImage(NumberedImage(300, 200));
    std::map<int, Image> before;  // by the history's count before the press
    for (const auto& press : c.presses) {
      before[s.History().Count()] = s.Photo();
      press(s);
    }
    const std::size_t frame = s.Photo().pixels.size();
    const std::size_t held = HeldBytes(s.History());
    const int p = s.History().Count() - s.ColourMark;
    ASSERT_TRUE(before.count(p));
    s.ColourReset();
    EXPECT_TRUE(SamePixels(s.Photo(), before[p]));
    EXPECT_LE(HeldBytes(s.History()), held + frame);
    // A second reset restores the same entry again.
    s.ColourReset();
    EXPECT_TRUE(SamePixels(s.Photo(), before[p]));
    for (int count = s.History().Count(); count-- > 0;) {
      s.UndoImage();
      if (before.count(count)) {
        ASSERT_TRUE(SamePixels(s.Photo(), before[count])) << count;
      }
    }
  }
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

TEST(PackedUndoEntries, ADroppedHistoryWhilePackingKeepsTheNewestStepUndoable) {
  for (int round = 0; round < 3; ++round) {
    EditorSession s;
    s.OpenImage(NoisyPhoto(1200, 800));
    std::vector<Image> states{s.Photo()};
    for (int i = 0; i < 4; ++i) {
      s.Softer();
      states.push_back(s.Photo());
    }
    s.SetHistoryLimit(1);  // drops entries that may still be packing
    ASSERT_EQ(s.History().Count(), 1) << round;
    s.History().WaitForPacking();
    s.UndoImage();
    EXPECT_TRUE(SamePixels(s.Photo(), states[3])) << round;
    EXPECT_EQ(s.History().Count(), 0) << round;
    s.UndoImage();  // nothing left: the photo stays
    EXPECT_TRUE(SamePixels(s.Photo(), states[3])) << round;
  }
}

}  // namespace
}  // namespace brimvale
