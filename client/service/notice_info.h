#pragma once
// The NoticeInfo document: ticker notices and the optional pop-up page.
#include <string>
#include <string_view>
#include <vector>

#include "client/service/get_document.h"

namespace brimvale {

struct NoticeInfo {
  std::vector<std::string> NoticeCaptions;  // UTF-8, parallel to NoticeUrls
  std::vector<std::string> NoticeUrls;
  std::string PopupUrl;  // empty: no pop-up
  int PopupWidth = 0;    // 0 (with PopupHeight 0): the web window's own size
  int PopupHeight = 0;
};

// Rows split at "|" (and line ends), fields at "^": text ^ address, or
// "popup" ^ address ^ width ^ height. Rows with a single field are skipped; a later pop-up row
// replaces an earlier one.
NoticeInfo BuildNoticeInfo(std::string_view noticeTextCp949);

// The document's notices; none when it cannot be fetched.
NoticeInfo FetchNoticeInfo(const DocumentFetcher& fetch);

}  // namespace brimvale
