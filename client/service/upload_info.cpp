#include "client/service/upload_info.h"

#include <vector>

#include "client/service/document_paths.h"
#include "common/split_items.h"

namespace brimvale {

bool FetchUploadInfo(const DocumentFetcher& fetch, const std::string& uploadInfoOverride,
                     UploadInfo& info, MessageAsker& asker) {
  const HttpResponse doc = uploadInfoOverride.empty() ? FetchUploadInfoDocument(fetch)
                                                      : HttpResponse::Failure("not fetched");
  return ReadUploadInfo(doc, uploadInfoOverride, info, asker);
}

HttpResponse FetchUploadInfoDocument(const DocumentFetcher& fetch) {
  return fetch(kUploadInfoPath);
}

bool ReadUploadInfo(const HttpResponse& doc, const std::string& uploadInfoOverride,
                    UploadInfo& info, MessageAsker& asker) {
  std::vector<std::string> items;
  bool fetched = true;
  if (!uploadInfoOverride.empty()) {
    // The command line's text is UTF-8. "^", quotes and line ends never occur inside a UTF-8
    // or CP949 sequence, so the rule splits it exactly as it would its CP949 form.
    items = SplitItems(uploadInfoOverride, '^');
  } else {
    fetched = doc.Ok();
    if (doc.Ok()) items = SplitItemsUtf8(doc.Body, '^');
  }
  if (fetched && items.empty()) return true;
  if (!fetched || items.size() == 1) {
    asker.Ask(kUploadInfoFailedCaption, kUploadInfoFailedText, MessageIcon::Warning,
              MessageButtons::Ok);
    return false;
  }
  info.OrderNo = items[0];
  info.UploadUrl = items[1];
  if (items.size() >= 3) info.RedirectUrl = items[2];
  return true;
}

}  // namespace brimvale
