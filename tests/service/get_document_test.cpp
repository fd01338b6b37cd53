/*
 * Runs GetDocument against a local service process and checks what the caller gets back from
 * complete, broken, slow, stalled and cancelled transfers. Site writes the document the service
 * will serve, and Endpoint gives its address and time-outs. A fault is chosen for one request by
 * the query from Fault, or armed beforehand with ArmFault.
 */
#include "client/service/get_document.h"

#include <chrono>
#include <thread>

#include "common/cp949.h"
#include "service/service_fixture.h"

namespace brimvale::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST_F(ServiceTest, GetDocumentReturnsTheBytesAsSent) {
  // 뷁 and the raw pair 81 41, which is 갂, lie in the part of CP949 beyond EUC-KR, so a narrower
  // Korean decoder would fail on them.
  const std::string body = Cp949("공지사항^http://x/|뷁^y|") + std::string("\x81\x41", 2);
  Site("/include/Appinfo/NoticeInfo.asp", body);
  HttpResponse r = GetDocument(Endpoint(), "/include/Appinfo/NoticeInfo.asp");
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, body);
  EXPECT_EQ(Cp949ToUtf8(r.Body).text, "공지사항^http://x/|뷁^y|갂");
}

TEST_F(ServiceTest, GetDocumentEmptyBodyIsSuccess) {
  Site("/include/Appinfo/SizeInfo.asp", "");
  HttpResponse r = GetDocument(Endpoint(), "/include/Appinfo/SizeInfo.asp");
  EXPECT_TRUE(r.Ok()) << r.Error;
  EXPECT_TRUE(r.Body.empty());
}

TEST_F(ServiceTest, GetDocumentFailures) {
  Site("/doc.asp", "some text that is long enough to be cut in half");
  struct Case {
    const char* name;
    std::string path;
    long status;  // expected status, 0 when no answer comes
  } cases[] = {
      {"missing document", "/nothing-here.asp", 404},
      {"server error", "/doc.asp" + Fault("500"), 500},
      {"dropped in the middle of the body", "/doc.asp" + Fault("drop"), 200},
      {"hung up without an answer", "/doc.asp" + Fault("refuse"), 0},
  };
  for (const auto& c : cases) {
    HttpResponse r = GetDocument(Endpoint(), c.path);
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_TRUE(r.Body.empty()) << c.name;
    EXPECT_FALSE(r.Error.empty()) << c.name;
    // Status reports what was received, not success: the dropped transfer keeps its 200 because
    // the head came before the cut, yet Ok() is false and the partial body is discarded.
    EXPECT_EQ(r.Status, c.status) << c.name << ": " << r.Error;
  }
}

TEST_F(ServiceTest, GetDocumentUnreachableHostFails) {
  HttpResponse r = GetDocument(UnreachableEndpoint(), "/include/Appinfo/SizeInfo.asp");
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Error.find("127.0.0.1"), std::string::npos) << r.Error;
}

TEST_F(ServiceTest, GetDocumentStalledHostFailsWithinTheStallTime) {
  Site("/doc.asp", "text");
  const auto start = Clock::now();
  HttpResponse r = GetDocument(Endpoint(1), "/doc.asp" + Fault("stall"));
  const auto waited = Clock::now() - start;
  EXPECT_FALSE(r.Ok());
  // The stall limit is 1 second; the other 4 are slack for connecting and a busy machine.
  EXPECT_LT(waited, std::chrono::seconds(5)) << "a stalled host must not hold the caller";
}

TEST_F(ServiceTest, GetDocumentCancelEndsAStalledTransfer) {
  Site("/doc.asp", "text");
  CancelToken cancel;
  // The thread cancels through its own copy of the token, so copies must share one state for the
  // transfer below to notice.
  std::thread canceller([cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.Cancel();
  });
  // Without the cancel this would wait the whole minute of the stall time-out.
  HttpResponse r = GetDocument(Endpoint(60), "/doc.asp" + Fault("stall"), &cancel);
  // Join before the checks: destroying a thread that is still joinable ends the whole program.
  canceller.join();
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Status, 0);
}

TEST_F(ServiceTest, GetDocumentSlowTransferStillArrives) {
  std::string body(3000, 'x');
  Site("/doc.asp", body);
  // Bytes keep coming, so the 2-second stall limit does not end the transfer.
  HttpResponse r = GetDocument(Endpoint(2), "/doc.asp" + Fault("slow"));
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Body, body);
}

TEST_F(ServiceTest, ArmedFaultHitsOnlyTheNextRequest) {
  Site("/doc.asp", "text");
  ArmFault("500", "/doc.asp");
  // This request uses up the armed fault, so the same path is served normally on the next line.
  EXPECT_EQ(GetDocument(Endpoint(), "/doc.asp").Status, 500);
  EXPECT_TRUE(GetDocument(Endpoint(), "/doc.asp").Ok());
}

}  // namespace
}  // namespace brimvale::testing
