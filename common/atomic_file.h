#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file in the same folder that
// is renamed over the final path only once complete, so a failure or crash at any moment leaves
// the old content or the new, never a part of it.
#include <time.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale {

struct StagedFileOptions {
  // The mode of the new file (kept mode aside). mkstemp's 0600 is kept only when asked for.
  unsigned mode = 0644;
  // A file being replaced keeps its permission bits and, where we may set it, its group.
  bool keepModeAndGroup = false;
  // The temporary file takes a short name of our own (".brimvale-tmp-XXXXXX") instead of the
  // final name plus ".tmp-XXXXXX", which could pass the file system's name limit. It is held
  // locked while it is written, and such files of ended runs in its folder are removed first
  // (common/staged_temporaries.h).
  bool shortTemporaryName = false;
  // A symbolic link at the path is followed: the file it names is replaced and the link
  // stays a link. A link that names no file is refused (ENOENT).
  bool followSymlink = false;
  // A file that exists at the path is never replaced: the commit fails with EEXIST.
  bool noReplace = false;
  // The data and the rename reach the disk (file and folder flushed) before Commit returns.
  bool durable = false;
  // The finished file's modification time, when it is to keep a date of its own.
  std::optional<timespec> modified;
};

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();  // discards the temporary file unless committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file beside finalPath (beside the file a followed link names).
  bool Open(const std::string& finalPath, std::string* error, StagedFileOptions options = {});
  std::FILE* File() const { return file_; }
  bool Write(std::string_view bytes, std::string* error);
  // Flushes, closes and renames the temporary file into place.
  bool Commit(std::string* error);
  void Discard();

  // The path the commit replaces: finalPath, or the file a followed link names.
  const std::string& TargetPath() const { return targetPath_; }
  // errno of the last failure (0 when none), for a caller that words the cause itself.
  int ErrorCode() const { return errorCode_; }

 private:
  bool Fail(std::string* error, const std::string& what, int err);
  void ReleaseLock();

  std::FILE* file_ = nullptr;
  int lockFd_ = -1;  // holds a short-named file's lock until it is renamed or removed
  std::string tempPath_;
  std::string targetPath_;
  StagedFileOptions options_;
  int errorCode_ = 0;
};

// The whole of bytes written over path through a StagedFile. The three-argument form keeps
// the mode and group of the file it replaces and flushes everything to disk; its temporary
// file is named path + ".tmp-XXXXXX".
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           std::string* error = nullptr);
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                           const StagedFileOptions& options, int* errorCode = nullptr);

// Reads a whole file; false with `error` set when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Tests stand in for a full disk or a refused write, which the super-user cannot otherwise
// meet: the hook names the errno with which writing the file at a final path fails (0: none).
// A failing write has written part of its bytes first, as a full disk does.
using WriteFaultHook = std::function<int(const std::string& finalPath)>;
void SetWriteFaultHookForTests(WriteFaultHook hook);

}  // namespace brimvale
