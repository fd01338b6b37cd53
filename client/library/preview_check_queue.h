#pragma once
// The thumbnails shown from embedded previews and waiting to be checked against the photos' own
// pixels, and what the checks found. One queue lives as long as the main window's records and
// outlasts the loaders that serve it, so a check left when the screen changes is done by the
// next loader.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/library/preview_check.h"
#include "client/order/photo_item.h"

namespace brimvale {

// The file a verdict holds for: it is void once the file changes.
struct PhotoFileStamp {
  std::int64_t size = -1;
  std::int64_t mtimeNs = 0;
  bool operator==(const PhotoFileStamp&) const = default;
};
PhotoFileStamp PhotoStampOf(const std::string& path);  // size -1 when there is no file

class PreviewCheckQueue {
 public:
  struct Check {
    PhotoItem* record = nullptr;
    std::string path;
    PhotoFileStamp stamp;
    ThumbnailSketch preview;
  };

  // Worker: a record's thumbnail was just made from the preview of the file as stamped. Queued
  // in front (the cells painted last are the ones on screen) unless that file was checked.
  void Add(PhotoItem* record, std::string path, PhotoFileStamp stamp, ThumbnailSketch preview);
  // Worker: the newest check waiting; false when none is.
  bool Take(Check& check);
  bool Empty() const;
  std::size_t Waiting() const;

  // Worker: what the check of this record's file found.
  void Checked(const Check& check, bool previewShowsPhoto);
  // Worker: whether this record's file, as stamped, has a preview found not to show it.
  bool PreviewIsStale(const PhotoItem* record, const PhotoFileStamp& stamp) const;

  // Window thread: the records whose shown thumbnail came from a preview found stale, taken
  // back (ThumbReady 1 -> 0, on the thread that reads the pictures) so that their next painting
  // asks for the checked one. Returns them.
  std::vector<PhotoItem*> ResetReplaced();
  std::uint64_t ReplacedCount() const;

  // Drops every record (before the records themselves are released).
  void Forget();

 private:
  struct Verdict {
    PhotoFileStamp stamp;
    bool stale = false;
  };
  mutable std::mutex lock_;
  std::deque<Check> waiting_;
  std::unordered_map<const PhotoItem*, Verdict> verdicts_;
  std::vector<PhotoItem*> replaced_;
  std::uint64_t replacedCount_ = 0;
};

}  // namespace brimvale
