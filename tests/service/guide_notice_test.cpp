/*
 * Checks how the guide and notice documents, with rows split by | and fields by ^, become menu
 * entries, notice lists and pop-up settings. The builders are tested first on text given directly,
 * then the fetch functions on documents from the local service. The two differ on failure: the
 * guide falls back to a built-in menu, while notices simply come back empty.
 */
#include "client/service/document_paths.h"
#include "client/service/guide_info.h"
#include "client/service/notice_info.h"
#include "service/service_fixture.h"

namespace brimvale::testing {
namespace {

using Texts = std::vector<std::string>;

// Items and GuideUrls run in parallel. A separator or a caption without an address still takes a
// place in both, with "" as its address, so a menu index can be used directly with GuideUrlFor.
TEST(GuideMenu, CaptionsSeparatorsAndAddresses) {
  GuideMenu m = BuildGuideMenu(Cp949("가이드 A^http://x/|-|가이드 B^http://y/|제목만|"));
  EXPECT_EQ(m.Items, (Texts{"가이드 A", kGuideSeparatorItem, "가이드 B", "제목만"}));
  EXPECT_EQ(m.GuideUrls, (Texts{"http://x/", "", "http://y/", ""}));
  EXPECT_EQ(GuideUrlFor(m, 0), "http://x/");
  EXPECT_EQ(GuideUrlFor(m, 1), "") << "a separator opens nothing";
  EXPECT_EQ(GuideUrlFor(m, 3), "") << "a row without address opens nothing";
  EXPECT_EQ(GuideUrlFor(m, -1), "") << "typed text has no index";
  // Four rows give indexes 0 to 3, so 4 is the first one past the end and must yield "" like -1.
  EXPECT_EQ(GuideUrlFor(m, 4), "");
}

// The service separates groups with rows of several dashes, sometimes with an address
// field left empty; a dash inside a caption is text.
TEST(GuideMenu, RowsOfDashesAreSeparators) {
  GuideMenu m =
      BuildGuideMenu(Cp949("A^http://x/|-------------|B^http://y/| --- ^|-a-^http://z/|"));
  EXPECT_EQ(m.Items, (Texts{"A", kGuideSeparatorItem, "B", kGuideSeparatorItem, "-a-"}));
  EXPECT_EQ(m.GuideUrls, (Texts{"http://x/", "", "http://y/", "", "http://z/"}));
  for (const char* text : {"-", "---", " -- ", kGuideSeparatorItem})
    EXPECT_TRUE(IsGuideSeparator(text)) << text;
  // A separator needs at least one dash and nothing but dashes between its outer blanks: "- -"
  // fails on the inner blank, and the last entry is a UTF-8 em dash, not '-'.
  for (const char* text : {"", "  ", "-a-", "- -", "\xe2\x80\x94"})
    EXPECT_FALSE(IsGuideSeparator(text)) << text;
}

TEST(GuideMenu, AddressIsCutTo255Bytes) {
  // The address is 9 + 400 = 409 bytes before the cut. The row also shows that the last one needs
  // no closing bar.
  GuideMenu m = BuildGuideMenu("A^http://x/" + std::string(400, 'a'));
  ASSERT_EQ(m.GuideUrls.size(), 1u);
  EXPECT_EQ(m.GuideUrls[0].size(), 255u);
}

TEST_F(ServiceTest, FetchGuideInfoDocumentEmptyAndFallback) {
  Site(kGuideInfoPath, Cp949("브림베일이란^\"http://x/?a^b\"|-|"));
  GuideMenu fetched = FetchGuideInfo(Fetcher(), "http://home/");
  EXPECT_EQ(fetched.Items, (Texts{"브림베일이란", kGuideSeparatorItem}));
  EXPECT_EQ(fetched.GuideUrls, (Texts{"\"http://x/?a^b\"", ""})) << "quotes keep the ^";

  // An empty document that arrives is a valid answer and gives an empty menu; the built-in one is
  // only for a failed fetch.
  Site(kGuideInfoPath, "");
  GuideMenu empty = FetchGuideInfo(Fetcher(), "http://home/");
  EXPECT_TRUE(empty.Items.empty());
  EXPECT_TRUE(empty.GuideUrls.empty());

  ArmFault("500", kGuideInfoPath);
  // The home address passed in becomes the address of both built-in captions.
  GuideMenu builtIn = FetchGuideInfo(Fetcher(), "http://home/");
  EXPECT_EQ(builtIn.Items, (Texts{"브림베일이란", "-------------", "가격정보"}));
  EXPECT_EQ(builtIn.GuideUrls, (Texts{"http://home/", "", "http://home/"}));
}

// A row that starts with "popup" fills the pop-up fields instead of the lists. Its sizes count
// only as a pair: "popup^p^420" keeps the address p but gives 0 by 0, not 420 by 0.
TEST(NoticeInfo, RowsAndPopup) {
  struct Case {
    const char* name;
    std::string text;
    Texts captions, urls;
    std::string popupUrl;
    int width, height;
  } cases[] = {
      {"two notices and a pop-up",
       "공지1^u1|공지2^u2|popup^p^420^360|",
       {"공지1", "공지2"},
       {"u1", "u2"},
       "p",
       420,
       360},
      {"pop-up without height", "popup^p^420", {}, {}, "p", 0, 0},
      {"pop-up with a word for a size", "popup^p^wide^360", {}, {}, "p", 0, 0},
      {"pop-up without sizes", "popup^p", {}, {}, "p", 0, 0},
      {"a later pop-up replaces an earlier one", "popup^p1^1^2|popup^p2^3^4", {}, {}, "p2", 3, 4},
      {"single-field rows are skipped", "혼자|공지^u|popup|", {"공지"}, {"u"}, "", 0, 0},
      {"a quoted ^ stays in the field", "\"a^b\"^u", {"\"a^b\""}, {"u"}, "", 0, 0},
      {"line breaks separate rows", "a^1\r\nb^2", {"a", "b"}, {"1", "2"}, "", 0, 0},
  };
  for (const auto& c : cases) {
    // The builder takes CP949 bytes, as served, and returns UTF-8, so the expected texts are
    // compared unconverted.
    NoticeInfo n = BuildNoticeInfo(Cp949(c.text));
    EXPECT_EQ(n.NoticeCaptions, c.captions) << c.name;
    EXPECT_EQ(n.NoticeUrls, c.urls) << c.name;
    EXPECT_EQ(n.PopupUrl, c.popupUrl) << c.name;
    EXPECT_EQ(n.PopupWidth, c.width) << c.name;
    EXPECT_EQ(n.PopupHeight, c.height) << c.name;
  }
}

TEST_F(ServiceTest, FetchNoticeInfoDocumentAndFailures) {
  Site(kNoticeInfoPath, Cp949("연말 배송 안내^http://n/1|popup^http://p/^300^200|"));
  NoticeInfo n = FetchNoticeInfo(Fetcher());
  EXPECT_EQ(n.NoticeCaptions, (Texts{"연말 배송 안내"}));
  EXPECT_EQ(n.PopupUrl, "http://p/");

  // The cut comes in the middle of the body, and whatever arrived before it must not turn into
  // notices.
  ArmFault("drop", kNoticeInfoPath);
  NoticeInfo dropped = FetchNoticeInfo(Fetcher());
  EXPECT_TRUE(dropped.NoticeCaptions.empty());
  EXPECT_TRUE(dropped.PopupUrl.empty());

  NoticeInfo unreachable = FetchNoticeInfo(HttpDocumentFetcher(UnreachableEndpoint()));
  EXPECT_TRUE(unreachable.NoticeCaptions.empty());
}

}  // namespace
}  // namespace brimvale::testing
