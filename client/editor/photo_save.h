#pragma once
// Saving an edited photo: what is written (the JPEG's coefficients turned when every edit was
// a turn or a mirror, else the picture encoded at the photo's own quality and subsampling), with
// the metadata kept upright, the first original kept in "ORIGIN" when asked, and the file
// replaced whole. The editor's save, the folder stamps and the tool all save through here.
#include <sys/types.h>
#include <time.h>

#include <optional>
#include <string>

#include "client/editor/photo_file.h"
#include "client/imaging/image.h"
#include "client/order/photo_item.h"

namespace brimvale {

// Which file a path named when it was read, so a later save can tell it is still that file.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};
std::optional<FileStamp> StampOfFile(const std::string& path);

struct SaveSource {
  std::string path;  // the file the picture came from: its metadata and its encoding are kept
  // Every edit was a turn or a mirror: this orientation of the file as stored is the picture.
  std::optional<int> turn;
  std::optional<FileStamp> asOpened;  // the turn is used only while the file is still this one
};

struct PhotoSaveOptions {
  bool keepOriginal = false;  // the target's first original is kept in "ORIGIN" beside it
  OtherImageCodec codec;      // the formats neither JPEG nor BMP
};

enum class SaveResult {
  kSaved,
  kSavedLosslessly,  // the coefficients were turned: no generation of loss
  kNeedsPicture,     // no picture was given and the turn could not be made losslessly
  kFailed,           // error says why; the target is as it was and no backup was left
};

// Writes the edit of source to target. picture (upright) may be null only with source.turn.
SaveResult SavePhoto(const SaveSource& source, const std::string& target, const Image* picture,
                     const PhotoSaveOptions& options, std::string* error = nullptr);

// After a write: the record's file size and date as the file now is (the status line, the
// report view and the sort read them).
void RefreshFileFacts(PhotoItem& r);

}  // namespace brimvale
