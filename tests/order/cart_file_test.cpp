/*
 * Exercises saving, loading, discarding and cleaning up the cart file order.bin, plus the path
 * lookup and release of PhotoLists. CartFixture puts small photo files and a filled cart in a
 * temporary folder; SaveCart then writes that cart, with a ScriptedAsker answering its question.
 * LoadCart reads the file into a separate PhotoLists, so what survived can be compared with what
 * was set. Where a test needs damaged, repeated or known contents, it writes the output of
 * EncodeCartRecords itself. Two tests fork a child that saves, so that a failed write or a kill
 * cannot stop the test process.
 */
#include "client/order/cart_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "client/order/photo_item_codec.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

using testing::ScriptedAsker;

std::string ReadText(const fs::path& p) {
  auto b = testing::ReadFileBytes(p);
  return std::string(b.begin(), b.end());
}

void WriteText(const fs::path& p, const std::string& s) {
  testing::WriteFileBytes(p, std::vector<unsigned char>(s.begin(), s.end()));
}

// Photos on disk and a cart holding their records.
struct CartFixture {
  // Must stay declared before work, whose initialiser uses it; members are initialised in
  // declaration order.
  TempDir dir;
  PhotoLists lists;
  std::string work = (dir / "work").string() + "/";

  // Photos differ by index so that a mixed-up record shows. Photo 2, for example, gets PaperType 2
  // and Quantity[2] = 3, and photo 1 alone has Revise set.
  explicit CartFixture(int photos) {
    fs::create_directories(work);
    for (int i = 0; i < photos; ++i) {
      // (built in steps: g++ 12 warns wrongly about the one-line form once inlined)
      std::string name = "p";
      name += std::to_string(i);
      name += ".jpg";
      WriteText(dir / name, "jpeg");
      auto item = std::make_unique<PhotoItem>();
      item->FileName = name;
      item->FolderPath = dir.path().string() + "/";
      item->FullPath = item->FolderPath + name;
      item->PaperType = i % 4;
      item->Revise = i == 1;
      // The modulo keeps the index within the quantity slots when a test asks for many photos,
      // such as 40.
      item->Quantity[i % kSizeSlots] = i + 1;
      // The card and thumbnail values from here on belong to one run. They are set to non-default
      // values so that a load which failed to reset them would be noticed.
      item->CardIndex = i;
      item->HasCard = true;
      item->ThumbReady.store(1);
      item->ThumbStream = {1, 2, 3};
      // Adopt takes over the unique_ptr and returns a plain pointer; the cart holds only that
      // pointer.
      lists.Cart.push_back(lists.Adopt(std::move(item)));
    }
  }
  fs::path cart() const { return fs::path(work) / "order.bin"; }
};

TEST(CartFile, CancelKeepsThreePhotosIn4578BytesAndLoadSkipsMissingFiles) {
  CartFixture f(3);
  // The question is whether to delete the cart, so Cancel is the answer that saves it.
  ScriptedAsker cancel(kResultCancel);
  std::string error;
  ASSERT_TRUE(SaveCart(f.lists, f.work, cancel, &error)) << error;
  EXPECT_EQ(cancel.asked.size(), 1u);
  EXPECT_EQ(cancel.asked.back().caption, "브림베일사진인화");
  EXPECT_EQ(cancel.asked.back().text, "장바구니에 3개의 이미지가 있습니다. 삭제하시겠습니까?");
  EXPECT_EQ(cancel.asked.back().icon, MessageIcon::Question);
  EXPECT_EQ(cancel.asked.back().buttons, MessageButtons::OkCancelDefaultCancel);
  // Three records of 1526 bytes make 4578, which leaves no room for a header or trailer.
  EXPECT_EQ(fs::file_size(f.cart()), 4578u);

  // Only the photo goes, its record stays in order.bin. LoadCart has to skip that record and still
  // read the one after it.
  fs::remove(f.dir / "p1.jpg");
  PhotoLists loaded;
  LoadCart(loaded, f.work);
  ASSERT_EQ(loaded.Cart.size(), 2u);
  // The skipped record must not remain behind as a photo that no list shows.
  EXPECT_EQ(loaded.AllPhotos, loaded.Cart);
  EXPECT_EQ(loaded.Cart[0]->FileName, "p0.jpg");
  EXPECT_EQ(loaded.Cart[1]->FileName, "p2.jpg");
  const PhotoItem& p2 = *loaded.Cart[1];
  EXPECT_EQ(p2.Quantity[2], 3);
  EXPECT_EQ(p2.PaperType, 2);
  // Reset for the new run.
  EXPECT_EQ(p2.CardIndex, -1);
  EXPECT_FALSE(p2.HasCard);
  EXPECT_EQ(p2.ThumbReady.load(), 0);
  EXPECT_TRUE(p2.ThumbStream.empty());
  // Loaded photos have to be findable by path as well, since a later load matches records that
  // way.
  EXPECT_EQ(loaded.FindByPath(p2.FullPath), &p2);
}

