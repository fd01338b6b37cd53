/*
 * Takes a FrameSession through creation, use and close without a window. A test first writes a
 * cart file into the work folder, because creation reads it, then creates the session and looks at
 * its lists, the questions asked and the order.bin left behind. The outside world is replaced:
 * each request fails, the settings lookup finds nothing, and a scripted asker answers for the user
 * and records each box.
 */
#include "client/frame/frame_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "client/order/cart_file.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedAsker;

// A host that answers nothing: every document falls back to its built-in form.
HttpResponse Unreachable(const std::string&) { return HttpResponse::Failure("unreachable"); }

class FrameSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_.path() / "program");
    fs::create_directories(tmp_.path() / "data");
    fs::create_directories(tmp_.path() / "photos");
    inputs_.ProgramFile = (tmp_.path() / "program" / "Brimvale").string();
    inputs_.LocalAppData = (tmp_.path() / "data").string();
  }

  // An order.bin of `names` (files created in photos/) in the work folder.
  void PrepareCart(const std::vector<std::string>& names) {
    // `items` owns the records while `cart` only points to them, so both must last until the
    // records are encoded below.
    std::vector<std::unique_ptr<PhotoItem>> items;
    PhotoList cart;
    for (const auto& n : names) {
      auto path = tmp_.path() / "photos" / n;
      std::ofstream(path) << "x";
      auto p = std::make_unique<PhotoItem>();
      p->FileName = n;
      p->FolderPath = (tmp_.path() / "photos").string() + "/";
      p->FullPath = path.string();
      p->HasCard = true;
      p->Quantity[0] = 2;
      // The pointer is taken before the move. Moving the unique_ptr leaves the record where it is,
      // so the pointer stays good.
      cart.push_back(p.get());
      items.push_back(std::move(p));
    }
    // Opening a file for writing creates no folders, and the session that would make this one has
    // not run yet.
    fs::create_directories(WorkFolder());
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a session reads it.
    std::ofstream(WorkFolder() / "order.bin", std::ios::binary) << EncodeCartRecords(cart);
  }
  fs::path WorkFolder() const { return tmp_.path() / "data" / "brimvale"; }
  // Both halves of the window's creation, one after the other.
  void Create(FrameSession& session) {
    session.CreateWithoutDocuments(inputs_);
    // The fetched documents are handed straight to the second half; the new token is never
    // cancelled, so the fetch runs to its end.
    session.CompleteStartup(session.FetchDocuments(CancelToken{}));
  }

  testing::TempDir tmp_;
  EnvironmentInputs inputs_;
  ScriptedAsker asker_;
};

TEST_F(FrameSessionTest, CreationWithoutServiceUsesBuiltInDocumentsAndRestoresTheCart) {
  PrepareCart({"a.jpg", "b.jpg"});
  // Creation must clear away such a leftover and still read the real order.bin beside it.
  std::ofstream(WorkFolder() / "order.bin.tmp-k9X2pQ") << "left by a save that was killed";
  inputs_.Arguments = {"w", "ORDER^http://127.0.0.1:1/up"};
  // The lookup returns no value for any name, so the settings are those that apply when nothing is
  // configured.
  FrameSession session(asker_, Unreachable, ReadSettings([](const std::string&) {
                         return std::optional<std::string>();
                       }));
  Create(session);
  EXPECT_TRUE(session.Env().WebMode);
  EXPECT_EQ(session.Env().UploadInfoOverride, "ORDER^http://127.0.0.1:1/up");
  // Both halves of creation have run, yet this flag is still unset; creation alone does not mark
  // the start as done.
  EXPECT_FALSE(session.Env().StartupDone);
  EXPECT_EQ(session.Env().WorkFolder, WorkFolder().string() + "/");
  EXPECT_EQ(session.Sizes().size(), 8u);
  EXPECT_EQ(session.Sizes()[5].SizeName, "A4");
  ASSERT_EQ(session.Guide().Items.size(), 3u);
  EXPECT_EQ(session.Guide().Items[0], "브림베일이란");
  EXPECT_EQ(session.Guide().GuideUrls[0], "http://127.0.0.1:8790/");
  EXPECT_TRUE(session.Notices().PopupUrl.empty());
  ASSERT_EQ(session.Lists().Cart.size(), 2u);
  EXPECT_EQ(session.Lists().Cart[1]->FileName, "b.jpg");
  EXPECT_TRUE(asker_.asked.empty());  // creation asks nothing
  EXPECT_FALSE(fs::exists(WorkFolder() / "order.bin.tmp-k9X2pQ"));

  // Discarding empties the cart list and deletes its file, so the next run has nothing to restore.
  session.DiscardRestoredCart();
  EXPECT_TRUE(session.Lists().Cart.empty());
  EXPECT_FALSE(fs::exists(WorkFolder() / "order.bin"));
  EXPECT_EQ(session.Lists().AllPhotos.size(), 2u);  // the records stay
}

