/*
 * Saves the cart as fixed-size records and restores it into the photo lists. Loading decodes and
 * mends the records, drops those whose photo is gone, and then either merges a record into one
 * already listed under the same path or hands it to the lists as a new one. Cart and SelectBox
 * hold plain pointers, while Adopt takes over the record itself. Saving first asks the user
 * whether to empty the cart and then replaces the file in one step. Leftover temporaries must be
 * cleared while no save is running, since a live save's temporary has the same kind of name.
 */
#include "client/order/cart_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "client/order/photo_item_codec.h"
#include "common/atomic_file.h"

namespace brimvale {
namespace {

// An empty folder gives the relative name "order.bin", so the file lies in the current directory,
// the same place RemoveStaleCartTemporaries searches as ".".
std::string CartPath(const std::string& workFolder) {
  std::string path = workFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "order.bin";
}

// Copies what the user chose for the photo, and its measurements only when this run has none. The
// card fields are reset because a card from before does not belong to the photo's new place in the
// cart.
void TakeCartRecord(PhotoItem& known, const PhotoItem& stored) {
  known.CardIndex = -1;
  known.HasCard = false;
  known.PaperType = stored.PaperType;
  known.Revise = stored.Revise;
  known.DateStamp = stored.DateStamp;
  known.PreviewTop = stored.PreviewTop;
  known.PreviewLeft = stored.PreviewLeft;
  known.CropLeft = stored.CropLeft;
  known.CropTop = stored.CropTop;
  known.CropWidth = stored.CropWidth;
  known.CropHeight = stored.CropHeight;
  known.DragX = stored.DragX;
  known.DragY = stored.DragY;
  known.CropSet = stored.CropSet;
  known.Quantity = stored.Quantity;
  // Once the thumbnail is ready, the measurements of this run stand and the stored ones are
  // ignored.
  if (known.IsThumbReady()) return;
  // Not measured in this run yet: the stored measurements grade the cards and place the
  // crops until the thumbnail is made, as for a photo the cart alone restores.
  known.Width = stored.Width;
  known.Height = stored.Height;
  known.ScalePercent = stored.ScalePercent;
  known.Quality = stored.Quality;
  if (known.ResolutionText.empty()) known.ResolutionText = stored.ResolutionText.get();
}

}  // namespace

bool CartPhotoExists(const std::string& path) {
  std::error_code ec;
  // The error_code overloads do not throw for a path that can't be examined; exists then answers
  // false and the photo counts as gone.
  return !path.empty() && std::filesystem::exists(path, ec) &&
         !std::filesystem::is_directory(path, ec);
}

std::string CartQuestionText(std::size_t count) {
  return "장바구니에 " + std::to_string(count) + "개의 이미지가 있습니다. 삭제하시겠습니까?";
}

std::string EncodeCartRecords(const PhotoList& cart) {
  // Record i starts at i * kPhotoItemBytes, so the buffer is sized before encoding: three records
  // of 1526 bytes make 4578. An empty cart gives an empty string.
  std::string bytes(cart.size() * kPhotoItemBytes, '\0');
  for (std::size_t i = 0; i < cart.size(); ++i)
    EncodePhotoItem(*cart[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + i * kPhotoItemBytes);
  return bytes;
}

void MendLoadedRecord(PhotoItem& item) {
  if (item.PaperType < kPaperFullNoBorder || item.PaperType > kImageFullBorder)
    item.PaperType = kPaperFullNoBorder;
  for (auto& q : item.Quantity)
    if (q < 0) q = 0;
}

std::vector<std::unique_ptr<PhotoItem>> DecodeCartRecords(std::string_view bytes) {
  std::vector<std::unique_ptr<PhotoItem>> records;
  // Whole-number division drops a cut-off tail: 4000 bytes hold two records, and the last 948
  // bytes are not decoded.
  const std::size_t complete = bytes.size() / kPhotoItemBytes;
  records.reserve(complete);
  for (std::size_t i = 0; i < complete; ++i) {
    auto item = std::make_unique<PhotoItem>();
    DecodePhotoItem(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * kPhotoItemBytes,
                    *item);
    MendLoadedRecord(*item);
    records.push_back(std::move(item));
  }
  return records;
}

bool SaveCart(const PhotoLists& lists, const std::string& workFolder, MessageAsker& asker,
              std::string* error) {
  // Returns before the question, so the user isn't asked about a cart with nothing in it.
  if (lists.Cart.empty()) return true;
  int answer = asker.Ask(kCaptionPrintShop, CartQuestionText(lists.Cart.size()),
                         MessageIcon::Question, MessageButtons::OkCancelDefaultCancel);
  // OK empties the cart; any other answer keeps it.
  std::string bytes = answer == kResultOk ? std::string() : EncodeCartRecords(lists.Cart);
  // Empty bytes are still written: the file then has length zero, which decodes to no records at
  // the next start.
  return ReplaceFileAtomically(CartPath(workFolder), bytes, error);
}

void LoadCart(PhotoLists& lists, const std::string& workFolder) {
  LoadCartFile(lists, CartPath(workFolder));
}

void LoadCartFile(PhotoLists& lists, const std::string& cartFile) {
  std::string bytes;
  // A file that can't be read leaves the lists as they were.
  if (!ReadWholeFile(cartFile, bytes)) return;
  for (auto& item : DecodeCartRecords(bytes)) {
    if (!CartPhotoExists(item->FullPath)) continue;
    // The path identifies a photo. Records adopted earlier in this loop are in the lists too, so a
    // repeated path arrives here as well.
    if (PhotoItem* known = lists.FindByPath(item->FullPath)) {
      // Only the first record of a photo counts.
      if (std::find(lists.Cart.begin(), lists.Cart.end(), known) != lists.Cart.end()) continue;
      // Listed before the cart was read: that record becomes the cart photo, so the photo
      // still has one record and the order is kept.
      TakeCartRecord(*known, *item);
      // Leaves the selection box before joining the cart, because a record must not be in both
      // lists.
      std::erase(lists.SelectBox, known);
      lists.Cart.push_back(known);
      continue;
    }
    // These fields describe the run that wrote the file. Clearing the ready flag and the streams
    // makes this run start without a thumbnail or preview, whatever the record says.
    item->CardIndex = -1;
    item->Reserved1082 = 0;
    item->ThumbReady.store(0, std::memory_order_release);
    item->Reserved1084 = 0;
    item->HasCard = false;
    item->ThumbStream.clear();
    item->PreviewStream.clear();
    // The pointer is taken before the move below, which leaves item null; afterwards the lists own
    // the record and Cart merely points to it.
    PhotoItem* raw = item.get();
    lists.Cart.push_back(raw);
    lists.Adopt(std::move(item));
  }
}

std::size_t RemoveStaleCartTemporaries(const std::string& workFolder) {
  // ReplaceFileAtomically names its temporary file path + ".tmp-XXXXXX" (mkstemp's six); the
  // cart's recovery file and the order journal are written the same way.
  static constexpr std::string_view kPrefixes[] = {"order.bin.tmp-", "cart-recovery.bin.tmp-",
                                                   "order-journal.txt.tmp-"};
  auto isOurs = [](std::string_view name) {
    for (std::string_view prefix : kPrefixes) {
      // The length must match exactly: "order.bin.tmp-" has 14 characters, so only names of 20
      // characters go on to the prefix test. The cart file itself fails here.
      if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
      for (char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
      return true;
    }
    return false;
  };
  DIR* dir = ::opendir(workFolder.empty() ? "." : workFolder.c_str());
  // A folder that can't be opened counts as nothing removed, not as an error.
  if (!dir) return 0;
  std::size_t removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    if (!isOurs(entry->d_name)) continue;
    struct stat st {};
    // Only regular files of this user, never what a link points to.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    // Works relative to the open directory, like the check above, so both act in the same folder.
    // A file that can't be deleted is left and not counted.
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

void DiscardCart(PhotoLists& lists, const std::string& workFolder) {
  lists.Cart.clear();
  ::unlink(CartPath(workFolder).c_str());
}

}  // namespace brimvale