TEST(CartFile, OkLeavesAnEmptyFileAndAnEmptyCartLeavesTheFileAlone) {
  CartFixture f(2);
  ScriptedAsker ok(kResultOk);
  ASSERT_TRUE(SaveCart(f.lists, f.work, ok));
  EXPECT_TRUE(fs::exists(f.cart()));
  // OK truncates the file and does not remove it; DiscardCart is what deletes it. An empty file
  // then loads as an empty cart.
  EXPECT_EQ(fs::file_size(f.cart()), 0u);

  PhotoLists none;
  LoadCart(none, f.work);
  EXPECT_TRUE(none.Cart.empty());

  WriteText(f.cart(), "old content");
  ScriptedAsker never(kResultOk);
  PhotoLists empty;
  // With nothing in the cart SaveCart succeeds before asking or writing, so even content that is
  // no cart stays as it was.
  ASSERT_TRUE(SaveCart(empty, f.work, never));
  EXPECT_EQ(never.asked.size(), 0u);
  EXPECT_EQ(ReadText(f.cart()), "old content");
}

TEST(CartFile, DiscardEmptiesTheCartAndDeletesTheFile) {
  CartFixture f(2);
  ScriptedAsker cancel(kResultCancel);
  ASSERT_TRUE(SaveCart(f.lists, f.work, cancel));
  DiscardCart(f.lists, f.work);
  EXPECT_TRUE(f.lists.Cart.empty());
  // Discarding takes the photos out of the cart only; their records stay owned by the lists.
  EXPECT_EQ(f.lists.AllPhotos.size(), 2u);
  EXPECT_FALSE(fs::exists(f.cart()));
  DiscardCart(f.lists, f.work);  // no file: nothing happens
  PhotoLists loaded;
  LoadCart(loaded, f.work);  // no file: empty cart
  EXPECT_TRUE(loaded.Cart.empty());
}

TEST(CartFile, DamagedFileIsMended) {
  CartFixture f(3);
  f.lists.Cart[0]->PaperType = 7;
  f.lists.Cart[1]->PaperType = -1;
  // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
  // an int literal. Negative quantities load as 0, while the valid 2 beside them is kept.
  f.lists.Cart[1]->Quantity = {-5, 2, -2147483647 - 1};
  std::string bytes = EncodeCartRecords(f.lists.Cart);
  // A trailing partial record, as a crash of an older version could leave.
  bytes.resize(2 * kPhotoItemBytes + 700);
  // The file now holds two whole records and 700 of the third's 1526 bytes, 3752 in all. The
  // partial record is dropped without costing the whole ones before it.
  WriteText(f.cart(), bytes);
  PhotoLists loaded;
  LoadCart(loaded, f.work);
  ASSERT_EQ(loaded.Cart.size(), 2u);
  // Both 7 and -1 lie outside the paper types and fall back to 0; the photo itself is kept.
  EXPECT_EQ(loaded.Cart[0]->PaperType, 0);
  EXPECT_EQ(loaded.Cart[1]->PaperType, 0);
  EXPECT_EQ(loaded.Cart[1]->Quantity[0], 0);
  EXPECT_EQ(loaded.Cart[1]->Quantity[1], 2);
  EXPECT_EQ(loaded.Cart[1]->Quantity[2], 0);
}

