// brimvale-tool submit killed at each point of a short order, then submit --resume: every photo
// ends at the service once, under the first order number. And the orders that cannot be
// continued: none, a sent photo changed, a photo the service refused.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "client/order/cart_file.h"
#include "client/upload/order_journal.h"
#include "support/run_tool.h"
#include "upload/upload_fixture.h"

namespace brimvale::testing {
namespace {

std::string ReadText(const fs::path& file) {
  auto b = ReadFileBytes(file);
  return {b.begin(), b.end()};
}

struct ToolEnd {
  int status = -1;
  std::string out, err;
};

class ResumeToolTest : public UploadServiceTest {
 protected:
  void SetUp() override {
    if (ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
    UploadServiceTest::SetUp();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) AddPhoto(name, 1600, 1200, {{0, 1}});
  }

  std::string WriteCart() {
    const std::string bytes = EncodeCartRecords(lists_.Cart);
    WriteFileBytes(cart_, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return cart_.string();
  }

  // Starts `brimvale-tool submit` with the cart and extra arguments; `killWhen`, when given,
  // is polled and the tool gets SIGKILL as soon as it holds.
  ToolEnd Submit(const std::vector<std::string>& extra,
                 const std::function<bool()>& killWhen = {}) {
    const fs::path out = scratch_.path() / "out", err = scratch_.path() / "err";
    std::vector<std::string> argv{ToolPath(), "submit", "--cart", WriteCart()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    fs::remove(err);  // what the last run said must not count for this one
    pid_t pid = fork();
    if (pid == 0) {
      setenv("BRIMVALE_SERVICE_URL", service_->url().c_str(), 1);
      setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
      setenv("BRIMVALE_HTTP_CONNECT_TIMEOUT", "2", 1);
      setenv("BRIMVALE_HTTP_STALL_TIMEOUT", "60", 1);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0) _exit(127);
      dup2(o, 1);
      dup2(e, 2);
      execv(cargv[0], cargv.data());
      _exit(127);
    }
    int status = 0;
    bool reaped = false;
    if (killWhen) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!killWhen() && std::chrono::steady_clock::now() < deadline &&
             !(reaped = waitpid(pid, &status, WNOHANG) == pid))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!reaped) kill(pid, SIGKILL);
    }
    if (!reaped) waitpid(pid, &status, 0);
    ToolEnd end;
    end.status = WIFEXITED(status)     ? WEXITSTATUS(status)
                 : WIFSIGNALED(status) ? -WTERMSIG(status)
                                       : -1;
    end.out = ReadText(out);
    end.err = ReadText(err);
    return end;
  }

  std::string Err() const { return ReadText(scratch_.path() / "err"); }
  // The order number a run told on stderr ("order N: ..."), once it has.
  std::string OrderOf(const std::string& err) const {
    const auto at = err.find("order ");
    if (at == std::string::npos) return {};
    return err.substr(at + 6, err.find(':', at) - at - 6);
  }
  std::vector<fs::path> StoredIn(const std::string& orderNo) {
    std::string keep = orderNo_;
    orderNo_ = orderNo;
    auto dirs = Stored();
    orderNo_ = keep;
    return dirs;
  }
  // The file names the order holds, one entry per stored upload.
  std::multiset<std::string> NamesIn(const std::string& orderNo) {
    std::multiset<std::string> names;
    for (const fs::path& dir : StoredIn(orderNo)) {
      const std::string fields = StoredFields(dir);
      const auto at = fields.find("sFile=");
      names.insert(fields.substr(at + 6, fields.find('\n', at) - at - 6));
    }
    return names;
  }
  int UploadRequests() const {
    const std::string log = ReadText(data_.path() / "devservice.log");
    int n = 0;
    for (std::size_t at = log.find("POST /upload"); at != std::string::npos;
         at = log.find("POST /upload", at + 1))
      ++n;
    return n;
  }
  fs::path Journal() const { return dataHome_ / "brimvale" / kOrderJournalFileName; }

  fs::path cart_ = scratch_.path() / "order.bin";
  fs::path dataHome_ = scratch_.path() / "data";
};

