/*
 * Splits start-up into the slow fetches and the quick work after them. FetchServiceDocuments
 * collects the three documents, CompleteStartupDocuments moves them into the result and builds the
 * size table, and FetchStartupDocuments runs both in one call.
 */
#include "client/service/startup_documents.h"

#include "client/service/size_info.h"

namespace brimvale {

FetchedDocuments FetchServiceDocuments(const DocumentFetcher& fetch, const std::string& homeUrl) {
  FetchedDocuments fetched;
  fetched.SizeTableText = FetchSizeInfo(fetch);
  fetched.Guide = FetchGuideInfo(fetch, homeUrl);
  fetched.Notices = FetchNoticeInfo(fetch);
  return fetched;
}

StartupDocuments CompleteStartupDocuments(FetchedDocuments fetched,
                                          const std::function<void()>& loadCart) {
  StartupDocuments docs;
  docs.SizeTableText = std::move(fetched.SizeTableText);
  docs.Guide = std::move(fetched.Guide);
  docs.Notices = std::move(fetched.Notices);
  // An empty std::function would throw when called, so a caller without a cart may pass none.
  if (loadCart) loadCart();
  docs.Sizes = BuildSizeTable(docs.SizeTableText);
  return docs;
}

StartupDocuments FetchStartupDocuments(const DocumentFetcher& fetch, const std::string& homeUrl,
                                       const std::function<void()>& loadCart) {
  return CompleteStartupDocuments(FetchServiceDocuments(fetch, homeUrl), loadCart);
}

}  // namespace brimvale