TEST(CartFile, SecondRecordOfTheSamePhotoIsDropped) {
  CartFixture f(2);
  // The first and third records come from the same photo and so carry the same path, which is what
  // marks the third as a repeat.
  PhotoList twice{f.lists.Cart[0], f.lists.Cart[1], f.lists.Cart[0]};
  WriteText(f.cart(), EncodeCartRecords(twice));
  PhotoLists loaded;
  LoadCart(loaded, f.work);
  ASSERT_EQ(loaded.Cart.size(), 2u);
  EXPECT_NE(loaded.Cart[0], loaded.Cart[1]);
}

// A folder listed before the cart was read already made records for two cart photos (one
// measured, one still waiting for its thumbnail, one picked into the selection box): the
// cart keeps every photo, on those very records.
TEST(CartFile, PhotoListedBeforeTheCartKeepsItsRecordAndTakesTheOrder) {
  CartFixture f(3);
  f.lists.Cart[0]->Width = 3000;
  f.lists.Cart[0]->Height = 2000;
  f.lists.Cart[0]->Quality = {2, 1};
  f.lists.Cart[0]->ResolutionText = "3000x2000";
  f.lists.Cart[1]->CropSet[1] = 1;
  f.lists.Cart[1]->CropLeft[1] = 17;
  f.lists.Cart[1]->DateStamp = true;
  WriteText(f.cart(), EncodeCartRecords(f.lists.Cart));

  PhotoLists lists;
  // Makes the record a folder listing would have made for cart photo i. The equal FullPath lets
  // LoadCart find it, and the returned pointer lets the test check identity, not just equal
  // values.
  auto listed = [&](int i, bool measured) {
    auto item = std::make_unique<PhotoItem>();
    item->FileName = f.lists.Cart[i]->FileName;
    item->FolderPath = f.lists.Cart[i]->FolderPath;
    item->FullPath = f.lists.Cart[i]->FullPath;
    if (measured) {
      item->Width = 640;
      item->Height = 480;
      item->ThumbStream = {9};
      item->ThumbReady.store(1);
    }
    lists.FolderPhotos.push_back(lists.Adopt(std::move(item)));
    return lists.FolderPhotos.back();
  };
  PhotoItem* waiting = listed(0, false);
  PhotoItem* measured = listed(1, true);
  // This photo starts in the selection box, so loading has to move it to the cart and not merely
  // add it there.
  lists.SelectBox = {measured};

  LoadCart(lists, f.work);
  ASSERT_EQ(lists.Cart.size(), 3u) << "no cart photo is lost";
  EXPECT_EQ(lists.Cart[0], waiting);
  EXPECT_EQ(lists.Cart[1], measured);
  // Two records were listed beforehand, and only photo 2 needed a new one.
  EXPECT_EQ(lists.AllPhotos.size(), 3u) << "one record per photo";
  EXPECT_TRUE(lists.SelectBox.empty()) << "a record is never in both lists";
  for (PhotoItem* p : lists.Cart) {
    EXPECT_EQ(p->CardIndex, -1);
    EXPECT_FALSE(p->HasCard);
  }
  // The order comes from the cart file.
  EXPECT_EQ(waiting->Quantity[0], 1);
  EXPECT_EQ(measured->Quantity[1], 2);
  EXPECT_EQ(measured->PaperType, 1);
  EXPECT_TRUE(measured->Revise);
  EXPECT_TRUE(measured->DateStamp);
  EXPECT_EQ(measured->CropSet[1], 1);
  EXPECT_EQ(measured->CropLeft[1], 17);
  // Measurements: this run's where it has them, the stored ones until then.
  EXPECT_EQ(measured->Width, 640);
  EXPECT_EQ(measured->ThumbReady.load(), 1);
  EXPECT_EQ(measured->ThumbStream, (std::vector<std::uint8_t>{9}));
  EXPECT_EQ(waiting->Width, 3000);
  EXPECT_EQ(waiting->Quality[0], 2);
  EXPECT_EQ(waiting->ResolutionText, "3000x2000");

  // The same file read again (or a record repeated in it) adds nothing.
  LoadCart(lists, f.work);
  EXPECT_EQ(lists.Cart.size(), 3u);
}

