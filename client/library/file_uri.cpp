/*
 * Turns a path into its canonical absolute form and percent-encodes that form byte by byte into a
 * file URI.
 */
#include "client/library/file_uri.h"

#include <cstring>
#include <filesystem>

namespace brimvale {

std::string CanonicalFilePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  // If the absolute form cannot be had, the path is normalised as given and may stay relative.
  if (ec) p = fs::path(path);
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string FileUriOf(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  const std::string canonical = CanonicalFilePath(path);
  std::string out = "file://";
  out.reserve(out.size() + canonical.size() * 3);
  for (unsigned char c : canonical) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       (c != 0 && std::strchr("-._~/!$&'()*+,=:@", c) != nullptr);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // A space, 0x20, becomes %20.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace brimvale
