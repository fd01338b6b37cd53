/*
 * Turns the guide document into two parallel lists, captions and addresses, with the same index
 * for a menu item and its page. FetchGuideInfo falls back to the built-in menu only when the fetch
 * fails.
 */
#include "client/service/guide_info.h"

#include "client/service/document_paths.h"
#include "common/cp949.h"
#include "common/split_items.h"

namespace brimvale {

namespace {
constexpr std::size_t kMaxUrlBytes = 255;
}

// Blanks are trimmed at the ends only: " --- " is a separator, while "- -" and a blank caption are
// not.
bool IsGuideSeparator(std::string_view caption) {
  const auto first = caption.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const auto last = caption.find_last_not_of(" \t");
  return caption.substr(first, last - first + 1).find_first_not_of('-') == std::string_view::npos;
}

GuideMenu BuiltInGuideMenu(const std::string& homeUrl) {
  GuideMenu menu;
  menu.Items = {"브림베일이란", kGuideSeparatorItem, "가격정보"};
  menu.GuideUrls = {homeUrl, "", homeUrl};
  return menu;
}

GuideMenu BuildGuideMenu(std::string_view guideText) {
  GuideMenu menu;
  for (const std::string& row : SplitItems(guideText, '|')) {
    std::vector<std::string> fields = SplitItems(row, '^');
    if (fields.empty()) continue;  // cannot happen: a row is never empty
    if (IsGuideSeparator(fields[0])) {
      menu.Items.emplace_back(kGuideSeparatorItem);
      // The empty address keeps both lists the same length, so later items still find their own
      // page.
      menu.GuideUrls.emplace_back();
      continue;
    }
    menu.Items.push_back(Cp949ToUtf8Lenient(fields[0]));
    // Cut before conversion, because the limit counts CP949 bytes.
    menu.GuideUrls.push_back(
        fields.size() > 1 ? Cp949ToUtf8Lenient(Cp949Truncate(fields[1], kMaxUrlBytes)) : "");
  }
  return menu;
}

GuideMenu FetchGuideInfo(const DocumentFetcher& fetch, const std::string& homeUrl) {
  HttpResponse doc = fetch(kGuideInfoPath);
  if (!doc.Ok()) return BuiltInGuideMenu(homeUrl);
  return BuildGuideMenu(doc.Body);
}

std::string GuideUrlFor(const GuideMenu& menu, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= menu.GuideUrls.size()) return {};
  return menu.GuideUrls[static_cast<std::size_t>(index)];
}

}  // namespace brimvale
