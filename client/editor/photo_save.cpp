#include "client/editor/photo_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "client/editor/jpeg_encoding.h"
#include "client/editor/lossless_turn.h"
#include "client/editor/original_backup.h"
#include "client/editor/photo_replace.h"
#include "client/editor/saved_photo_record.h"
#include "client/editor/upright_metadata.h"
#include "client/library/dos_date_time.h"
#include "client/metadata/jpeg_size.h"
#include "client/metadata/orientation.h"

namespace brimvale {
namespace {

FileStamp StampOf(const struct stat& st) {
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The whole source file, when it is still the file that was opened. The buffer is left
// uninitialised before the read: clearing 24 MP of bytes first would cost as much as the read.
bool ReadUnchanged(const SaveSource& source, std::unique_ptr<char[]>& bytes, std::size_t& size) {
  const int fd = ::open(source.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (!source.asOpened || StampOf(st) == *source.asOpened);
  if (ok) {
    size = static_cast<std::size_t>(st.st_size);
    bytes = std::make_unique_for_overwrite<char[]>(size);
    std::size_t done = 0;
    while (ok && done < size) {
      const ssize_t n = ::read(fd, bytes.get() + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

// A losslessly turned JPEG: its start marker, the metadata kept upright, then the rest of the
// transform's output, written as they are.
struct TurnedFile {
  TurnedJpeg turned;
  std::string segments;
  std::vector<std::string_view> Parts() const {
    const std::string_view jpeg = turned.Bytes();
    return {jpeg.substr(0, 2), segments, jpeg.substr(2)};
  }
};

// The turned JPEG with its metadata, when the turn can be made exactly.
bool TurnLosslessly(const SaveSource& source, const std::string& target, TurnedFile& file) {
  if (!source.turn || !HasJpegExtension(target)) return false;
  std::unique_ptr<char[]> original;
  std::size_t size = 0;
  if (!ReadUnchanged(source, original, size) || size < 2 ||
      static_cast<unsigned char>(original[0]) != 0xFF ||
      static_cast<unsigned char>(original[1]) != 0xD8)
    return false;
  if (!TurnJpegLosslessly({original.get(), size}, *source.turn, file.turned)) return false;
  original.reset();  // the source's bytes are not needed while the file is written
  std::uint16_t width = 0, height = 0;
  if (!ProbeJpegSize(source.path, width, height) || file.turned.Bytes().size() < 2) return false;
  const GridSize upright = ShownSize(width, height, *source.turn);
  file.segments = UprightSegments(ReadKeptMetadata(source.path), upright.width, upright.height);
  return true;
}

}  // namespace

std::optional<FileStamp> StampOfFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StampOf(st);
}

void RefreshFileFacts(PhotoItem& r) {
  struct stat st {};
  if (::stat((r.FolderPath + r.FileName).c_str(), &st) != 0) return;
  r.FileSize = static_cast<std::int64_t>(st.st_size);
  r.FileTime = PackDosDateTime(st.st_mtime);
}

SaveResult SavePhoto(const SaveSource& given, const std::string& target, const Image* picture,
                     const PhotoSaveOptions& options, std::string* error) {
  SaveSource source = given;
  if (source.path.empty()) source.path = target;  // a picture in hand keeps the target's data
  if (RefusedAsReadOnly(target, error)) return SaveResult::kFailed;
  // Everything is made before anything on disk changes: a backup only for a save that goes on.
  std::string bytes;
  std::function<bool(std::string*)> write;
  TurnedFile turned;
  const bool lossless = TurnLosslessly(source, target, turned);
  if (lossless) {
    write = [&](std::string* e) { return ReplacePhotoFile(target, turned.Parts(), e); };
  } else {
    if (!picture || picture->Empty()) {
      if (picture && error) *error = "empty picture";
      return picture ? SaveResult::kFailed : SaveResult::kNeedsPicture;
    }
    if (!HasJpegExtension(target) && !HasBmpExtension(target) && options.codec.save) {
      write = [&](std::string* e) { return options.codec.save(target, *picture, e); };
    } else {
      const JpegEncoding encoding = ReadJpegEncoding(source.path).value_or(JpegEncoding{});
      const std::string segments = UprightSegments(ReadKeptMetadata(source.path), *picture);
      if (!EncodeForPath(target, *picture, encoding, segments, bytes, error))
        return SaveResult::kFailed;
    }
  }
  if (!write) write = [&](std::string* e) { return ReplacePhotoFile(target, bytes, e); };

  std::string backup;
  struct stat st {};
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (options.keepOriginal && ::stat(target.c_str(), &st) == 0 &&
      !KeepOriginal(folder, name, backup, error))
    return SaveResult::kFailed;
  if (!write(error)) {
    if (!backup.empty()) ::unlink(backup.c_str());  // made for a save that did not happen
    return SaveResult::kFailed;
  }
  // What was written is recorded where backups are kept, so the next save knows it for ours.
  if (options.keepOriginal || ::lstat(SavedRecordPath(folder, name).c_str(), &st) == 0)
    RecordOurSave(folder, name);
  return lossless ? SaveResult::kSavedLosslessly : SaveResult::kSaved;
}

}  // namespace brimvale