TEST_F(FrameSessionTest, CloseSequenceStopsTheLoaderSavesTheCartAndReleasesRecords) {
  PrepareCart({"a.jpg", "b.jpg", "c.jpg"});
  FrameSession session(asker_, Unreachable, ReadSettings([](const std::string&) {
                         return std::optional<std::string>();
                       }));
  Create(session);
  // Atomic because the loader may report while the test goes on. It is declared after the session
  // and so destroyed before it, which means the loader must have stopped by then; the close
  // sequence sees to that.
  std::atomic<int> notices{0};
  session.SetLoaderNotify([&](int, std::int32_t, PhotoItem*) { ++notices; });
  session.StartLoader(OrderMode);
  EXPECT_TRUE(session.LoaderRunning());
  EXPECT_EQ(session.RunningLoaderMode(), OrderMode);
  session.StartLoader(ExplorerMode);  // one runs already: no second
  EXPECT_EQ(session.RunningLoaderMode(), OrderMode);
  // Requests may still be open when the close begins. The loader works on these records, so it has
  // to stop before they are released.
  for (PhotoItem* p : session.Lists().Cart) session.RequestThumbnail(p);

  asker_.answers = {kResultCancel};  // keep the cart for the next run
  session.RunCloseSequence();
  EXPECT_TRUE(session.Env().Closing);
  EXPECT_FALSE(session.LoaderRunning());
  EXPECT_TRUE(session.Lists().AllPhotos.empty());
  EXPECT_TRUE(session.Lists().Cart.empty());
  ASSERT_EQ(asker_.asked.size(), 1u);  // SaveCart's question
  // The file is nothing but records of a fixed size, so its length gives the number of photos
  // saved.
  EXPECT_EQ(fs::file_size(WorkFolder() / "order.bin"), 3 * kPhotoItemBytes);
  // The lists are empty by now, so saving once more would have no photos to write.
  session.RunCloseSequence();  // a second close does nothing more
  EXPECT_EQ(asker_.asked.size(), 1u);
}

TEST_F(FrameSessionTest, EndingWithoutAUserKeepsTheCart) {
  PrepareCart({"a.jpg", "b.jpg"});
  FrameSession session(asker_, Unreachable, ReadSettings([](const std::string&) {
                         return std::optional<std::string>();
                       }));
  Create(session);
  // The file on disk still holds two records, so a size of one record afterwards proves that the
  // present cart was written and the old file not just left alone.
  session.Lists().Cart.pop_back();  // the user took one out
  session.RunCloseSequenceKeepingCart();
  EXPECT_TRUE(session.Closed());
  EXPECT_TRUE(asker_.asked.empty());
  EXPECT_EQ(fs::file_size(WorkFolder() / "order.bin"), kPhotoItemBytes);
}

TEST_F(FrameSessionTest, ACartThatCannotBeSavedIsReportedAtClose) {
  PrepareCart({"a.jpg"});
  FrameSession session(asker_, Unreachable, ReadSettings([](const std::string&) {
                         return std::optional<std::string>();
                       }));
  Create(session);
  // With a plain file in the folder's place no path below it can be opened, whatever rights the
  // test runs with.
  fs::remove_all(WorkFolder());
  std::ofstream(WorkFolder()) << "not a folder";  // nothing can be written there
  asker_.answers = {kResultCancel};               // keep the cart
  session.RunCloseSequence();
  // The first box is the question about keeping the cart and the second is the warning. The script
  // has one answer, so the warning gets the asker's default, OK.
  ASSERT_EQ(asker_.asked.size(), 2u);
  EXPECT_EQ(asker_.asked[1].caption, "브림베일사진인화");
  EXPECT_EQ(asker_.asked[1].icon, MessageIcon::Warning);
  // Only the start of the message is compared, which leaves room for details after it.
  EXPECT_EQ(asker_.asked[1].text.rfind("장바구니를 저장하지 못했습니다.", 0), 0u);
  EXPECT_FALSE(session.LastSaveError().empty());
}

}  // namespace
}  // namespace brimvale
