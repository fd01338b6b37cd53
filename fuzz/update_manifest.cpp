// The update manifest's reader: whatever it accepts has exactly one spelling, so writing the
// list back gives the very bytes read, and every name in it is unique.
// links: brimvale_launcher
#include "launcher/update_manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto manifest = brimvale::ParseUpdateManifest(text, &error);
  if (!manifest) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (brimvale::FormatUpdateManifest(*manifest) != text) std::abort();
  std::set<std::string> names;
  for (const auto& file : manifest->files) {
    if (!names.insert(file.name).second || file.name.empty() || file.version.empty()) std::abort();
    if (manifest->Find(file.name) != &file) std::abort();
  }
  const auto field = brimvale::UnescapeManifestField(text.substr(0, 64));
  if (field && brimvale::EscapeManifestField(*field) != text.substr(0, 64)) std::abort();
  return 0;
}
