/*
 * Checks the start-up sequence: the size, guide and notice documents are fetched one after
 * another, then the cart callback runs. The fetcher and the callback are parameters, so a test can
 * record the calls or point them at a bad host. Each failed document gets its own fallback, and
 * because the fetches are sequential, a bad host costs the sum of their time limits.
 */
#include "client/service/startup_documents.h"

#include <chrono>

#include "client/service/document_paths.h"
#include "client/service/size_info.h"
#include "service/service_fixture.h"

namespace brimvale::testing {
namespace {

TEST_F(ServiceTest, StartupFetchesInOrderThenLoadsTheCartThenBuildsTheTable) {
  Site(kSizeInfoPath, "A:1:2:3:4:5:6|B:1:2:3:4:5:6|");
  Site(kGuideInfoPath, "G^http://g/");
  Site(kNoticeInfoPath, "N^http://n/");
  std::vector<std::string> steps;
  DocumentFetcher http = Fetcher();
  // Notes each path, then hands the request to the real fetcher, so the order is observed on
  // genuine transfers.
  DocumentFetcher recording = [&](const std::string& path) {
    steps.push_back(path);
    return http(path);
  };
  std::size_t sizesWhenCartLoaded = 99;
  StartupDocuments docs;
  docs = FetchStartupDocuments(recording, "http://home/", [&] {
    steps.push_back("LoadCart");
    sizesWhenCartLoaded = docs.Sizes.size();
  });
  // The callback writes into the same list as the fetcher, so one comparison covers the order of
  // the fetches and the cart together.
  EXPECT_EQ(steps,
            (std::vector<std::string>{kSizeInfoPath, kGuideInfoPath, kNoticeInfoPath, "LoadCart"}));
  EXPECT_EQ(sizesWhenCartLoaded, 0u);
  ASSERT_EQ(docs.Sizes.size(), 2u);
  EXPECT_EQ(docs.Guide.Items, (std::vector<std::string>{"G"}));
  EXPECT_EQ(docs.Notices.NoticeCaptions, (std::vector<std::string>{"N"}));
}

TEST_F(ServiceTest, StartupOnAStalledHostEndsInTheFallbacksWithinTheTimeouts) {
  // SetUp has already started a service. Without the reset, the new process would start while the
  // old one was still running on the same data folder.
  service_.reset();
  StartService({"--fault", "stall"});
  const auto start = std::chrono::steady_clock::now();
  bool cartLoaded = false;
  StartupDocuments docs =
      FetchStartupDocuments(Fetcher(1), "http://home/", [&] { cartLoaded = true; });
  const auto waited = std::chrono::steady_clock::now() - start;
  // Three stalls of 1 second make about 3 seconds; the rest is slack.
  EXPECT_LT(waited, std::chrono::seconds(8)) << "three fetches of one second's stall each";
  EXPECT_TRUE(cartLoaded);
  EXPECT_EQ(docs.SizeTableText, kBuiltInSizeTableText);
  EXPECT_EQ(docs.Sizes.size(), 8u);
  // The built-in guide has two captions with a separator between them.
  EXPECT_EQ(docs.Guide.Items.size(), 3u);
  EXPECT_TRUE(docs.Notices.NoticeCaptions.empty());
}

TEST_F(ServiceTest, StartupOnATricklingHostEndsInTheFallbacksAtTheDeadline) {
  // Ten bytes a second never trips the stall time-out; only the whole-request deadline ends
  // each fetch.
  service_.reset();
  StartService({"--fault", "slow", "--slow-rate", "10"});
  // The row is 30 bytes, so with the padding 230 bytes at 10 a second would take 23 seconds, far
  // beyond the deadline set below. What arrives before then is discarded, not read as a short
  // table.
  Site(kSizeInfoPath, "A4:990:2000:29.7:21:1754:1240|" + std::string(200, ' '));
  Site(kGuideInfoPath, "G^http://g/|" + std::string(200, ' '));
  Site(kNoticeInfoPath, "N^http://n/|" + std::string(200, ' '));
  ServiceEndpoint endpoint = Endpoint(5);
  // With three deadlines of 1 second the fetches end after about 3 seconds; waiting out the
  // 5-second stall limit each time would take 15 and break the 8-second bound.
  endpoint.DocumentDeadlineSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  // The cart callback may be empty, as it is here.
  StartupDocuments docs = FetchStartupDocuments(HttpDocumentFetcher(endpoint), "http://home/", {});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(docs.SizeTableText, kBuiltInSizeTableText);
  EXPECT_EQ(docs.Guide.Items.size(), 3u);
  EXPECT_TRUE(docs.Notices.NoticeCaptions.empty());
}

TEST_F(ServiceTest, AnOversizedDocumentIsAFailureAndTheBuiltInTableApplies) {
  // A table row padded with blanks up to the cap is still a document; one byte more is not.
  const std::string row = "A4:990:2000:29.7:21:1754:1240|";
  // The row's own 30 bytes count towards the cap of 1048576, which leaves 1048546 blanks.
  Site(kSizeInfoPath, row + std::string(kMaxDocumentBytes - row.size(), ' '));
  HttpResponse atCap = GetDocument(Endpoint(), kSizeInfoPath);
  EXPECT_TRUE(atCap.Ok()) << atCap.Error;
  EXPECT_EQ(atCap.Body.size(), kMaxDocumentBytes);

  Site(kSizeInfoPath, row + std::string(kMaxDocumentBytes - row.size() + 1, ' '));
  HttpResponse over = GetDocument(Endpoint(), kSizeInfoPath);
  EXPECT_FALSE(over.Ok());
  // An oversized document is not cut to the cap: the caller gets no body at all, so no partial
  // table can be built from it.
  EXPECT_TRUE(over.Body.empty());
  EXPECT_NE(over.Error.find("larger than 1048576 bytes"), std::string::npos) << over.Error;
  EXPECT_EQ(FetchSizeInfo(Fetcher()), kBuiltInSizeTableText);
}

// No service is needed here, so this is a plain TEST without the fixture.
TEST(Startup, RefusedHostEndsInTheFallbacks) {
  StartupDocuments docs =
      FetchStartupDocuments(HttpDocumentFetcher(UnreachableEndpoint()), "http://home/", nullptr);
  EXPECT_EQ(docs.Sizes.size(), 8u);
  EXPECT_EQ(docs.Guide.GuideUrls, (std::vector<std::string>{"http://home/", "", "http://home/"}));
  EXPECT_TRUE(docs.Notices.PopupUrl.empty());
}

}  // namespace
}  // namespace brimvale::testing
