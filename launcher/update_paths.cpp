/*
 * Turns path and address fields into their ordinary form by swapping one character, and splits a
 * path into folders and file name, refusing absolute paths and ".." parts.
 */
#include "launcher/update_paths.h"

#include <algorithm>
#include <cctype>

namespace brimvale {

std::string DecodeFileField(std::string_view field) {
  std::string entry(field);
  std::replace(entry.begin(), entry.end(), '*', '/');
  return entry;
}

std::string DecodeUrlField(std::string_view field) {
  std::string url(field);
  std::replace(url.begin(), url.end(), '^', '/');
  return url;
}

std::optional<EntryParts> SplitSafeEntry(std::string_view entry) {
  if (entry.empty() || entry.front() == '/') return std::nullopt;
  if (entry.find('\0') != std::string_view::npos) return std::nullopt;
  // isalpha needs the cast, as its behaviour is undefined for a negative char.
  if (entry.size() >= 2 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == ':')
    return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = entry.find('/', start);
    std::string_view part = entry.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Tested before folders and the last part go separate ways, so ".." is refused in either
    // place.
    if (part == "..") return std::nullopt;
    if (slash == std::string_view::npos) {
      if (part.empty() || part == ".") return std::nullopt;
      EntryParts out;
      out.folders = std::move(parts);
      out.name = std::string(part);
      return out;
    }
    // "a//./b.txt" gives the folder "a" and the name "b.txt".
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = slash + 1;
  }
}

}  // namespace brimvale