TEST_F(ResumeToolTest, AfterAKillAtAnyPointResumeCompletesTheFirstOrderWithEachPhotoOnce) {
  struct Case {
    const char* when;
    const char* fault;  // armed for the first upload
    std::function<bool()> killWhen;
  };
  const std::vector<Case> cases = {
      // The first request hangs unread: no answer has come.
      {"before the first answer", "stall",
       [this, since = std::optional<std::chrono::steady_clock::time_point>()]() mutable {
         if (OrderOf(Err()).empty()) return false;
         if (!since) since = std::chrono::steady_clock::now();
         return std::chrono::steady_clock::now() - *since > std::chrono::seconds(1);
       }},
      // The first photo answered, the second on its way.
      {"between answers", nullptr,
       [this] { return Err().find("photo 1/3 a.jpg") != std::string::npos; }},
      // The service stored the first photo but holds its answer back.
      {"while an answer is held back", "hold",
       [this] {
         const std::string order = OrderOf(Err());
         return !order.empty() && !StoredIn(order).empty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    fs::remove_all(dataHome_);
    if (c.fault) ArmUploadFault(c.fault);
    const int requestsBefore = UploadRequests();
    ToolEnd killed = Submit({}, c.killWhen);
    EXPECT_EQ(killed.status, -SIGKILL) << killed.err;
    const std::string orderNo = OrderOf(killed.err);
    ASSERT_FALSE(orderNo.empty()) << killed.err;
    ASSERT_TRUE(fs::exists(Journal()));
    GetDocument(Endpoint(), "/_devservice/fault?mode=clear&token=" + service_->faultToken());

    ToolEnd resumed = Submit({"--resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out.substr(0, resumed.out.find('\n')), orderNo);
    EXPECT_EQ(NamesIn(orderNo), (std::multiset<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    // Sent once each, the one whose answer never arrived at most twice.
    EXPECT_LE(UploadRequests() - requestsBefore, 4) << resumed.err;
    EXPECT_FALSE(fs::exists(Journal()));
  }
}

TEST_F(ResumeToolTest, OrdersThatCannotBeContinuedSendNothing) {
  // No journal at all.
  ToolEnd none = Submit({"--resume"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no unfinished order"), std::string::npos) << none.err;
  EXPECT_EQ(UploadRequests(), 0);

  // The run stops at b, which is no picture: a went, its journal says so.
  const std::string bBytes = ReadText(photos_ / "b.jpg");
  WriteFileBytes(photos_ / "b.jpg", std::vector<unsigned char>(100, 'x'));
  ToolEnd stopped = Submit({});
  ASSERT_EQ(stopped.status, 1) << stopped.err;
  const std::string orderNo = OrderOf(stopped.err);
  ASSERT_EQ(NamesIn(orderNo), std::multiset<std::string>{"a.jpg"});
  WriteFileBytes(photos_ / "b.jpg", std::vector<unsigned char>(bBytes.begin(), bBytes.end()));
  const int requests = UploadRequests();

  // a's quantity changed: a is at the service as it was, so the order is not continued.
  lists_.Cart[0]->Quantity[0] = 2;
  ToolEnd changed = Submit({"--resume"});
  EXPECT_EQ(changed.status, 2);
  EXPECT_NE(changed.err.find("(a.jpg)"), std::string::npos) << changed.err;
  EXPECT_EQ(UploadRequests(), requests);
  // Nor when it left the cart.
  PhotoItem* a = lists_.Cart[0];
  lists_.Cart.erase(lists_.Cart.begin());
  EXPECT_EQ(Submit({"--resume"}).status, 2);
  EXPECT_EQ(UploadRequests(), requests);

  // As it was: the rest goes, under the same number.
  lists_.Cart.insert(lists_.Cart.begin(), a);
  a->Quantity[0] = 1;
  ToolEnd resumed = Submit({"--resume"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.err.find("continuing, 1 of 3 photos already at the service"), std::string::npos)
      << resumed.err;
  EXPECT_EQ(UploadRequests(), requests + 2);
  EXPECT_EQ(NamesIn(orderNo), (std::multiset<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(ResumeToolTest, APhotoTheServiceRefusedEndsTheOrderAndPlainSubmitStartsANewOne) {
  ArmUploadFault("OK");  // not "ok": refused
  ToolEnd refused = Submit({});
  ASSERT_EQ(refused.status, 1) << refused.err;
  const std::string first = OrderOf(refused.err);
  ToolEnd resume = Submit({"--resume"});
  EXPECT_EQ(resume.status, 2);
  EXPECT_NE(resume.err.find("did not accept a.jpg"), std::string::npos) << resume.err;

  ToolEnd fresh = Submit({});
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  const std::string second = fresh.out.substr(0, fresh.out.find('\n'));
  EXPECT_NE(second, first);
  EXPECT_EQ(NamesIn(second), (std::multiset<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_FALSE(fs::exists(Journal()));
}

}  // namespace
}  // namespace brimvale::testing
