#include "client/library/picture_budget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/library/thumbnail_loader.h"

namespace brimvale {
namespace {

std::vector<std::unique_ptr<PhotoItem>> ReadyRecords(int n) {
  std::vector<std::unique_ptr<PhotoItem>> out;
  for (int i = 0; i < n; ++i) {
    auto r = std::make_unique<PhotoItem>();
    r->Width = 4000;
    r->Height = 3000;
    r->ResolutionText = "4000x3000";
    r->ThumbStream.assign(1000, std::uint8_t(i));
    r->ThumbBytes = 1000;
    r->ThumbReady.store(1);
    out.push_back(std::move(r));
  }
  return out;
}

// Beyond the budget the least recently shown give their picture back, the pinned ones and
// the one being made keep it; the measured fields stay, and a record shown again counts anew.
TEST(PictureBudget, ReleasesTheLeastRecentlyShownBeyondTheBound) {
  auto records = ReadyRecords(6);
  PictureBudget budget(2);
  for (auto& r : records) budget.Shown(r.get());  // 5 is the most recent
  budget.Shown(records[0].get());                 // 0 shown again: now the most recent
  records[2]->ThumbReady.store(TLocalFunc::kMaking);
  const PhotoItem* pinned = records[1].get();
  EXPECT_EQ(budget.Trim([&](const PhotoItem* r) { return r == pinned; }), 2u);  // 4 and 3

  for (int i : {0, 5, 1}) {
    EXPECT_TRUE(records[i]->IsThumbReady()) << i;
    EXPECT_FALSE(records[i]->ThumbStream.empty()) << i;
  }
  EXPECT_EQ(records[2]->ThumbReady.load(), TLocalFunc::kMaking);
  EXPECT_FALSE(records[2]->ThumbStream.empty());
  for (int i : {3, 4}) {
    EXPECT_EQ(records[i]->ThumbReady.load(), 0) << i;
    EXPECT_TRUE(records[i]->ThumbStream.empty()) << i;
    EXPECT_EQ(records[i]->Width, 4000);
    EXPECT_EQ(records[i]->ResolutionText, "4000x3000");
  }
  // The record being made is looked at again at the next trim, once it is ready.
  records[2]->ThumbReady.store(1);
  EXPECT_EQ(budget.Trim({}), 2u);  // 2, and now 1 as well, which is no longer pinned
  EXPECT_EQ(budget.Tracked(), 2u);
}

TEST(PictureBudget, OnlyAReadyRecordIsReleased) {
  auto records = ReadyRecords(1);
  PhotoItem& r = *records[0];
  r.ThumbReady.store(TLocalFunc::kMaking);
  EXPECT_FALSE(ReleaseThumbnailPicture(r));
  r.ThumbReady.store(1);
  EXPECT_TRUE(ReleaseThumbnailPicture(r));
  EXPECT_FALSE(ReleaseThumbnailPicture(r));
  EXPECT_EQ(r.ThumbStream.capacity(), 0u);
}

}  // namespace
}  // namespace brimvale
