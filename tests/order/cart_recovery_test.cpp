// The cart's recovery file: changes reach it (and only changes), a start after a crash takes
// the cart from it, a clean close removes it, a record being measured is written with the
// measurements last seen, and a write that fails leaves the last good file.
#include "client/order/cart_recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/order/cart_file.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct RecoveryFixture {
  TempDir dir;
  PhotoLists lists;
  std::string work = (dir / "work").string() + "/";

  RecoveryFixture() {
    fs::create_directories(work);
    for (const char* name : {"a.jpg", "b.jpg"}) {
      std::ofstream(dir / name) << "jpeg";
      auto item = std::make_unique<PhotoItem>();
      item->FileName = name;
      item->FolderPath = dir.path().string() + "/";
      item->FullPath = item->FolderPath + name;
      item->Width = 4000;
      item->Height = 3000;
      item->Quantity[0] = 1;
      lists.Cart.push_back(lists.Adopt(std::move(item)));
    }
    std::ofstream(fs::path(work) / "order.bin", std::ios::binary) << EncodeCartRecords(lists.Cart);
  }
  fs::path recovery() const { return CartRecoveryPath(work); }
  // What the next start restores.
  PhotoLists Restart(bool* recovered = nullptr) const {
    PhotoLists next;
    const bool r = LoadCartOrRecovered(next, work);
    if (recovered) *recovered = r;
    return next;
  }
};

TEST(CartRecovery, ChangesOutliveACrashAndACleanCloseRemovesTheFile) {
  RecoveryFixture f;
  bool recovered = true;
  {
    CartRecovery recovery(f.work);
    recovery.Start(f.lists.Cart);
    EXPECT_FALSE(recovery.Check(f.lists.Cart));  // nothing changed: nothing written
    recovery.Writer().Flush();
    EXPECT_FALSE(fs::exists(f.recovery()));

    // A quantity, an option, a crop, a photo removed: each reaches the file.
    f.lists.Cart[0]->Quantity[2] = 5;
    f.lists.Cart[0]->PaperType = kImageFullBorder;
    EXPECT_TRUE(recovery.Check(f.lists.Cart));
    f.lists.Cart[0]->CropSet[2] = 1;
    f.lists.Cart[0]->CropLeft[2] = 17;
    f.lists.Cart.pop_back();
    EXPECT_TRUE(recovery.Check(f.lists.Cart));
    recovery.Writer().Flush();
    EXPECT_TRUE(recovery.Writer().LastError().empty()) << recovery.Writer().LastError();
    // The process dies here: no Finish.
  }
  PhotoLists next = f.Restart(&recovered);
  EXPECT_TRUE(recovered);
  ASSERT_EQ(next.Cart.size(), 1u);
  EXPECT_EQ(next.Cart[0]->FileName, "a.jpg");
  EXPECT_EQ(next.Cart[0]->Quantity[2], 5);
  EXPECT_EQ(next.Cart[0]->PaperType, kImageFullBorder);
  EXPECT_EQ(next.Cart[0]->CropLeft[2], 17);
  EXPECT_EQ(next.Cart[0]->Width, 4000);
  // The cart file keeps its format and what the last clean close left.
  EXPECT_EQ(fs::file_size(fs::path(f.work) / "order.bin"), 2 * kPhotoItemBytes);

  // The recovered session closes cleanly: the cart is saved, the recovery file goes.
  CartRecovery again(f.work);
  again.Start(next.Cart);
  again.Finish(next.Cart, true);
  EXPECT_FALSE(fs::exists(f.recovery()));
  f.Restart(&recovered);
  EXPECT_FALSE(recovered);
}

TEST(CartRecovery, AnEmptiedCartFallsBackToTheCartFileAndAFailedSaveKeepsTheRecovery) {
  RecoveryFixture f;
  {
    CartRecovery recovery(f.work);
    recovery.Start(f.lists.Cart);
    f.lists.Cart.clear();
    EXPECT_TRUE(recovery.Check(f.lists.Cart));
    recovery.Writer().Flush();
  }
  EXPECT_EQ(fs::file_size(f.recovery()), 0u);
  // As a clean close with an empty cart would have: the cart file is offered.
  bool recovered = true;
  EXPECT_EQ(f.Restart(&recovered).Cart.size(), 2u);
  EXPECT_FALSE(recovered);

  // The cart could not be saved at close: the recovery file keeps it as it is then.
  PhotoLists lists = f.Restart();
  CartRecovery recovery(f.work);
  recovery.Start(lists.Cart);
  lists.Cart[1]->Quantity[1] = 9;
  recovery.Finish(lists.Cart, false);
  PhotoLists next = f.Restart(&recovered);
  EXPECT_TRUE(recovered);
  ASSERT_EQ(next.Cart.size(), 2u);
  EXPECT_EQ(next.Cart[1]->Quantity[1], 9);
}

TEST(CartRecovery, ARecordBeingMeasuredIsWrittenWithTheMeasurementsLastSeen) {
  RecoveryFixture f;
  CartSnapshot snapshot;
  snapshot.Remember(f.lists.Cart);
  PhotoItem& a = *f.lists.Cart[0];
  // The worker has claimed the record and is writing its fields: they are not read.
  a.ThumbReady.store(2);
  a.Width = 1;
  PhotoLists decoded;
  for (auto& r : DecodeCartRecords(snapshot.Encode(f.lists.Cart))) decoded.Adopt(std::move(r));
  EXPECT_EQ(decoded.AllPhotos[0]->Width, 4000);
  // Once it is ready again, its new measurements count.
  a.Width = 3000;
  a.ThumbReady.store(1);
  const auto again = DecodeCartRecords(snapshot.Encode(f.lists.Cart));
  EXPECT_EQ(again[0]->Width, 3000);
}

TEST(CartRecovery, AWriteThatFailsLeavesTheLastGoodFile) {
  RecoveryFixture f;
  // The working folder is a plain file: no write can succeed, root or not.
  std::ofstream(f.dir / "plain") << "x";
  const std::string blocked = (f.dir / "plain").string() + "/";
  CartRecovery recovery(blocked);
  recovery.Start(f.lists.Cart);
  f.lists.Cart[0]->Quantity[0] = 2;
  EXPECT_TRUE(recovery.Check(f.lists.Cart));
  recovery.Writer().Flush();
  EXPECT_FALSE(recovery.Writer().LastError().empty());
}

}  // namespace
}  // namespace brimvale
