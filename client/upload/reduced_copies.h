#pragma once
// Where reduced copies live: a folder of the working folder, one subfolder per upload run and
// one per photo in it, so a photo folder that cannot be written (a camera card, a read-only
// share) can still be ordered from, and two photos of the same name never share a copy.
#include <cstddef>
#include <string>

namespace brimvale {

// WorkFolder + "reduced/".
std::string ReducedCopiesRoot(const std::string& workFolder);

// Removes the run folders under ReducedCopiesRoot whose process is gone (a run that was
// killed); the folders of runs still going are kept.
void SweepStaleReducedCopies(const std::string& workFolder);

// The copies of one upload run. Sweeps stale ones when made; everything it made goes when it
// is destroyed, however the run ended.
class ReducedCopyFolder {
 public:
  explicit ReducedCopyFolder(const std::string& workFolder);
  ~ReducedCopyFolder();
  ReducedCopyFolder(const ReducedCopyFolder&) = delete;
  ReducedCopyFolder& operator=(const ReducedCopyFolder&) = delete;

  // The folder for photo `index` of the list (ends in "/"), made on demand; false (error set,
  // naming the folder) when it cannot be made.
  bool SlotFor(std::size_t index, std::string& slot, std::string* error = nullptr);
  // Removes photo `index`'s folder and the copy in it.
  void Release(std::size_t index);

 private:
  std::string SlotPath(std::size_t index) const;
  std::string root_;
  std::string runFolder_;
};

}  // namespace brimvale