TEST(CartFile, FailureWhileWritingKeepsTheOldFile) {
  CartFixture f(3);
  const std::string old = EncodeCartRecords({f.lists.Cart[0]});
  WriteText(f.cart(), old);
  // In a child limited to files of 3000 bytes, writing 4578 bytes fails half way.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default SIGXFSZ would kill the child at the size limit. Ignored, it lets the write fail
    // with an error that SaveCart can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &lim);
    ScriptedAsker cancel(kResultCancel);
    std::string error;
    bool ok = SaveCart(f.lists, f.work, cancel, &error);
    // _exit skips destructors and gtest's own shutdown, which belong to the parent. Status 3 means
    // the expected message, 0 a save that wrongly succeeded, 4 some other error.
    _exit(ok ? 0 : (error.find("cannot write") != std::string::npos ? 3 : 4));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "SaveCart should report the failed write";
  EXPECT_EQ(ReadText(f.cart()), old);
  // The single entry is order.bin itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(f.work), {}), 1) << "no temporary file left";
}

TEST(CartFile, KilledAtAnyMomentLeavesAWholeOldOrNewFile) {
  CartFixture f(40);
  // The child alternates between two carts; whatever moment it dies, the file is one of them.
  PhotoList small(f.lists.Cart.begin(), f.lists.Cart.begin() + 3);
  // The two carts differ clearly in size, 61040 bytes against 4578, so a mixture or a partial
  // write matches neither.
  const std::string bigBytes = EncodeCartRecords(f.lists.Cart);
  const std::string smallBytes = EncodeCartRecords(small);
  // Starting from one of the two valid contents covers a child killed before its first save
  // finishes.
  WriteText(f.cart(), smallBytes);
  // The fixed seed repeats the same delays on every run, though where each kill lands still
  // depends on scheduling.
  std::mt19937 rng(12345);
  for (int round = 0; round < 25; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PhotoLists& lists = f.lists;
      // A copy is needed because the loop overwrites lists.Cart. The fork gave the child its own
      // memory, so the parent's cart is untouched.
      PhotoList all = lists.Cart;
      ScriptedAsker cancel(kResultCancel);
      // The loop has no exit: the child ends only by the parent's SIGKILL and never runs on into
      // the test code below.
      for (unsigned i = 0;; ++i) {
        lists.Cart = (i % 2) ? small : all;
        SaveCart(lists, f.work, cancel);
      }
    }
    usleep(std::uniform_int_distribution<int>(0, 30000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting until the child is gone ensures that nothing is still writing when the file is read.
    waitpid(pid, &status, 0);
    std::string now = ReadText(f.cart());
    ASSERT_TRUE(now == bigBytes || now == smallBytes)
        << "round " << round << ": " << now.size() << " bytes";
  }
}

TEST(CartFile, StaleTemporaryFilesOfTheCartAreRemovedAndNothingElse) {
  CartFixture f(1);
  const std::string cartBytes = EncodeCartRecords(f.lists.Cart);
  WriteText(f.cart(), cartBytes);
  // What a save killed before its rename leaves: order.bin.tmp- and six letters or digits.
  const std::vector<std::string> stale = {"order.bin.tmp-Ab12Cd", "order.bin.tmp-XXXXXX",
                                          "order.bin.tmp-000000", "cart-recovery.bin.tmp-a1B2c3",
                                          "order-journal.txt.tmp-Zz9Yy8"};
  for (const auto& name : stale) WriteText(fs::path(f.work) / name, "half a cart");
  // Not ours, or not a file: left alone.
  const std::vector<std::string> kept = {"order.bin.tmp-abc",    "order.bin.tmp-ABCDEFG",
                                         "order.bin.tmp-AB.DEF", "other.bin.tmp-ABCDEF",
                                         "order.bin.tmp-",       "notes.txt"};
  for (const auto& name : kept) WriteText(fs::path(f.work) / name, "x");
  // Folder, Inside, Link01 and Beside all have six valid characters, so the names match the
  // pattern. Only being a directory, a symlink or in another folder protects these entries.
  fs::create_directory(fs::path(f.work) / "order.bin.tmp-Folder");
  fs::create_directory(fs::path(f.work) / "sub");
  WriteText(fs::path(f.work) / "sub" / "order.bin.tmp-Inside", "x");
  WriteText(f.dir / "elsewhere.txt", "x");
  fs::create_symlink(f.dir / "elsewhere.txt", fs::path(f.work) / "order.bin.tmp-Link01");
  WriteText(f.dir / "order.bin.tmp-Beside", "x");  // outside the working folder

  EXPECT_EQ(RemoveStaleCartTemporaries(f.work), 5u);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(fs::path(f.work) / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(fs::path(f.work) / name)) << name;
  EXPECT_TRUE(fs::is_directory(fs::path(f.work) / "order.bin.tmp-Folder"));
  EXPECT_TRUE(fs::exists(fs::path(f.work) / "sub" / "order.bin.tmp-Inside"));
  EXPECT_TRUE(fs::is_symlink(fs::path(f.work) / "order.bin.tmp-Link01"));
  EXPECT_TRUE(fs::exists(f.dir / "elsewhere.txt"));
  EXPECT_TRUE(fs::exists(f.dir / "order.bin.tmp-Beside"));
  EXPECT_EQ(ReadText(f.cart()), cartBytes);

  // A second pass finds nothing more, and a folder that does not exist counts as 0 and not as an
  // error.
  EXPECT_EQ(RemoveStaleCartTemporaries(f.work), 0u);
  EXPECT_EQ(RemoveStaleCartTemporaries((f.dir / "absent").string()), 0u);
}

TEST(PhotoLists, FindByPathAdoptAndReleaseAll) {
  PhotoLists lists;
  auto a = std::make_unique<PhotoItem>();
  a->FullPath = "/p/A.jpg";
  PhotoItem* ra = lists.Adopt(std::move(a));
  EXPECT_EQ(lists.FindByPath("/p/A.jpg"), ra);
  EXPECT_EQ(lists.FindByPath("/p/a.jpg"), nullptr) << "case-sensitive";
  // The path is changed through the lists, not on the item, so that lookup forgets the old path
  // and finds the new one.
  lists.SetFullPath(ra, "/tmp/A_R.jpg");
  EXPECT_EQ(lists.FindByPath("/p/A.jpg"), nullptr);
  EXPECT_EQ(lists.FindByPath("/tmp/A_R.jpg"), ra);

  ra->ThumbStream = {1, 2};
  lists.FolderPhotos = {ra};
  lists.SelectBox = {ra};
  lists.Cart = {ra};
  lists.UploadList = {ra};
  // One photo sits in four lists at once, yet has a single owner. After this call ra must not be
  // dereferenced; the lookup below passes only the path.
  lists.ReleaseAll();
  EXPECT_TRUE(lists.AllPhotos.empty() && lists.FolderPhotos.empty() && lists.SelectBox.empty() &&
              lists.Cart.empty() && lists.UploadList.empty());
  EXPECT_EQ(lists.FindByPath("/tmp/A_R.jpg"), nullptr);
}

}  // namespace
}  // namespace brimvale
