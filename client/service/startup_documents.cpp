#include "client/service/startup_documents.h"

#include "client/service/size_info.h"

namespace brimvale {

StartupDocuments FetchStartupDocuments(const DocumentFetcher& fetch, const std::string& homeUrl,
                                       const std::function<void()>& loadCart) {
  StartupDocuments docs;
  docs.SizeTableText = FetchSizeInfo(fetch);
  docs.Guide = FetchGuideInfo(fetch, homeUrl);
  docs.Notices = FetchNoticeInfo(fetch);
  if (loadCart) loadCart();
  docs.Sizes = BuildSizeTable(docs.SizeTableText);
  return docs;
}

}  // namespace brimvale
