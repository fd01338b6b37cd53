// The local service under clients that open connections and never finish a request.
#include <chrono>
#include <memory>
#include <vector>

#include "client/service/document_paths.h"
#include "service/service_fixture.h"
#include "support/raw_connection.h"

namespace brimvale::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST_F(ServiceTest, IdleConnectionsNeitherHoldTheServiceNorLinger) {
  Site(kSizeInfoPath, "A4:990:2000:29.7:21:1754:1240|");
  // More idle clients than the service serves at once, each with a request head it never
  // finishes.
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 40; ++i) {
    idle.push_back(std::make_unique<RawConnection>(service_->port()));
    ASSERT_TRUE(idle.back()->ok());
    ASSERT_TRUE(idle.back()->Send("GET /include/Appinfo/SizeInfo.asp HTTP/1.1\r\nHost: x\r\n"));
  }

  // The next client is answered at once, with the document or with "busy", not left waiting.
  const auto start = Clock::now();
  HttpResponse next = GetDocument(Endpoint(3), kSizeInfoPath);
  EXPECT_TRUE(next.Ok() || next.Status == 503) << next.Error;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));

  // Those beyond the limit were told so; the others are closed after a few seconds.
  int busy = 0;
  for (auto& c : idle) {
    ASSERT_TRUE(c->ReadUntilClosed(std::chrono::seconds(15))) << "an idle connection lingers";
    busy += c->received().rfind("HTTP/1.1 503 ", 0) == 0;
  }
  EXPECT_GE(busy, 8);

  HttpResponse after = GetDocument(Endpoint(3), kSizeInfoPath);
  EXPECT_TRUE(after.Ok()) << after.Error;
}

}  // namespace
}  // namespace brimvale::testing
