#pragma once
// Helpers every test program shares: scratch folders and the shared sample photos.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"

namespace brimvale::testing {

// A fresh empty folder under the system temp folder, removed when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A scratch home for a whole client: home, data, program, photos and run folders, made this
// process's HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR, and a service address where nothing
// answers (the discard port), so every document falls back at once.
std::unique_ptr<TempDir> MakeClientHome();

// The settings of a client started in such a home: the process's, with the desktop's thumbnail
// cache inside the home whatever XDG_CACHE_HOME says.
Settings ClientSettings(const TempDir& home);

// The folder of shared sample photos beside the checkout, or empty when absent (a user's clone).
std::filesystem::path SharedPhotosDir();

// The rows of a folder's EXPECTED.tsv, each as column name -> value (empty when absent).
using ExpectedRow = std::map<std::string, std::string>;
std::vector<ExpectedRow> ReadExpectedPhotos(const std::filesystem::path& tsv);

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

}  // namespace brimvale::testing

// Skips the current test with a clear message when the shared photos are not there.
#define REQUIRE_SHARED_PHOTOS()                                                 \
  do {                                                                          \
    if (::brimvale::testing::SharedPhotosDir().empty())                         \
      GTEST_SKIP() << "../shared/photos is not beside this checkout; skipping"; \
  } while (0)
