#pragma once
// The UploadInfo document: order number, upload address and follow-up page of one order.
#include <string>

#include "client/service/get_document.h"
#include "common/message_asker.h"

namespace brimvale {

struct UploadInfo {
  std::string OrderNo;      // UTF-8
  std::string UploadUrl;    // absolute address of every upload request
  std::string RedirectUrl;  // follow-up page; "none" means no page
};

constexpr const char* kUploadInfoFailedCaption = "파일업로드";
constexpr const char* kUploadInfoFailedText =
    "장바구니 정보를 가져올 수 없습니다. 나중에 다시 시도해 주세요. ";

// Reads the document (or uploadInfoOverride, the command line's text, when not empty) into
// info. An empty document changes nothing and counts as success; a failed fetch or a
// document with a single item shows the warning through asker and gives false.
bool FetchUploadInfo(const DocumentFetcher& fetch, const std::string& uploadInfoOverride,
                     UploadInfo& info, MessageAsker& asker);

// The same in two halves, for a window that must not wait on the host: the fetch (on any
// thread), then the reading of what it gave (on the window's thread). `doc` is not looked
// at when uploadInfoOverride is not empty.
HttpResponse FetchUploadInfoDocument(const DocumentFetcher& fetch);
bool ReadUploadInfo(const HttpResponse& doc, const std::string& uploadInfoOverride,
                    UploadInfo& info, MessageAsker& asker);

}  // namespace brimvale
