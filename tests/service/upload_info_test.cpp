/*
 * Checks how caret-separated text becomes an UploadInfo, whether the text comes from the service
 * or is handed in by the caller. RecordingAsker takes the place of the message box, so the tests
 * can count and read the warnings. Where a partial or failed read matters, the record starts from
 * Previous(), whose old values show which fields were left alone. Tests against the service place
 * a document or arm a fault before they fetch, while the override test passes a fetcher that
 * counts its calls and expects none.
 */
#include "client/service/upload_info.h"

#include "client/service/document_paths.h"
#include "common/service_url.h"
#include "service/service_fixture.h"

namespace brimvale::testing {
namespace {

class RecordingAsker : public MessageAsker {
 public:
  int Ask(const std::string& caption, const std::string& text, MessageIcon icon,
          MessageButtons buttons) override {
    asked.push_back({caption, text, icon, buttons});
    // Answers Ok at once, so a warning never waits for a user.
    return kResultOk;
  }
  struct Question {
    std::string caption, text;
    MessageIcon icon;
    MessageButtons buttons;
  };
  std::vector<Question> asked;
};

UploadInfo Previous() { return {"old-no", "http://old/upload", "http://old/next"}; }

TEST_F(ServiceTest, FetchUploadInfoGetsAFreshOrderFromTheService) {
  RecordingAsker asker;
  UploadInfo first, second;
  // The empty second argument means there is no override, so the order has to come through the
  // fetcher.
  ASSERT_TRUE(FetchUploadInfo(Fetcher(), "", first, asker));
  ASSERT_TRUE(FetchUploadInfo(Fetcher(), "", second, asker));
  EXPECT_TRUE(asker.asked.empty());
  EXPECT_NE(first.OrderNo, second.OrderNo);
  EXPECT_EQ(first.UploadUrl, JoinServiceUrl(service_->url(), "/upload"));
  // Finding the service address at position 0 is a prefix test; the rest of the redirect address
  // is left open.
  EXPECT_EQ(first.RedirectUrl.rfind(service_->url(), 0), 0u) << first.RedirectUrl;
}

TEST_F(ServiceTest, FetchUploadInfoDocuments) {
  struct Case {
    const char* name;
    std::string doc;
    bool result, warned;
    UploadInfo after;
  } cases[] = {
      {"three fields", "N1^http://u/^http://r/", true, false, {"N1", "http://u/", "http://r/"}},
      {"two fields keep RedirectUrl",
       "N2^http://u/",
       true,
       false,
       {"N2", "http://u/", "http://old/next"}},
      {"fields past the third are ignored", "N3^u^r^x^y", true, false, {"N3", "u", "r"}},
      {"Korean order number", Cp949("주문7^u"), true, false, {"주문7", "u", "http://old/next"}},
      {"one field only", "N4", false, true, Previous()},
      {"empty document changes nothing", "", true, false, Previous()},
      {"only line breaks", "\r\n", true, false, Previous()},
  };
  for (const auto& c : cases) {
    Site(kUploadInfoPath, c.doc);
    RecordingAsker asker;
    // Filled again for each case, so values read by one case cannot pass for kept ones in the
    // next.
    UploadInfo info = Previous();
    EXPECT_EQ(FetchUploadInfo(Fetcher(), "", info, asker), c.result) << c.name;
    EXPECT_EQ(asker.asked.size(), c.warned ? 1u : 0u) << c.name;
    EXPECT_EQ(info.OrderNo, c.after.OrderNo) << c.name;
    EXPECT_EQ(info.UploadUrl, c.after.UploadUrl) << c.name;
    EXPECT_EQ(info.RedirectUrl, c.after.RedirectUrl) << c.name;
  }
}

TEST_F(ServiceTest, FetchUploadInfoFailureWarns) {
  // Has to come before the fetch, since the fault applies to a later request for this path.
  ArmFault("500", kUploadInfoPath);
  RecordingAsker asker;
  UploadInfo info = Previous();
  EXPECT_FALSE(FetchUploadInfo(Fetcher(), "", info, asker));
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_EQ(asker.asked[0].caption, "파일업로드");
  EXPECT_EQ(asker.asked[0].text, "장바구니 정보를 가져올 수 없습니다. 나중에 다시 시도해 주세요. ");
  EXPECT_EQ(asker.asked[0].icon, MessageIcon::Warning);
  EXPECT_EQ(asker.asked[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(info.OrderNo, "old-no");
}

TEST(UploadInfoOverride, IsUsedWithoutNetwork) {
  int fetches = 0;
  DocumentFetcher counting = [&](const std::string&) {
    ++fetches;
    // A failure rather than a document, so a stray fetch would upset the results as well as the
    // count.
    return HttpResponse::Failure("not fetched");
  };
  struct Case {
    std::string text;
    bool result;
    std::string orderNo, redirect;
  } cases[] = {
      {"주문1^http://u/^http://r/", true, "주문1", "http://r/"},
      {"N^http://u/", true, "N", "http://old/next"},
      {"only", false, "old-no", "http://old/next"},
      {"😀^http://u/", true, "😀", "http://old/next"},  // no CP949 form: still read
  };
  for (const auto& c : cases) {
    RecordingAsker asker;
    UploadInfo info = Previous();
    EXPECT_EQ(FetchUploadInfo(counting, c.text, info, asker), c.result) << c.text;
    EXPECT_EQ(info.OrderNo, c.orderNo) << c.text;
    EXPECT_EQ(info.RedirectUrl, c.redirect) << c.text;
  }
  EXPECT_EQ(fetches, 0);
}

}  // namespace
}  // namespace brimvale::testing
