#pragma once
// Order numbers and the files of uploaded photos, all under <data>/orders/.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace brimvale::devservice {

class OrderStore {
 public:
  explicit OrderStore(std::filesystem::path dataDir);

  // A fresh order number (yyyymmdd-NNNNNN) whose folder now exists; nullopt when the folder
  // cannot be made.
  std::optional<std::string> IssueOrderNumber();
  // True when the text has the form of our order numbers and its folder exists.
  bool IsIssued(const std::string& orderNo) const;
  // A new private folder inside the order's folder for one upload in progress.
  std::optional<std::filesystem::path> BeginUpload(const std::string& orderNo);
  // Moves a finished upload into its order: in place of the upload stored before under the
  // same file name with the same photo bytes (a photo sent again is kept once), else to the
  // next free numbered folder (001, 002, ...).
  std::optional<std::filesystem::path> CommitUpload(const std::filesystem::path& incoming,
                                                    const std::string& fileName);
  static void DiscardUpload(const std::filesystem::path& incoming);

  const std::filesystem::path& ordersDir() const { return ordersDir_; }

 private:
  std::filesystem::path ordersDir_;
  std::mutex mutex_;
  int nextSerial_ = 1;
  unsigned incomingCounter_ = 0;
};

// The order-number form: eight digits, a dash, six digits.
bool LooksLikeOrderNumber(const std::string& text);

}  // namespace brimvale::devservice
