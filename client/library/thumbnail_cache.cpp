/*
 * Locates, validates and writes the PNG entries that stand for a photo in the shared cache. KeyFor
 * comes first: it turns a path into a key that the reading and writing calls work from. The MD5 in
 * the key only locates an entry; it counts when the text keys stored inside it match too, so one
 * left from an older state of the photo is treated as absent. Thumbnails and failure marks go
 * through the same writing step, which adds those text keys.
 */
#include "client/library/thumbnail_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "client/library/file_uri.h"
#include "client/library/md5.h"
#include "common/atomic_file.h"

#ifndef BRIMVALE_VERSION_TEXT
#define BRIMVALE_VERSION_TEXT "0"
#endif

namespace brimvale {
namespace {

const char* FolderOf(CacheSize size) {
  switch (size) {
    case CacheSize::kNormal:
      return "normal";
    case CacheSize::kLarge:
      return "large";
    case CacheSize::kXLarge:
      return "x-large";
  }
  return "normal";
}

// The number must run to the end of the text: "12x" and a value too large for 64 bits both fail
// and leave value unchanged. errno is cleared first because strtoll sets it on overflow but never
// resets it.
bool ParseWhole(const std::string& text, std::int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  value = v;
  return true;
}

// Whether the text keys of an entry name this very file as it is now.
bool Matches(const PngText& text, const ThumbnailCache::Key& key) {
  auto uri = text.find("Thumb::URI");
  auto mtime = text.find("Thumb::MTime");
  std::int64_t value = 0;
  if (uri == text.end() || uri->second != key.uri || mtime == text.end() ||
      !ParseWhole(mtime->second, value) || value != key.mtime)
    return false;
  // An entry may lack the size, but one that is present must parse and agree; the URI and the time
  // are required.
  auto size = text.find("Thumb::Size");
  return size == text.end() || (ParseWhole(size->second, value) && value == key.size);
}

// Makes root/sub/... one folder at a time, each new one 0700.
bool MakeFolders(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  // EEXIST counts as success because another program may create the same folder between the stat
  // and this call.
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// The path with every link resolved; empty when it cannot be resolved (gone meanwhile).
std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// The added slash keeps a sibling such as /c/thumbnails-old from counting as inside /c/thumbnails.
// An empty folder, which RealPath gives for a cache not created yet, contains nothing.
bool Inside(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.compare(0, folder.size() + 1, folder + "/") == 0;
}

}  // namespace

// The version is part of the name, so a build with another version text does not see these marks
// and tries the photos again.
std::string ThumbnailFailureFolder() {
  return std::string("fail/brimvale-") + BRIMVALE_VERSION_TEXT;
}

ThumbnailCache ThumbnailCache::InCacheHome(const std::string& cacheHome) {
  // Checked before the suffix is added, since "/thumbnails" alone would make the root non-empty
  // and turn the cache on.
  if (cacheHome.empty()) return ThumbnailCache("");
  return ThumbnailCache(CanonicalFilePath(cacheHome) + "/thumbnails");
}

bool ThumbnailCache::KeyFor(const std::string& path, Key& key) const {
  if (!Enabled()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string canonical = CanonicalFilePath(path);
  if (Inside(canonical, root_)) return false;
  // Through links too: a photo reached by a link into the cache is a thumbnail all the same.
  const std::string real = RealPath(path);
  if (real.empty() || Inside(real, RealPath(root_))) return false;
  key.uri = FileUriOf(canonical);
  key.md5 = Md5Hex(key.uri);
  key.size = st.st_size;
  key.mtime = st.st_mtim.tv_sec;
  return true;
}

std::string ThumbnailCache::EntryPath(const Key& key, CacheSize size) const {
  return root_ + "/" + FolderOf(size) + "/" + key.md5 + ".png";
}

std::string ThumbnailCache::FailurePath(const Key& key) const {
  return root_ + "/" + ThumbnailFailureFolder() + "/" + key.md5 + ".png";
}

bool ThumbnailCache::Read(const Key& key, CacheSize size, Image& rgb, PngText* text) const {
  PngText keys;
  Image picture;
  if (!ReadPngFile(EntryPath(key, size), picture, keys, 2 * static_cast<int>(size)) ||
      !Matches(keys, key))
    return false;
  // Assigned only after the keys match, so a rejected entry leaves the caller's picture and text
  // alone.
  rgb = std::move(picture);
  if (text) *text = std::move(keys);
  return true;
}

bool ThumbnailCache::HasFailure(const Key& key) const {
  PngText keys;
  Image picture;
  return ReadPngFile(FailurePath(key), picture, keys, 16) && Matches(keys, key);
}

bool ThumbnailCache::Write(const Key& key, CacheSize size, const Image& rgb, int photoWidth,
                           int photoHeight) const {
  return WriteEntry(key, root_ + "/" + FolderOf(size), EntryPath(key, size), rgb,
                    {{"Thumb::Image::Width", std::to_string(photoWidth)},
                     {"Thumb::Image::Height", std::to_string(photoHeight)}});
}

bool ThumbnailCache::WriteFailure(const Key& key) const {
  // The black pixel only makes a valid picture; HasFailure goes by the text keys and drops the
  // image.
  Image dot;
  dot.Reset(1, 1, PixelFormat::kRgb24);
  dot.pixels.assign(3, 0);
  return WriteEntry(key, root_ + "/" + ThumbnailFailureFolder(), FailurePath(key), dot, {});
}

bool ThumbnailCache::WriteEntry(const Key& key, const std::string& folder, const std::string& path,
                                const Image& rgb, PngText text) const {
  // A photo stamped 1000 is refused while the clock reads 1000 or less, and accepted from 1001 on.
  if (!Enabled() || key.mtime >= static_cast<std::int64_t>(std::time(nullptr))) return false;
  if (!MakeFolders(folder)) return false;
  text["Thumb::URI"] = key.uri;
  text["Thumb::MTime"] = std::to_string(key.mtime);
  text["Thumb::Size"] = std::to_string(key.size);
  text["Software"] = "Brimvale";
  StagedFile out;
  if (!out.Open(path, nullptr, {.mode = 0600})) return false;
  if (!WritePng(out.File(), rgb, text)) return false;
  return out.Commit(nullptr);
}

}  // namespace brimvale
