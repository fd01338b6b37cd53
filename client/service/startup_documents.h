#pragma once
// The service documents read while the main window is created, in their fixed order.
#include <functional>
#include <string>

#include "client/order/print_size.h"
#include "client/service/get_document.h"
#include "client/service/guide_info.h"
#include "client/service/notice_info.h"

namespace brimvale {

struct StartupDocuments {
  std::string SizeTableText;  // CP949, as FetchSizeInfo left it
  SizeTable Sizes;
  GuideMenu Guide;
  NoticeInfo Notices;
};

// The three documents as fetched, before the cart is read and the size table built. This is
// the part that waits on the network, so a window runs it away from its own thread.
struct FetchedDocuments {
  std::string SizeTableText;
  GuideMenu Guide;
  NoticeInfo Notices;
};
FetchedDocuments FetchServiceDocuments(const DocumentFetcher& fetch, const std::string& homeUrl);

// What follows the fetches: loadCart, then the size table.
StartupDocuments CompleteStartupDocuments(FetchedDocuments fetched,
                                          const std::function<void()>& loadCart);

// SizeInfo, GuideInfo, NoticeInfo, then loadCart (the cart file is read between the fetches
// and the table, as the window's creation does), then the size table. Every step ends in a
// usable state whatever the network does.
StartupDocuments FetchStartupDocuments(const DocumentFetcher& fetch, const std::string& homeUrl,
                                       const std::function<void()>& loadCart);

}  // namespace brimvale
