#include "launcher/version_document.h"

#include "common/split_items.h"
#include "launcher/update_paths.h"

namespace brimvale {

bool NeedGdiplus(int osVersionCode) {
  return osVersionCode != 12 && osVersionCode != 13 && osVersionCode != 14;
}

UpdateLists ParseVersionDocument(std::string_view cp949, const VersionDocumentOptions& options) {
  std::vector<std::string> rows = SplitItems(cp949, '|');
  auto fieldsOf = [&](std::size_t row, bool utf8) {
    std::vector<std::string> fields;
    if (row < rows.size())
      fields = utf8 ? SplitItemsUtf8(rows[row], '\\') : SplitItems(rows[row], '\\');
    if (!fields.empty()) fields.erase(fields.begin());  // the label
    return fields;
  };

  UpdateLists lists;
  for (const std::string& field : fieldsOf(0, true)) {
    std::string entry;
    if (options.launcherFileName.empty() ||
        field.find(options.launcherFileName) == std::string::npos) {
      entry = DecodeFileField(field);
      // The entries after a dropped graphics library are read like the others.
      if (entry == kGdiplusEntry && !options.needGdiplus) entry.clear();
      // A path that would leave the folder is never checked, fetched or started.
      if (!entry.empty() && !SplitSafeEntry(entry)) entry.clear();
    }
    lists.UpdateFiles.push_back(std::move(entry));
  }
  const std::size_t count = lists.UpdateFiles.size();
  lists.UpdateVersions.assign(count, {});
  lists.UpdateUrls.assign(count, {});
  // Version texts stay the document's bytes: they are only compared and recorded.
  std::vector<std::string> versions = fieldsOf(1, false);
  std::vector<std::string> urls = fieldsOf(2, true);
  for (std::size_t n = 0; n < count; ++n) {
    if (lists.UpdateFiles[n].empty()) continue;
    if (n < versions.size()) lists.UpdateVersions[n] = versions[n];
    if (n < urls.size()) lists.UpdateUrls[n] = DecodeUrlField(urls[n]);
  }
  return lists;
}

}  // namespace brimvale
