#include "client/editor/photo_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "client/editor/jpeg_encoding.h"
#include "client/editor/lossless_turn.h"
#include "client/editor/original_backup.h"
#include "client/editor/photo_replace.h"
#include "client/editor/upright_metadata.h"
#include "client/library/dos_date_time.h"
#include "client/metadata/jpeg_size.h"
#include "client/metadata/orientation.h"

namespace brimvale {
namespace {

FileStamp StampOf(const struct stat& st) {
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The whole source file, when it is still the file that was opened.
bool ReadUnchanged(const SaveSource& source, std::string& bytes) {
  const int fd = ::open(source.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (!source.asOpened || StampOf(st) == *source.asOpened);
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

// The turned JPEG with its metadata, when the turn can be made exactly.
bool TurnLosslessly(const SaveSource& source, const std::string& target, std::string& bytes) {
  if (!source.turn || !HasJpegExtension(target)) return false;
  std::string original;
  if (!ReadUnchanged(source, original) || original.size() < 2 ||
      static_cast<unsigned char>(original[0]) != 0xFF ||
      static_cast<unsigned char>(original[1]) != 0xD8)
    return false;
  std::string turned;
  if (!TurnJpegLosslessly(original, *source.turn, turned)) return false;
  std::uint16_t width = 0, height = 0;
  if (!ProbeJpegSize(source.path, width, height)) return false;
  const GridSize upright = ShownSize(width, height, *source.turn);
  bytes = WithSegments(
      turned, UprightSegments(ReadKeptMetadata(source.path), upright.width, upright.height));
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
  bool lossless = TurnLosslessly(source, target, bytes);
  if (!lossless) {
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
  if (options.keepOriginal && ::stat(target.c_str(), &st) == 0) {
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!KeepOriginal(folder, name, backup, error)) return SaveResult::kFailed;
  }
  if (!write(error)) {
    if (!backup.empty()) ::unlink(backup.c_str());  // made for a save that did not happen
    return SaveResult::kFailed;
  }
  return lossless ? SaveResult::kSavedLosslessly : SaveResult::kSaved;
}

}  // namespace brimvale
