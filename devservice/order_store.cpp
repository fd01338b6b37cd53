/*
 * Keeps orders as folders on disk, with the folder itself as the proof that a number was issued.
 * An upload is written into a hidden folder inside its order and reaches a numbered folder only by
 * a rename, so a half-written upload never stands under a number. The mutex guards the two
 * counters and the choice of the target folder.
 */
#include "devservice/order_store.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

namespace brimvale::devservice {

namespace fs = std::filesystem;

// Only digits and one dash pass, so an accepted text has no slash or dots and names a direct child
// of ordersDir_ when joined to it.
bool LooksLikeOrderNumber(const std::string& text) {
  if (text.size() != 15 || text[8] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

OrderStore::OrderStore(fs::path dataDir) : ordersDir_(std::move(dataDir) / "orders") {}

std::optional<std::string> OrderStore::IssueOrderNumber() {
  std::error_code ec;
  fs::create_directories(ordersDir_, ec);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[48];
  std::snprintf(date, sizeof date, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  std::lock_guard lock(mutex_);
  // The serial starts at 1 in each process and is not reset when the date changes. Folders left by
  // earlier runs are passed over one by one until a free number turns up.
  for (int attempts = 0; attempts < 1000000 && nextSerial_ <= 999999; ++attempts) {
    char number[64];
    std::snprintf(number, sizeof number, "%s-%06d", date, nextSerial_++);
    // create_directory is atomic: a number taken by another instance is skipped.
    if (fs::create_directory(ordersDir_ / number, ec)) return std::string(number);
    // An existing folder returns false with ec clear and the loop goes on; a real failure,
    // including that of create_directories above, ends it here.
    if (ec) return std::nullopt;
  }
  return std::nullopt;
}

bool OrderStore::IsIssued(const std::string& orderNo) const {
  std::error_code ec;
  return LooksLikeOrderNumber(orderNo) && fs::is_directory(ordersDir_ / orderNo, ec);
}

std::optional<fs::path> OrderStore::BeginUpload(const std::string& orderNo) {
  if (!IsIssued(orderNo)) return std::nullopt;
  std::lock_guard lock(mutex_);
  std::error_code ec;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The leading dot makes StoredEarlier skip unfinished uploads. The process id and the counter
    // keep names apart between processes and within one; a leftover folder of the same name just
    // costs another attempt.
    fs::path dir =
        ordersDir_ / orderNo /
        (".incoming-" + std::to_string(getpid()) + "-" + std::to_string(++incomingCounter_));
    if (fs::create_directory(dir, ec)) return dir;
    if (ec) return std::nullopt;
  }
  return std::nullopt;
}

namespace {

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The numbered folder of the order that holds this photo already: the same file name and the
// same photo bytes (two photos of one name from different folders are both kept).
std::optional<fs::path> StoredEarlier(const fs::path& orderDir, const fs::path& incoming,
                                      const std::string& fileName) {
  // The line end is part of the search, so "a.jp" does not match a stored "a.jpg".
  const std::string line = "sFile=" + fileName + "\n";
  const fs::path photo = incoming / "orifile.jpg";
  std::error_code ec;
  const auto size = fs::file_size(photo, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> bytes;
  for (const auto& e : fs::directory_iterator(orderDir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.' || !e.is_directory(ec)) continue;
    if (FileText(e.path() / "fields.txt").find(line) == std::string::npos) continue;
    std::error_code sizeError;
    if (fs::file_size(e.path() / "orifile.jpg", sizeError) != size || sizeError) continue;
    // The new photo is read once, and only when a folder with the same name and size turns up.
    if (!bytes) bytes = FileText(photo);
    if (FileText(e.path() / "orifile.jpg") == *bytes) return e.path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> OrderStore::CommitUpload(const fs::path& incoming,
                                                 const std::string& fileName) {
  // Held through search and rename, so two uploads finishing together cannot pick the same number.
  std::lock_guard lock(mutex_);
  fs::path orderDir = incoming.parent_path();
  if (auto earlier = StoredEarlier(orderDir, incoming, fileName)) {
    // The earlier copy steps aside, the new one takes its folder, and the old one goes.
    std::error_code ec;
    const fs::path aside = orderDir / (".replaced-" + earlier->filename().string());
    // A leftover folder of this name would make the rename below fail if it held files.
    fs::remove_all(aside, ec);
    fs::rename(*earlier, aside, ec);
    if (ec) return std::nullopt;
    fs::rename(incoming, *earlier, ec);
    if (ec) {
      // Puts the earlier copy back under its number; incoming stays where it is for the caller to
      // discard.
      fs::rename(aside, *earlier, ec);
      return std::nullopt;
    }
    fs::remove_all(aside, ec);
    return *earlier;
  }
  for (int n = 1; n <= 99999; ++n) {
    char name[16];
    // Three digits is the least width, so 7 gives "007" and 1000 gives "1000".
    std::snprintf(name, sizeof name, "%03d", n);
    fs::path target = orderDir / name;
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    fs::rename(incoming, target, ec);
    if (!ec) return target;
    return std::nullopt;
  }
  return std::nullopt;
}

void OrderStore::DiscardUpload(const fs::path& incoming) {
  std::error_code ec;
  fs::remove_all(incoming, ec);
}

}  // namespace brimvale::devservice
