// The size table, guide menu and notices built from arbitrary document bytes: at most twelve
// sizes with positive paper sides, menus with one address per item.
// links: brimvale_service
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/service/guide_info.h"
#include "client/service/notice_info.h"
#include "client/service/size_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  brimvale::SizeTable sizes = brimvale::BuildSizeTable(text);
  if (sizes.size() > brimvale::kMaxSizeRows) std::abort();
  for (const auto& s : sizes)
    if (s.LongSide100 <= 0 || s.ShortSide100 <= 0) std::abort();
  brimvale::GuideMenu guide = brimvale::BuildGuideMenu(text);
  if (guide.Items.size() != guide.GuideUrls.size()) std::abort();
  brimvale::NoticeInfo notices = brimvale::BuildNoticeInfo(text);
  if (notices.NoticeCaptions.size() != notices.NoticeUrls.size()) std::abort();
  return 0;
}
