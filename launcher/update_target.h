#pragma once
// Putting a downloaded file in place: the folders below the launcher's folder are opened one
// by one without following links (a link on the way is refused), the download goes to a
// temporary file in the target's folder, and only a checked, flushed file is renamed over
// the target. A link planted at the target is replaced, never written through.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "launcher/update_paths.h"

namespace brimvale {

class UpdateTarget {
 public:
  // Opens the folders of `parts` below launcherFolder, creating missing ones (0755).
  // nullptr with `error` set when a folder cannot be made or is not a plain folder.
  static std::unique_ptr<UpdateTarget> Open(const std::string& launcherFolder,
                                            const EntryParts& parts, std::string* error);
  ~UpdateTarget();
  UpdateTarget(const UpdateTarget&) = delete;
  UpdateTarget& operator=(const UpdateTarget&) = delete;

  // A fresh temporary file beside the target (any earlier one is removed first).
  bool CreateTemporary(std::string* error);
  int temporaryFd() const { return tempFd_; }
  const std::string& temporaryName() const { return tempName_; }

  // Flushes the temporary file and hands its exact bytes to `check` (`checkFailed` set when
  // the check said no).
  bool FlushAndCheck(const std::function<bool(const unsigned char*, std::size_t)>& check,
                     std::string* error, bool* checkFailed);

  // Gives the temporary file `mode` and closes it, ready for the rename; it is still
  // removed by Discard (or on destruction) until Release.
  bool Prepare(mode_t mode, std::string* error);
  // From here the temporary file is no longer this object's: a pending-install record
  // names it, and whoever finishes the install renames it.
  void Release();
  // The random part of the temporary file's name.
  std::string temporarySuffix() const;

  // Takes up a temporary file an earlier run left prepared ("." NAME ".download-" SUFFIX):
  // false when there is none, or it is no regular file.
  bool AdoptTemporary(const std::string& suffix, std::string* error);

  // Hands the exact bytes of the file now at the target to `check`; false when there is no
  // regular file there or the check fails.
  bool TargetPasses(const std::function<bool(const unsigned char*, std::size_t)>& check) const;

  // Gives the temporary file `mode` and renames it over the target.
  bool Install(mode_t mode, std::string* error);

  // Removes the temporary file (also done on destruction).
  void Discard();

  // False, with `error`, when what is at the target cannot be replaced by a file (a folder).
  bool TargetReplaceable(std::string* error) const;

  // The permission bits of the file now at the target, or 0 when there is none.
  mode_t ExistingMode() const;

 private:
  UpdateTarget(int folderFd, std::string name, std::string folderPath);
  void RemoveLeftovers();
  int folderFd_ = -1;
  std::string name_;
  std::string folderPath_;  // for messages
  int tempFd_ = -1;
  std::string tempName_;
};

}  // namespace brimvale
