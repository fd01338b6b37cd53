#pragma once
// A file written under a temporary name beside its final path and renamed into place only
// when complete, so a failed write never leaves a half file under the final name.
#include <cstdio>
#include <string>

namespace brimvale {

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();  // discards the temporary file unless committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file in the folder of finalPath, with the given mode.
  bool Open(const std::string& finalPath, std::string* error, unsigned mode = 0644);
  std::FILE* File() const { return file_; }
  // Flushes, closes and renames the temporary file over finalPath.
  bool Commit(std::string* error);
  void Discard();

 private:
  std::FILE* file_ = nullptr;
  std::string tempPath_;
  std::string finalPath_;
};

}  // namespace brimvale
