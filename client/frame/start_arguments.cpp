/*
 * Turns the paths of the command line into one folder and the file names to pick in it.
 * ResolveOpenRequest makes each path absolute, skips what does not exist and lets the first one
 * left fix the folder. OpenedPhotoPositions then finds those names in the folder's photo list.
 */
#include "client/frame/start_arguments.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace brimvale {
namespace {

// Absolute and without "." or ".." parts or a trailing "/"; symbolic links are kept as the
// user named them, so the status line shows the path they chose.
fs::path Absolute(const std::string& path, const std::string& workingFolder) {
  fs::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    fs::path base = workingFolder.empty() ? fs::current_path(ec) : fs::path(workingFolder);
    p = base / p;
  }
  p = p.lexically_normal();
  // A trailing slash leaves an empty file name: "/a/b/" becomes "/a/b". The root has no relative
  // part and stays "/".
  if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
  return p;
}

}  // namespace

bool IsOpenRequest(const std::vector<std::string>& args) {
  return !args.empty() && args[0] == kOpenOption;
}

OpenRequest ResolveOpenRequest(const std::vector<std::string>& paths,
                               const std::string& workingFolder) {
  OpenRequest out;
  std::unordered_set<std::string> seen;
  for (const std::string& given : paths) {
    if (given.empty()) continue;
    const fs::path p = Absolute(given, workingFolder);
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) continue;
    // Folder is empty until the first existing path. Given /p/a.jpg, /q/b.jpg and /p/a.jpg again,
    // the folder is /p and a.jpg is picked once. A folder that comes later is skipped as not being
    // a regular file.
    if (out.Folder.empty()) {
      if (fs::is_directory(st)) {
        out.Folder = p.string();
        return out;
      }
      out.Folder = p.parent_path().string();
    }
    if (!fs::is_regular_file(st) || p.parent_path().string() != out.Folder) continue;
    std::string name = p.filename().string();
    // insert takes a copy, so name can still be moved out.
    if (seen.insert(name).second) out.PhotoNames.push_back(std::move(name));
  }
  return out;
}

std::vector<std::size_t> OpenedPhotoPositions(const PhotoList& folderPhotos,
                                              const std::vector<std::string>& photoNames) {
  const std::unordered_set<std::string> wanted(photoNames.begin(), photoNames.end());
  std::vector<std::size_t> positions;
  for (std::size_t k = 0; k < folderPhotos.size(); ++k) {
    if (folderPhotos[k] != nullptr && wanted.count(folderPhotos[k]->FileName) != 0)
      positions.push_back(k);
  }
  return positions;
}

}  // namespace brimvale
