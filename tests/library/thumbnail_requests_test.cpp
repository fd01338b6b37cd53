// A painting's thumbnail requests reach the newest-first loader so that the cells in sight are
// made in reading order.
#include "client/library/thumbnail_requests.h"

#include <gtest/gtest.h>

#include <array>

#include "client/library/thumbnail_loader.h"

namespace brimvale {
namespace {

TEST(ThumbnailRequests, CellsInSightAreMadeInReadingOrder) {
  std::array<PhotoItem, 7> r;
  TLocalFunc loader(ExplorerMode, {}, [](int, std::int32_t, PhotoItem*) {});  // not started
  loader.RequestThumbnail(&r[6]);  // asked by an earlier painting
  ThumbnailRequests requests;
  // Two rows of three cells, painted in no particular order; one cell painted twice.
  EXPECT_TRUE(requests.Add(&r[4], 125, 115));
  EXPECT_FALSE(requests.Add(&r[0], 0, 0));
  requests.Add(&r[5], 250, 115);
  requests.Add(&r[2], 250, 0);
  requests.Add(&r[3], 0, 115);
  requests.Add(&r[1], 125, 0);
  requests.Add(&r[2], 250, 0);
  requests.Flush([&loader](PhotoItem* p) { loader.RequestThumbnail(p); });
  EXPECT_TRUE(requests.Empty());
  const std::vector<PhotoItem*> expected{&r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6]};
  EXPECT_EQ(loader.QueueSnapshot(), expected);

  // The next painting starts afresh.
  EXPECT_TRUE(requests.Add(&r[6], 0, 0));
  requests.Flush([&loader](PhotoItem* p) { loader.RequestThumbnail(p); });
  EXPECT_EQ(loader.QueueSnapshot().front(), &r[6]);
}

}  // namespace
}  // namespace brimvale
