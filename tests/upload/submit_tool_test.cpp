// brimvale-tool submit against the local service: what arrives, every fault, retries, bad
// input, an unreachable service and an interrupt.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "client/imaging/jpeg_codec.h"
#include "client/imaging/photo_format.h"
#include "client/library/thumbnail_box.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"
#include "client/order/cart_file.h"
#include "client/upload/image_prep.h"
#include "client/upload/lab_copy.h"
#include "client/upload/order_journal.h"
#include "support/run_tool.h"
#include "upload/upload_fixture.h"

namespace brimvale::testing {
namespace {

// Runs the real tool as a child process against the fixture's local service and judges it from
// outside: exit status, stdout, stderr, the uploads the service stored and the files left behind.
// A test fills the fixture's cart, writes it to a file, arms a fault if it wants one and starts
// the tool; the result is gathered here once the child has been reaped. The child sees only the
// file, so later changes to the cart need another write. The order number on the first line of
// stdout leads to the stored uploads. Runs within one test share a data folder, so leftovers of
// one run show up in checks made after the next.
struct SubmitRun {
  int status = -1;
  std::string out, err;
  std::chrono::steady_clock::duration took{};
};

std::string ReadText(const fs::path& file) {
  auto b = ReadFileBytes(file);
  return {b.begin(), b.end()};
}

class SubmitToolTest : public UploadServiceTest {
 protected:
  // GTEST_SKIP returns from here, so without a tool the fixture's own SetUp does not run and
  // neither does the test body.
  void SetUp() override {
    if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
    UploadServiceTest::SetUp();
  }

