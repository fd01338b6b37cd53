// The local service answers only requests meant for it: its own Host, bodies within their
// caps (refused from the head, before a byte of the body is read), and faults only with the
// token it printed at start.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "service/service_fixture.h"
#include "support/raw_connection.h"

namespace brimvale::testing {
namespace {

// The status line of the answer to `request`, sent whole or (without its body) in part.
std::string StatusOf(int port, const std::string& request) {
  RawConnection c(port);
  if (!c.ok() || !c.Send(request)) return "no connection";
  // A refusal closes the connection without waiting for the body it announced.
  if (!c.ReadUntilClosed(std::chrono::seconds(20))) return "still open: " + c.received();
  return c.received().substr(0, c.received().find("\r\n"));
}

class AdmissionTest : public ServiceTest {
 protected:
  std::string Own() const { return "127.0.0.1:" + std::to_string(service_->port()); }
};

TEST_F(AdmissionTest, OnlyItsOwnHostIsAnswered) {
  Site("/doc.asp", "text");
  const std::string port = std::to_string(service_->port());
  struct Case {
    const char* name;
    std::string hostLines;
    const char* status;
  } cases[] = {
      {"own address and port", "Host: " + Own() + "\r\n", "HTTP/1.1 200 OK"},
      {"a name rebound to loopback", "Host: photos.example:" + port + "\r\n",
       "HTTP/1.1 421 Misdirected Request"},
      {"localhost", "Host: localhost:" + port + "\r\n", "HTTP/1.1 421 Misdirected Request"},
      {"another port", "Host: 127.0.0.1:1\r\n", "HTTP/1.1 421 Misdirected Request"},
      {"no port", "Host: 127.0.0.1\r\n", "HTTP/1.1 421 Misdirected Request"},
      {"no Host", "", "HTTP/1.1 421 Misdirected Request"},
      {"two Hosts", "Host: " + Own() + "\r\nHost: photos.example\r\n",
       "HTTP/1.1 421 Misdirected Request"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusOf(service_->port(),
                       "GET /doc.asp HTTP/1.1\r\n" + c.hostLines + "Connection: close\r\n\r\n"),
              c.status)
        << c.name;
  }
}

// A page of another site can make a browser send requests here; such a request is refused
// before it does anything (an UploadInfo request would make an order number).
TEST_F(AdmissionTest, RequestsFromAnotherSitesPageAreRefused) {
  Site("/doc.asp", "text");
  const std::string port = std::to_string(service_->port());
  struct Case {
    const char* name;
    std::string lines;
    const char* status;
  } cases[] = {
      {"no browser headers (the client)", "", "HTTP/1.1 200 OK"},
      {"its own origin", "Origin: http://" + Own() + "\r\n", "HTTP/1.1 200 OK"},
      {"a page of its own", "Sec-Fetch-Site: same-origin\r\n", "HTTP/1.1 200 OK"},
      {"an address the user typed", "Sec-Fetch-Site: none\r\n", "HTTP/1.1 200 OK"},
      {"another site's origin", "Origin: http://photos.example\r\n", "HTTP/1.1 403 Forbidden"},
      {"an opaque origin", "Origin: null\r\n", "HTTP/1.1 403 Forbidden"},
      {"another port of loopback", "Origin: http://127.0.0.1:1\r\n", "HTTP/1.1 403 Forbidden"},
      {"its own origin over https", "Origin: https://" + Own() + "\r\n", "HTTP/1.1 403 Forbidden"},
      {"cross-site fetch", "Sec-Fetch-Site: cross-site\r\n", "HTTP/1.1 403 Forbidden"},
      {"same-site fetch", "Sec-Fetch-Site: same-site\r\n", "HTTP/1.1 403 Forbidden"},
      {"own origin but cross-site",
       "Origin: http://" + Own() + "\r\nSec-Fetch-Site: cross-site\r\n", "HTTP/1.1 403 Forbidden"},
  };
  for (const auto& c : cases) {
    for (const char* path : {"/doc.asp", "/include/Appinfo/UploadInfo.asp"}) {
      EXPECT_EQ(
          StatusOf(service_->port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: " + Own() +
                                         "\r\n" + c.lines + "Connection: close\r\n\r\n"),
          c.status)
          << c.name << " " << path;
    }
  }
}

// The request log shows what was asked, but never the token that arms faults.
TEST_F(AdmissionTest, TheFaultTokenStaysOutOfTheRequestLog) {
  Site("/doc.asp", "text");
  EXPECT_EQ(GetDocument(Endpoint(), "/doc.asp" + Fault("500")).Status, 500);
  ArmFault("500", "/doc.asp");
  EXPECT_EQ(GetDocument(Endpoint(), "/doc.asp?fault=500&token=wrong-token").Status, 403);
  // The service logs a request after answering it.
  std::string log;
  for (int i = 0; i < 100; ++i) {
    std::ifstream in(data_.path() / "devservice.log");
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (log.find("/_devservice/fault?") != std::string::npos &&
        log.find("-> 403") != std::string::npos)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(log.find("/doc.asp?fault=500&token=(hidden)"), std::string::npos) << log;
  EXPECT_EQ(log.find(service_->faultToken()), std::string::npos) << log;
  EXPECT_EQ(log.find("wrong-token"), std::string::npos) << log;
}

TEST_F(AdmissionTest, BodiesOverTheirCapAreRefusedBeforeTheyAreRead) {
  StartService({"--max-upload-mb", "1"});
  const std::string host = "Host: " + Own() + "\r\n";
  struct Case {
    const char* name;
    std::string head;  // sent without the body it announces
    const char* status;
  } cases[] = {
      {"a document address with a large body",
       "POST /doc.asp HTTP/1.1\r\n" + host + "Content-Length: 10000000\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"the fault address with a large body",
       "POST /_devservice/fault HTTP/1.1\r\n" + host + "Content-Length: 70000\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"a body of unknown length",
       "POST /doc.asp HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      {"a length that is no number",
       "POST /doc.asp HTTP/1.1\r\n" + host + "Content-Length: 12x\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"an upload over the upload cap",
       "POST /upload HTTP/1.1\r\n" + host +
           "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 1048577\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"an upload over the cap that waits for a go-ahead",
       "POST /upload HTTP/1.1\r\n" + host +
           "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 1048577\r\n"
           "Expect: 100-continue\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusOf(service_->port(), c.head), c.status) << c.name;
  // The service is none the worse.
  Site("/doc.asp", "text");
  EXPECT_TRUE(GetDocument(Endpoint(), "/doc.asp").Ok());
}

TEST_F(AdmissionTest, FaultsNeedTheTokenPrintedAtStart) {
  Site("/doc.asp", "text");
  ASSERT_EQ(service_->faultToken().size(), 32u);
  for (const std::string& token : {std::string(), "&token=" + std::string(32, '0')}) {
    EXPECT_EQ(GetDocument(Endpoint(), "/doc.asp?fault=500" + token).Status, 403) << token;
    EXPECT_EQ(GetDocument(Endpoint(), "/_devservice/fault?mode=500&path=/doc.asp" + token).Status,
              403)
        << token;
  }
  // Nothing was armed by the refused requests; the token arms.
  EXPECT_TRUE(GetDocument(Endpoint(), "/doc.asp").Ok());
  EXPECT_EQ(GetDocument(Endpoint(), "/doc.asp" + Fault("500")).Status, 500);
  ArmFault("500", "/doc.asp");
  EXPECT_EQ(GetDocument(Endpoint(), "/doc.asp").Status, 500);
}

TEST_F(AdmissionTest, TheTokenMayBeChosenOnTheCommandLine) {
  StartService({"--fault-token", "chosen-token_1"});
  EXPECT_EQ(service_->faultToken(), "chosen-token_1");
  Site("/doc.asp", "text");
  EXPECT_EQ(GetDocument(Endpoint(), "/doc.asp?fault=500&token=chosen-token_1").Status, 500);

  for (const char* bad : {"short", "has space 12", "semi;colon12"}) {
    DevServiceProcess refused(data_.path(), {"--fault-token", bad});
    EXPECT_FALSE(refused.ok()) << bad;
  }
}

}  // namespace
}  // namespace brimvale::testing
