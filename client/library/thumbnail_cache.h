#pragma once
// The desktop's shared thumbnail cache: PNG entries under $XDG_CACHE_HOME/thumbnails/, one per
// photo and size, named by the MD5 of the photo's file URI and valid while the URI, the
// modification time and the size they carry match the photo. File managers and image viewers
// read and write the same entries, so a folder seen by any of them fills at once.
#include <cstdint>
#include <string>

#include "client/imaging/image.h"
#include "client/imaging/png_file.h"

namespace brimvale {

// The size folders: the longest side of their pictures.
enum class CacheSize { kNormal = 128, kLarge = 256, kXLarge = 512 };

class ThumbnailCache {
 public:
  // The cache in cacheHome/thumbnails (the user's cache folder, as the settings give it); an
  // empty cacheHome gives a cache that is off.
  static ThumbnailCache InCacheHome(const std::string& cacheHome);
  // A cache at root (the thumbnails folder itself); an empty root is a cache that is off.
  explicit ThumbnailCache(std::string root) : root_(std::move(root)) {}

  bool Enabled() const { return !root_.empty(); }
  const std::string& Root() const { return root_; }

  // What names and validates a photo's entries.
  struct Key {
    std::string uri;
    std::string md5;
    std::int64_t size = 0;
    std::int64_t mtime = 0;  // whole seconds
  };
  // False when the cache is off, the file is not a regular file, or it lies inside the cache,
  // links resolved (thumbnails of thumbnails are never stored).
  bool KeyFor(const std::string& path, Key& key) const;

  std::string EntryPath(const Key& key, CacheSize size) const;
  std::string FailurePath(const Key& key) const;

  // The entry's picture when it exists, is a regular file, decodes, and names this very file as
  // it is now; its text keys in `text`. Only the picture is to be believed: sizes in the keys
  // are another program's claim.
  bool Read(const Key& key, CacheSize size, Image& rgb, PngText* text = nullptr) const;
  // True when our own failure entry for this file as it is now exists: it could not be decoded.
  bool HasFailure(const Key& key) const;

  // Writes the entry (rgb already fitted to the size) through a temporary file and a rename;
  // files 0600, new folders 0700. photoWidth x photoHeight go into Thumb::Image::*. Nothing is
  // written for a file changed within the current second, which a later change in the same
  // second would leave looking valid.
  bool Write(const Key& key, CacheSize size, const Image& rgb, int photoWidth,
             int photoHeight) const;
  bool WriteFailure(const Key& key) const;

 private:
  bool WriteEntry(const Key& key, const std::string& folder, const std::string& path,
                  const Image& rgb, PngText text) const;
  std::string root_;
};

// The folder name of failure entries: fail/brimvale-VERSION.
std::string ThumbnailFailureFolder();

}  // namespace brimvale
