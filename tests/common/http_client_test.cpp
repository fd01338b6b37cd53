// The common HTTP client against the local service: what an answer carries, the file sink,
// the size cap both ways, and the cancel token ending a stalled request from another thread.
#include "common/http_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "common/service_url.h"
#include "support/dev_service_process.h"
#include "support/test_support.h"

namespace brimvale::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The local service, which answers from its site folder and stalls on request.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = std::make_unique<DevServiceProcess>(data_.path());
    ASSERT_TRUE(service_->ok()) << service_->error();
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, so there may be no running service to
    // stop.
    if (service_ && service_->ok()) {
      EXPECT_TRUE(service_->Stop());
    }
  }
  void Site(const std::string& urlPath, const std::string& bytes) {
    WriteSiteFile(data_.path(), urlPath, bytes);
  }
  // The result starts with "?", so it is appended to a path that has no query yet.
  std::string Fault(const std::string& mode) const { return "?" + service_->FaultQuery(mode); }
  HttpRequest Get(const std::string& path, HttpMethod method = HttpMethod::Get) const {
    HttpRequest r;
    r.Method = method;
    r.Url = JoinServiceUrl(service_->url(), path);
    // Short limits keep a test from hanging long when the service does not answer; the stall tests
    // set their own StallSeconds.
    r.Limits.ConnectSeconds = 2;
    r.Limits.StallSeconds = 5;
    return r;
  }

  // Declared before service_ and so destroyed after it: the folder object outlives the process
  // that serves from it.
  TempDir data_;
  std::unique_ptr<DevServiceProcess> service_;
};

TEST_F(HttpClientTest, AnAnswerCarriesStatusHeadersAndBodyOrGoesToAFile) {
  const std::string body(20000, 'x');
  Site("/doc.asp", body);
  HttpResponse got = PerformHttp(Get("/doc.asp"));
  ASSERT_TRUE(got.Ok()) << got.Error;
  EXPECT_EQ(got.Status, 200);
  EXPECT_EQ(got.Body, body);
  EXPECT_NE(got.Headers.find("Content-Length: 20000"), std::string::npos) << got.Headers;

  // A HEAD answer still announces the length a GET would have, but brings no body.
  HttpResponse head = PerformHttp(Get("/doc.asp", HttpMethod::Head));
  ASSERT_TRUE(head.Ok()) << head.Error;
  EXPECT_TRUE(head.Body.empty());
  EXPECT_NE(head.Headers.find("Content-Length: 20000"), std::string::npos) << head.Headers;

  // A 404 is an answer but not a success: Answered() and Ok() differ here, and the error text
  // names both the status and the full address.
  HttpResponse missing = PerformHttp(Get("/nothing.asp"));
  EXPECT_TRUE(missing.Answered());
  EXPECT_FALSE(missing.Ok());
  EXPECT_EQ(missing.Error,
            "HTTP status 404 (" + JoinServiceUrl(service_->url(), "/nothing.asp") + ")");

  TempDir dir;
  const std::string file = (dir.path() / "body").string();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  HttpRequest toFile = Get("/doc.asp");
  // The test opens this descriptor and closes it itself after the request; the body goes there
  // instead of into Body.
  toFile.BodyFd = fd;
  std::int64_t lastReceived = 0;
  // Each report overwrites the last, so after the request this holds the final count, which must
  // equal the whole body.
  toFile.Progress = [&](const HttpProgress& p) { lastReceived = p.Received; };
  HttpResponse written = PerformHttp(toFile);
  ::close(fd);
  ASSERT_TRUE(written.Ok()) << written.Error;
  EXPECT_TRUE(written.Body.empty());
  EXPECT_EQ(ReadFileBytes(file).size(), body.size());
  EXPECT_EQ(lastReceived, 20000);
}

TEST_F(HttpClientTest, ABodyOverTheCapFailsOrIsCut) {
  Site("/doc.asp", std::string(5000, 'y'));
  HttpRequest capped = Get("/doc.asp");
  // One byte less than the 5000 served, so the body is over the cap by the smallest possible
  // amount.
  capped.Limits.MaxBodyBytes = 4999;
  HttpResponse failed = PerformHttp(capped);
  EXPECT_EQ(failed.End, HttpEnd::TooLarge);
  EXPECT_TRUE(failed.Body.empty());
  // The same request and cap, now cutting: the answer counts as a success with the first 4999
  // bytes, where before it failed and gave none.
  capped.Limits.CutBodyAtMax = true;
  HttpResponse cut = PerformHttp(capped);
  ASSERT_TRUE(cut.Ok()) << cut.Error;
  EXPECT_EQ(cut.Body, std::string(4999, 'y'));
}

TEST_F(HttpClientTest, ACancelFromAnotherThreadEndsAStalledRequestAtOnce) {
  Site("/doc.asp", "text");
  HttpRequest stalled = Get("/doc.asp" + Fault("stall"));
  // Far above the one second allowed below, so the stall limit cannot be what ends the request.
  stalled.Limits.StallSeconds = 60;
  std::mutex m;
  std::condition_variable cv;
  bool started = false;
  HttpResponse response;
  std::thread worker([&] {
    {
      // The flag is set before the request begins, so the cancel may come just before it or while
      // it waits; the expected end is the same.
      std::lock_guard<std::mutex> lock(m);
      started = true;
    }
    cv.notify_one();
    response = PerformHttp(stalled);
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers a notification sent before this wait began, and spurious wakeups.
    cv.wait(lock, [&] { return started; });
  }
  const auto cancelled = Clock::now();
  stalled.Cancel.Cancel();  // the token is shared with the worker's copy of the request
  // `response` is written by the worker without the mutex, so it may be read only after the join.
  worker.join();
  EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(1));
  EXPECT_EQ(response.End, HttpEnd::Canceled);
}

TEST_F(HttpClientTest, NothingMovingForTheStallTimeFailsAsStalled) {
  Site("/doc.asp", "text");
  HttpRequest stalled = Get("/doc.asp" + Fault("stall"));
  // Below the 5 seconds Get() sets, and the number the error text must repeat.
  stalled.Limits.StallSeconds = 1;
  HttpResponse response = PerformHttp(stalled);
  EXPECT_EQ(response.End, HttpEnd::Stalled);
  EXPECT_NE(response.Error.find("nothing was sent or received for 1 seconds"), std::string::npos)
      << response.Error;
}

}  // namespace
}  // namespace brimvale::testing
