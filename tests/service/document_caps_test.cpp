// Every service document the client reads keeps the document caps: a body over the size cap
// and a body that trickles past the whole-fetch deadline both end in that document's
// failure form, whichever document it is.
#include <functional>
#include <string>
#include <vector>

#include "client/order/print_size.h"
#include "client/service/document_paths.h"
#include "client/service/guide_info.h"
#include "client/service/notice_info.h"
#include "client/service/size_info.h"
#include "client/service/upload_info.h"
#include "service/service_fixture.h"
#include "support/scripted_asker.h"

namespace brimvale::testing {
namespace {

struct Document {
  const char* path;
  std::string body;  // a good document on its own
  // True when the fetch ended in the document's failure form.
  std::function<bool(const DocumentFetcher&)> failed;
};

std::vector<Document> Documents() {
  return {
      {kSizeInfoPath, "A4:990:2000:29.7:21:1754:1240|",
       [](const DocumentFetcher& f) { return FetchSizeInfo(f) == kBuiltInSizeTableText; }},
      {kGuideInfoPath, "G^http://g/|",
       [](const DocumentFetcher& f) {
         return FetchGuideInfo(f, "http://home/").Items.size() == 3;
       }},
      {kNoticeInfoPath, "N^http://n/|",
       [](const DocumentFetcher& f) { return FetchNoticeInfo(f).NoticeCaptions.empty(); }},
      {kUploadInfoPath, "1^http://u/^none",
       [](const DocumentFetcher& f) {
         UploadInfo info;
         ScriptedAsker asker;
         return !FetchUploadInfo(f, "", info, asker) && asker.asked.size() == 1;
       }},
  };
}

TEST_F(ServiceTest, EveryDocumentFailsOverTheSizeCap) {
  for (const Document& d : Documents()) {
    Site(d.path, d.body);
    EXPECT_FALSE(d.failed(Fetcher())) << d.path << " as a good document";
    Site(d.path, d.body + std::string(kMaxDocumentBytes - d.body.size() + 1, ' '));
    EXPECT_TRUE(d.failed(Fetcher())) << d.path << " one byte over the cap";
  }
}

TEST_F(ServiceTest, EveryDocumentFailsAtTheDeadlineHoweverSlowlyItComes) {
  // Ten bytes a second never trips the stall time-out; only the deadline ends the fetch.
  StartService({"--fault", "slow", "--slow-rate", "10"});
  ServiceEndpoint endpoint = Endpoint(5);
  endpoint.DocumentDeadlineSeconds = 1;
  for (const Document& d : Documents()) {
    // Without the deadline this would arrive whole after ten seconds and be read.
    Site(d.path, d.body + std::string(100, ' '));
    EXPECT_TRUE(d.failed(HttpDocumentFetcher(endpoint))) << d.path;
  }
}

}  // namespace
}  // namespace brimvale::testing
