/*
 * Gives tests scratch folders, whole-file reading and writing, the sample photos with their table
 * of expected values, and a private home for a client. TempDir is the base of the home:
 * MakeClientHome builds its folders inside one and points the process's environment there, and
 * ClientSettings then reads the process's settings and moves the thumbnail cache into that home.
 * Call MakeClientHome first, and keep its result alive while anything uses the folders.
 */
#include "support/test_support.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace brimvale::testing {
namespace {}  // namespace

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate =
        std::filesystem::temp_directory_path() / ("brimvale-test-" + std::to_string(rd()));
    // Returns false when the name is already taken, which leads to another random number; other
    // errors throw at once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SharedPhotosDir() {
  // The environment may point elsewhere (a missing folder plays a user's clone).
  if (const char* chosen = std::getenv("BRIMVALE_SHARED_PHOTOS"); chosen && *chosen) {
    const std::filesystem::path dir = chosen;
    // A set variable decides alone: without a "real" subfolder the result is empty, and the
    // built-in path is not tried.
    return std::filesystem::is_directory(dir / "real") ? dir : std::filesystem::path();
  }
#ifdef BRIMVALE_SHARED_PHOTOS
  std::filesystem::path dir = BRIMVALE_SHARED_PHOTOS;
  if (std::filesystem::is_directory(dir / "real")) return dir;
#endif
  return {};
}

static std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, '\t')) fields.push_back(f);
  // getline gives no field after a final tab, so "a\tb\t" yields a and b, and this adds the empty
  // third.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

std::vector<ExpectedRow> ReadExpectedPhotos(const std::filesystem::path& tsv) {
  std::ifstream in(tsv);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> columns = SplitTabs(line);
  std::vector<ExpectedRow> rows;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = SplitTabs(line);
    ExpectedRow row;
    // A row shorter than the header still gets every column: three columns and two fields leave
    // the third empty. Fields beyond the header are dropped.
    for (std::size_t i = 0; i < columns.size(); ++i)
      row[columns[i]] = i < fields.size() ? fields[i] : "";
    rows.push_back(row);
  }
  return rows;
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<TempDir> MakeClientHome() {
  auto home = std::make_unique<TempDir>();
  for (const char* d : {"home", "data", "program", "photos", "run"})
    std::filesystem::create_directories(home->path() / d);
  // The XDG rules want the runtime folder open to its owner only.
  std::filesystem::permissions(home->path() / "run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  // These changes are process-wide and outlast the returned folder; the next call overwrites them.
  setenv("HOME", (home->path() / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (home->path() / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home->path() / "run").c_str(), 1);
  setenv("BRIMVALE_SERVICE_URL", "http://127.0.0.1:9", 1);
  return home;
}

Settings ClientSettings(const TempDir& home) {
  Settings settings = ReadSettings();
  settings.ThumbnailCacheHome = (home.path() / "home" / ".cache").string();
  return settings;
}

}  // namespace brimvale::testing
