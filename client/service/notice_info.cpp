/*
 * Sorts the rows of the notice document into ticker notices and one pop-up, converting the text
 * from CP949 to UTF-8 on the way. A failed fetch gives the same empty result as a document without
 * usable rows.
 */
#include "client/service/notice_info.h"

#include <charconv>
#include <optional>

#include "client/service/document_paths.h"
#include "common/cp949.h"
#include "common/split_items.h"

namespace brimvale {
namespace {

// The whole text must be a number: "+400" gives 400, while "400px", an empty text or an overflow
// gives none. from_chars takes no plus sign, hence the strip.
std::optional<int> ParseInt(const std::string& text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

NoticeInfo BuildNoticeInfo(std::string_view noticeText) {
  NoticeInfo info;
  for (const std::string& row : SplitItems(noticeText, '|')) {
    std::vector<std::string> f = SplitItems(row, '^');
    if (f.size() < 2) continue;
    if (f[0] != "popup") {
      info.NoticeCaptions.push_back(Cp949ToUtf8Lenient(f[0]));
      info.NoticeUrls.push_back(Cp949ToUtf8Lenient(f[1]));
      continue;
    }
    info.PopupUrl = Cp949ToUtf8Lenient(f[1]);
    std::optional<int> width = f.size() > 2 ? ParseInt(f[2]) : std::nullopt;
    std::optional<int> height = f.size() > 3 ? ParseInt(f[3]) : std::nullopt;
    // One bad or missing side drops both, so "popup^address^400" yields 0 by 0.
    info.PopupWidth = width && height ? *width : 0;
    info.PopupHeight = width && height ? *height : 0;
  }
  return info;
}

NoticeInfo FetchNoticeInfo(const DocumentFetcher& fetch) {
  HttpResponse doc = fetch(kNoticeInfoPath);
  if (!doc.Ok()) return {};
  return BuildNoticeInfo(doc.Body);
}

}  // namespace brimvale
