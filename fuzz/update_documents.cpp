// What the launcher reads from the network: the version document, a HEAD answer's size and a
// signature text. Every accepted entry stays inside the folder; lists keep their lengths.
// links: brimvale_launcher
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launcher/download_progress.h"
#include "launcher/update_paths.h"
#include "launcher/update_signature.h"
#include "launcher/version_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool needGdiplus = size > 0 && (data[0] & 1);
  const brimvale::UpdateLists lists =
      brimvale::ParseVersionDocument(text, {"BrimvaleLauncher", needGdiplus});
  if (lists.UpdateVersions.size() != lists.UpdateFiles.size() ||
      lists.UpdateUrls.size() != lists.UpdateFiles.size())
    std::abort();
  for (const std::string& entry : lists.UpdateFiles) {
    if (entry.empty()) continue;
    const auto parts = brimvale::SplitSafeEntry(entry);
    if (!parts || entry.front() == '/') std::abort();
    for (const std::string& folder : parts->folders)
      if (folder == ".." || folder.empty()) std::abort();
    if (parts->name == ".." || parts->name.empty()) std::abort();
  }
  const brimvale::ContentLength length = brimvale::ReadContentLength(text);
  if (length.size < 0 || (!length.ok && length.size != 0)) std::abort();
  brimvale::ParseUpdateSignature(text);
  return 0;
}