  // Writes the fixture's cart to a file and returns its path.
  std::string WriteCart() {
    // Every call writes the same path, so a second call replaces the cart an earlier run was
    // given.
    const std::string bytes = EncodeCartRecords(lists_.Cart);
    WriteFileBytes(cart_, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return cart_.string();
  }

  // Runs the tool with the service's address and a private data folder; with interruptAfter,
  // SIGINT follows once stderr shows the run has started and that much time passed.
  SubmitRun Run(const std::vector<std::string>& args, const std::string& serviceUrl = "",
                std::chrono::milliseconds interruptAfter = std::chrono::milliseconds(0)) {
    const fs::path out = scratch_.path() / "out", err = scratch_.path() / "err";
    std::vector<std::string> argv{ToolPath(), "submit"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // The pointers lead into argv's strings, so argv must not grow or change from here until
    // execv. The null entry after the loop is the end mark execv requires.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const std::string url = serviceUrl.empty() ? service_->url() : serviceUrl;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      // Set after the fork, so these values reach the tool but never the test process, whose
      // environment later tests share.
      setenv("BRIMVALE_SERVICE_URL", url.c_str(), 1);
      setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
      setenv("BRIMVALE_HTTP_CONNECT_TIMEOUT", "2", 1);
      // One second keeps the stalled cases short, and the fault table expects this very number in
      // the tool's message.
      setenv("BRIMVALE_HTTP_STALL_TIMEOUT", "1", 1);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // _exit leaves without flushing the stdio buffers copied from the test process, which would
      // otherwise print their content twice. 127 differs from the 0, 1 and 2 the tests expect, so
      // a tool that never started cannot pass for one that failed.
      if (o < 0 || e < 0) _exit(127);
      dup2(o, 1);
      dup2(e, 2);
      // execv returns only when it fails; the line after it then ends the child, which must not go
      // on running the test's code.
      execv(cargv[0], cargv.data());
      _exit(127);
    }
    int status = 0;
    bool reaped = false;
    // The condition takes precedence: when it is set, interruptAfter is ignored.
    if (interruptWhen_) {
      // Polled until it holds or the tool has ended by itself.
      while (!interruptWhen_() && !(reaped = waitpid(pid, &status, WNOHANG) == pid))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Once waitpid has reaped the child its pid may belong to another process, so the signal is
      // sent only while the child is still ours.
      if (!reaped) kill(pid, SIGINT);
    } else if (interruptAfter.count() > 0) {
      while (ReadText(err).find("order ") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::this_thread::sleep_for(interruptAfter);
      kill(pid, SIGINT);
    }
    // A child reaped in the polling loop has already filled in status; waiting for it again would
    // only fail.
    if (!reaped) waitpid(pid, &status, 0);
    SubmitRun r;
    // Counts from just before the fork to the reaping, so it includes any wait before an
    // interrupt.
    r.took = std::chrono::steady_clock::now() - start;
    // Death by a signal gives -1. A test that interrupts the tool and expects 1 therefore also
    // shows that the tool caught SIGINT and exited by itself.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
  }

  // The order folders the service made, newest last, and the uploads stored in one.
  std::vector<fs::path> StoredIn(const std::string& orderNo) {
    // Stored() looks at the fixture's current order, so the member is swapped for the call and put
    // back afterwards.
    std::string keep = orderNo_;
    orderNo_ = orderNo;
    auto dirs = Stored();
    orderNo_ = keep;
    return dirs;
  }
  static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
  // Despite the name, any entry other than the journal counts. A data folder that was never made
  // counts as nothing left.
  std::vector<std::string> ThumbnailsLeft() const {
    std::vector<std::string> names;
    if (!fs::exists(dataHome_ / "brimvale")) return names;
    for (const auto& e : fs::directory_iterator(dataHome_ / "brimvale"))
      if (e.path().filename() != kOrderJournalFileName)  // kept for a run that did not end
        names.push_back(e.path().filename());
    return names;
  }
  // The fault is limited to /upload, so the tool still gets its order number and fails only when
  // it sends a photo. A failed ASSERT here leaves this helper only; the calling test goes on.
  void ArmAlways(const std::string& mode) {
    HttpResponse r =
        GetDocument(Endpoint(), "/_devservice/fault?mode=" + mode + "&path=/upload&count=always" +
                                    "&token=" + service_->faultToken());
    ASSERT_TRUE(r.Ok()) << r.Error;
  }

  // When set, SIGINT goes to the tool as soon as this holds.
  std::function<bool()> interruptWhen_;
  // The base class, and with it scratch_, is built before these initializers run.
  fs::path cart_ = scratch_.path() / "order.bin";
  // Handed to the tool as XDG_DATA_HOME, so the tests stay out of the user's real data folder.
  fs::path dataHome_ = scratch_.path() / "data";
};

TEST_F(SubmitToolTest, PrintsPastTheServicesSizesAreLeftOut) {
  // The local service's table has eight sizes: slots 10 and 11 are past it.
  AddPhoto("a.jpg", 640, 480, {{0, 1}, {9, 3}});
  AddPhoto("b.jpg", 640, 480, {{10, 1}});
  SubmitRun r = Run({"--cart", WriteCart()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto stored = StoredIn(FirstLine(r.out));
  ASSERT_EQ(stored.size(), 1u) << r.err;
  const std::string fields = StoredFields(stored[0]);
  // Only slot 0 remains: slot 9 is gone from both lists, so each still has one entry and they
  // match up by position.
  EXPECT_NE(fields.find("sSize=3.5x5^\nsCnt=1^\n"), std::string::npos) << fields;
  EXPECT_NE(r.err.find("b.jpg: its prints past the service's 8 sizes are left out"),
            std::string::npos)
      << r.err;

  // With a removed, the one photo left has prints only in slot 10, and the run ends with the
  // status used for bad input.
  lists_.Cart.erase(lists_.Cart.begin());  // b alone: nothing to send
  r = Run({"--cart", WriteCart()});
  EXPECT_EQ(r.status, 2) << r.err;
}

TEST_F(SubmitToolTest, SendsTheCartsPhotosWithPrintsInOrderAndPrintsTheOrder) {
  PhotoItem* a = AddPhoto("a.jpg", 640, 480, {{0, 2}, {3, 1}});
  AddPhoto("none.jpg", 320, 240, {});  // no prints: not sent
  PhotoItem* big = AddPhoto("IMG_0001.JPG", 4000, 3000, {{1, 1}});
  big->CropSet[1] = 1;
  big->CropLeft[1] = 30;
  big->PaperType = kImageFullNoBorder;
  const std::string cart = WriteCart();
  const auto cartBefore = ReadFileBytes(cart);

  SubmitRun r = Run({"--cart", cart, "--finish", "matte"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string orderNo = FirstLine(r.out);
  // Compares the whole of stdout, so any extra line fails, not just a wrong number or address.
  EXPECT_EQ(r.out, orderNo + "\nhttp://127.0.0.1:" + std::to_string(service_->port()) +
                       "/order/complete.asp?orderNo=" + orderNo + "\n");
  auto stored = StoredIn(orderNo);
  ASSERT_EQ(stored.size(), 2u) << r.err;
  // A small photo goes byte for byte, without being encoded again.
  EXPECT_EQ(ReadFileBytes(stored[0] / "orifile.jpg"), ReadFileBytes(a->FullPath));
  JpegDecoder copy;
  ASSERT_EQ(copy.Open((stored[1] / "orifile.jpg").string()), JpegOpenStatus::kOk);
  EXPECT_EQ(copy.Width(), 2000);
  const std::string first = StoredFields(stored[0]), second = StoredFields(stored[1]);
  // The three lists run in parallel, one entry per size with prints, each closed by ^. Slots 0 and
  // 3 with 2 and 1 prints give two entries everywhere, and a size without a crop holds its place
  // with null.
  EXPECT_NE(first.find("sSize=3.5x5^5x7^\nsCnt=2^1^\nsTrimInfo=null^null^\nsLightType=N\n"),
            std::string::npos)
      << first;
  // The crop is in pixels of the image sent: 30 pixels of a 400 wide preview are 300 of the 4000
  // wide photo, and 150 in the copy reduced to 2000.
  EXPECT_NE(second.find("sTrimInfo=L_150^\n"), std::string::npos) << second;
  EXPECT_NE(second.find("sFullType=I\nsBorderType=M\n"), std::string::npos) << second;
  EXPECT_NE(second.find("sFile=IMG_0001.JPG\n"), std::string::npos) << second;
  EXPECT_NE(r.err.find("photo 1/2 a.jpg " + std::to_string(a->FileSize) + " bytes: ok\n"),
            std::string::npos)
      << r.err;
  // The size told is the reduced copy's, the file that went.
  EXPECT_NE(r.err.find("photo 2/2 IMG_0001.JPG " +
                       std::to_string(fs::file_size(stored[1] / "orifile.jpg")) + " bytes: ok\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFileBytes(cart), cartBefore);
  EXPECT_TRUE(ThumbnailsLeft().empty());
}

TEST_F(SubmitToolTest, APhotoInAFolderThatCannotBeWrittenIsSentReducedAndLeavesNothing) {
  AddPhoto("IMG_0001.JPG", 4000, 3000, {{0, 1}, {3, 2}});
  const std::string cart = WriteCart();
  // The folder cannot take a copy: a folder stands where it would go (which stops root too),
  // and the folder's own mode stops everyone else.
  fs::create_directory(photos_ / "IMG_0001_R.JPG");
  fs::permissions(photos_, fs::perms::owner_read | fs::perms::owner_exec);
  // Sorted because directory iteration has no fixed order, and the lists are compared as wholes.
  auto listing = [](const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir))
      for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    return names;
  };
  // Taken after the blocking folder was made, so that folder belongs to the expected state.
  const auto photoFolderBefore = listing(photos_);

  struct Case {
    const char* name;
    const char* fault;  // armed for every upload; empty: none
    int status;
    bool interrupt;  // once the reduced copy is there
  } cases[] = {
      {"success", "", 0, false}, {"failure", "500", 1, false}, {"cancel", "stall", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.fault) ArmAlways(c.fault);
    interruptWhen_ = nullptr;
    if (c.interrupt)
      interruptWhen_ = [this] {
        // The search runs while the tool is creating and removing files. With an error code, a
        // folder that is missing or vanishes ends the search and the next poll tries again,
        // instead of an exception ending the test.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dataHome_ / "brimvale", ec), end; !ec && it != end;
             it.increment(ec))
          if (it->path().filename() == "IMG_0001_R.JPG") return true;
        return false;
      };
    SubmitRun r = Run({"--cart", cart});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      auto stored = StoredIn(FirstLine(r.out));
      ASSERT_EQ(stored.size(), 1u) << r.err;
      JpegDecoder dec;
      ASSERT_EQ(dec.Open((stored[0] / "orifile.jpg").string()), JpegOpenStatus::kOk);
      EXPECT_EQ(std::make_pair(dec.Width(), dec.Height()), std::make_pair(2000, 1500));
    }
    EXPECT_EQ(listing(photos_), photoFolderBefore);
    auto left = listing(dataHome_ / "brimvale");
    // The journal of an order that did not complete stays, to continue it.
    std::erase_if(left, [](const std::string& p) { return p.ends_with(kOrderJournalFileName); });
    EXPECT_EQ(left, std::vector<std::string>{}) << r.err;
    GetDocument(Endpoint(), "/_devservice/fault?mode=clear");
  }
  interruptWhen_ = nullptr;
  // Without write permission on the folder, an ordinary user could not delete the files in it.
  fs::permissions(photos_, fs::perms::owner_all);
}

TEST_F(SubmitToolTest, EveryFaultEndsAsTheWindowWould) {
  AddPhoto("f.jpg", 900, 700, {{0, 1}});
  const std::string cart = WriteCart();
  struct Case {
    const char* fault;
    int status;
    int attempts;  // with --retries 1: failures are tried twice, answers once
    const char* line;
  } cases[] = {
      {"refuse", 1, 2, "bytes: failed: "},
      {"500", 1, 2, "bytes: failed: HTTP status 500"},
      {"drop", 1, 2, "bytes: failed: "},
      {"stall", 1, 2, "bytes: failed: nothing was sent or received for 1 seconds"},
      {"OK", 1, 1, "bytes: not accepted, the service answered \"OK\""},
      {"ok-newline", 1, 1, "bytes: not accepted, the service answered \"ok\n\""},
      {"slow", 0, 1, "bytes: ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ArmAlways(c.fault);
    SubmitRun r = Run({"--cart", cart, "--retries", "1"});
    EXPECT_EQ(r.status, c.status) << r.err;
    // The longest case is two stalled attempts of about one second each, which leaves ample room
    // on a slow machine.
    EXPECT_LT(r.took, std::chrono::seconds(10));
    int lines = 0;
    // Each attempt writes its own line, so the lines count the attempts: a 500 with one retry
    // gives 2, while the answer "OK" is final and gives 1. Stepping at by one keeps find from
    // returning the same match forever.
    for (std::size_t at = 0; (at = r.err.find("photo 1/1 f.jpg", at)) != std::string::npos; ++at)
      ++lines;
    EXPECT_EQ(lines, c.attempts) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    // Stdout must be empty exactly when the run failed, so a script never reads an order number
    // from an order that did not complete.
    EXPECT_EQ(r.out.empty(), c.status != 0) << r.out;
    EXPECT_TRUE(ThumbnailsLeft().empty());
  }
}

TEST_F(SubmitToolTest, ARetrySendsTheFailedRequestAgain) {
  AddPhoto("a.jpg", 320, 240, {{0, 1}});
  AddPhoto("b.jpg", 320, 240, {{0, 1}});
  const std::string cart = WriteCart();
  // Hits one upload only, unlike ArmAlways: the first request is dropped and its retry goes
  // through, so a single retry of the two allowed is enough.
  ArmUploadFault("drop");
  SubmitRun r = Run({"--cart", cart, "--retries", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("retry 1 of 2"), std::string::npos) << r.err;
  EXPECT_EQ(StoredIn(FirstLine(r.out)).size(), 2u);

  // Without retries the first failure ends the run: the second photo is never sent.
  ArmUploadFault("500");
  r = Run({"--cart", cart});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.find("photo 2/2"), std::string::npos) << r.err;
}

TEST_F(SubmitToolTest, BadOptionsAndCartsExitWithTwo) {
  AddPhoto("a.jpg", 320, 240, {{0, 1}});
  const std::string cart = WriteCart();
  const fs::path empty = scratch_.path() / "empty.bin";
  WriteFileBytes(empty, {});
  AddPhoto("n.jpg", 320, 240, {});
  const fs::path noPrints = scratch_.path() / "noprints.bin";
  // back() is n.jpg, just added without prints. The other cart file was written before that and
  // holds only a.jpg.
  const std::string np = EncodeCartRecords({lists_.Cart.back()});
  WriteFileBytes(noPrints, std::vector<unsigned char>(np.begin(), np.end()));
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--finish", "matte"},
      {"--cart", cart, "--finish", "shiny"},
      {"--cart", cart, "--retries", "-1"},
      {"--cart", cart, "--retries", "x"},
      {"--cart", cart, "--sideways"},
      {"--cart"},
      {"--cart", (scratch_.path() / "missing.bin").string()},
      {"--cart", scratch_.path().string()},
      {"--cart", empty.string()},
      {"--cart", noPrints.string()},
  };
  for (const auto& args : cases) {
    SubmitRun r = Run(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_EQ(r.status, 2) << joined << r.err;
    EXPECT_TRUE(r.out.empty()) << joined;
    EXPECT_FALSE(r.err.empty()) << joined;
  }
  // The folder may be missing or hold one entry; a second one fails the test. Existence is checked
  // first because directory_iterator throws on a missing folder.
  EXPECT_FALSE(
      fs::exists(OrderDir().parent_path()) &&
      std::distance(fs::directory_iterator(OrderDir().parent_path()), fs::directory_iterator()) > 1)
      << "bad input must not take an order number";
}

TEST_F(SubmitToolTest, AnUnreachableServiceFailsWithinTheConnectTimeout) {
  AddPhoto("a.jpg", 320, 240, {{0, 1}});
  const std::string cart = WriteCart();
  // The address is kept before the service stops, so the tool is pointed at a port where nothing
  // answers any more.
  const std::string url = service_->url();
  ASSERT_TRUE(service_->Stop());
  SubmitRun r = Run({"--cart", cart}, url);
  EXPECT_EQ(r.status, 1);
  EXPECT_LT(r.took, std::chrono::seconds(4));
  EXPECT_NE(r.err.find("no order number from the service: "), std::string::npos) << r.err;
  // Leaves out the first letter so that both "Connect" and "connect" match.
  EXPECT_NE(r.err.find("onnect"), std::string::npos) << r.err;
  service_.reset();
}

TEST_F(SubmitToolTest, AnInterruptStopsARunningRequestAtOnce) {
  AddPhoto("a.jpg", 320, 240, {{0, 1}});
  AddPhoto("b.jpg", 320, 240, {{0, 1}});
  const std::string cart = WriteCart();
  ArmAlways("stall");
  // 300 ms after the order line is well inside the one second stall limit, so the signal meets the
  // first attempt while it is still waiting.
  SubmitRun r = Run({"--cart", cart, "--retries", "5"}, "", std::chrono::milliseconds(300));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("photo 1/2 a.jpg "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bytes: canceled"), std::string::npos) << r.err;
  // A canceled request must not count as a failure worth repeating, although five retries are
  // allowed.
  EXPECT_EQ(r.err.find("retry"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("photo 2/2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(stopped)"), std::string::npos) << r.err;
  // Five stalled retries of a second each would take six: well under that is "at once", with
  // room for a busy machine.
  EXPECT_LT(r.took, std::chrono::seconds(5));
  EXPECT_TRUE(ThumbnailsLeft().empty());
}

}  // namespace
}  // namespace brimvale::testing

namespace brimvale::testing {
namespace {

// Real camera photos (most carry a preview of their own), copied to a scratch folder.
TEST_F(SubmitToolTest, RealPhotosArriveCompleteAndInOrder) {
  REQUIRE_SHARED_PHOTOS();
  std::vector<fs::path> sources;
  for (const auto& e : fs::directory_iterator(SharedPhotosDir() / "real"))
    if (e.path().extension() == ".jpg") sources.push_back(e.path());
  // Stored uploads are compared with the photos by index further down, so the order has to be
  // fixed here.
  std::sort(sources.begin(), sources.end());
  ASSERT_FALSE(sources.empty());
  std::vector<PhotoItem*> sent;
  for (const fs::path& src : sources) {
    const fs::path copy = photos_ / src.filename();
    fs::copy_file(src, copy);
    JpegDecoder dec;
    ASSERT_EQ(dec.Open(copy.string()), JpegOpenStatus::kOk) << copy;
    auto item = std::make_unique<PhotoItem>();
    item->FileName = copy.filename();
    item->FolderPath = photos_.string() + "/";
    item->FullPath = copy.string();
    item->FileSize = static_cast<std::int64_t>(fs::file_size(copy));
    item->Width = dec.Width();
    item->Height = dec.Height();
    item->Quantity[0] = 1;
    // Cycles through 0, 1 and 2, so every third photo, starting with the first, has prints in slot
    // 0 only.
    item->Quantity[2] = static_cast<std::int32_t>(sent.size() % 3);
    PhotoItem* r = lists_.Adopt(std::move(item));
    lists_.Cart.push_back(r);
    sent.push_back(r);
  }
  SubmitRun r = Run({"--cart", WriteCart()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto stored = StoredIn(FirstLine(r.out));
  ASSERT_EQ(stored.size(), sent.size()) << r.err;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i]->FileName);
    const std::string fields = StoredFields(stored[i]);
    // A photo in another colour space than sRGB goes as its converted JPEG copy.
    const bool copy = PhotoNeedsLabCopy(sent[i]->FullPath);
    // The service is told the name of the file that was really sent, so a converted photo appears
    // under its copy's name.
    const std::string sFile = copy ? LabFileName(sent[i]->FileName) : sent[i]->FileName;
    EXPECT_NE(fields.find("sFile=" + sFile + "\n"), std::string::npos) << fields;
    // A reduced copy must not turn up beside the original.
    EXPECT_FALSE(fs::exists(InsertNameTag(sent[i]->FullPath, "_R")));
    // Checked before the colour copy: a photo that needs both is judged here by its width, and the
    // branches below see only photos sent at full size.
    if (NeedsReduction(*sent[i], SizeTable(kSizeSlots))) {
      JpegDecoder dec;
      ASSERT_EQ(dec.Open((stored[i] / "orifile.jpg").string()), JpegOpenStatus::kOk);
      EXPECT_EQ(
          dec.Width(),
          ReducedSizeFor(sent[i]->Width, sent[i]->Height, ResizePercent(sent[i]->Width)).width);
    } else if (!copy) {
      EXPECT_EQ(ReadFileBytes(stored[i] / "orifile.jpg"), ReadFileBytes(sent[i]->FullPath));
    } else {
      EXPECT_FALSE(PhotoNeedsLabCopy((stored[i] / "orifile.jpg").string()));  // sRGB now
    }
    // The thumbnail fills the box the photo's upright shape gives, whichever road made it.
    JpegDecoder thumb;
    ASSERT_EQ(thumb.Open((stored[i] / "thumbfile.jpg").string()), JpegOpenStatus::kOk);
    // Width and height are those stored in the file; the orientation is applied first, so a photo
    // shot on its side is measured against the box for its upright shape.
    const GridSize shown =
        ShownSize(sent[i]->Width, sent[i]->Height, ReadPhotoOrientation(sent[i]->FullPath));
    const ThumbSize box = FitIntoBox(shown.width, shown.height);
    EXPECT_EQ(std::make_pair(thumb.Width(), thumb.Height()), std::make_pair(box.width, box.height));
  }
  EXPECT_TRUE(ThumbnailsLeft().empty());
}

}  // namespace
}  // namespace brimvale::testing
