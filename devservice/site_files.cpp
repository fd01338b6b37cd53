/*
 * Maps the path of an address to a file below the site folder and to the content type it is sent
 * with. The path is first checked and rebuilt as text, then resolved on disk, so both its spelling
 * and the links it passes through are judged. The content type is chosen from the address alone
 * and does not look at the file.
 */
#include "devservice/site_files.h"

#include <algorithm>
#include <cctype>

namespace brimvale::devservice {

namespace fs = std::filesystem;

std::optional<fs::path> ResolveSitePath(const fs::path& siteDir, const std::string& urlPath) {
  if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
  if (urlPath.find('\0') != std::string::npos || urlPath.find('\\') != std::string::npos)
    return std::nullopt;
  fs::path relative;
  std::size_t start = 1;
  while (start <= urlPath.size()) {
    std::size_t slash = urlPath.find('/', start);
    if (slash == std::string::npos) slash = urlPath.size();
    std::string part = urlPath.substr(start, slash - start);
    if (part == "." || part == "..") return std::nullopt;
    // Empty parts are dropped, so "/docs//a.html" gives docs/a.html. No part holds a slash, so
    // none can be an absolute path, which would replace everything joined before it.
    if (!part.empty()) relative /= part;
    start = slash + 1;
  }
  if (relative.empty()) relative = "index.html";

  std::error_code ec;
  fs::path root = fs::canonical(siteDir, ec);
  if (ec) return std::nullopt;
  // Links may not lead outside the site folder.
  auto inside = [&](const fs::path& p) {
    // Compares whole path components, not characters: /srv/site2 does not count as inside
    // /srv/site.
    return std::mismatch(root.begin(), root.end(), p.begin(), p.end()).first == root.end();
  };
  fs::path file = fs::canonical(root / relative, ec);
  if (ec || !inside(file)) return std::nullopt;
  if (fs::is_directory(file, ec)) {
    // The index page may itself be a link, so it is resolved and checked again.
    file = fs::canonical(file / "index.html", ec);
    if (ec || !inside(file)) return std::nullopt;
  }
  // Folders, pipes and devices are turned away here; opening a pipe could block.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

std::string ContentTypeFor(const std::string& urlPath) {
  std::string lower = urlPath;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto endsWith = [&](const char* ext) {
    std::string e(ext);
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending.
    return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  };
  // Comes before the endings so that an .asp document in this folder goes out as plain text, not
  // as HTML.
  if (lower.rfind("/include/appinfo/", 0) == 0) return "text/plain; charset=euc-kr";
  if (endsWith(".asp") || endsWith(".html") || endsWith(".htm") || lower == "/")
    return "text/html; charset=euc-kr";
  if (endsWith(".jpg") || endsWith(".jpeg")) return "image/jpeg";
  if (endsWith(".png")) return "image/png";
  if (endsWith(".gif")) return "image/gif";
  if (endsWith(".css")) return "text/css";
  if (endsWith(".js")) return "text/javascript";
  if (endsWith(".txt") || endsWith(".ini")) return "text/plain; charset=euc-kr";
  if (endsWith(".sig")) return "application/octet-stream";
  return "application/octet-stream";
}

}  // namespace brimvale::devservice
