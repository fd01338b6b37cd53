#pragma once
// The cart file "order.bin" in the working folder: the cart's records one after another,
// 1526 bytes each, no header.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/order/photo_lists.h"
#include "common/message_asker.h"
#include "common/ui_texts.h"

namespace brimvale {

// "장바구니에 N개의 이미지가 있습니다. 삭제하시겠습니까?" (also asked at start-up).
std::string CartQuestionText(std::size_t count);

// The cart's records as the file holds them.
std::string EncodeCartRecords(const PhotoList& cart);

// Every complete record of `bytes` (a trailing partial record is ignored) with the mends of
// MendLoadedRecord applied; nothing else is checked.
std::vector<std::unique_ptr<PhotoItem>> DecodeCartRecords(std::string_view bytes);

// Keeps stored values from upsetting later steps: a PaperType outside 0..3 becomes 0 and a
// negative Quantity 0.
void MendLoadedRecord(PhotoItem& item);

// LoadCart's existence test: FullPath names something that exists and is not a folder.
bool CartPhotoExists(const std::string& fullPath);

// Asks whether to empty a non-empty cart, then replaces the cart file in one step: the
// records on Cancel, an empty file on OK. An empty cart leaves the file untouched. A failure
// leaves the old file as it was; it returns false with `error` set.
bool SaveCart(const PhotoLists& lists, const std::string& workFolder, MessageAsker& asker,
              std::string* error = nullptr);

// Restores the cart from the file, when it exists: every record whose FullPath names an
// existing file is reset for this run and appended to Cart and AllPhotos in file order;
// the others are dropped silently, as is a second record of a path already restored. A
// photo that already has a record (its folder was listed first) keeps that record: it takes
// the stored order (options, crops, quantities; the stored measurements too while the photo
// is unmeasured), leaves the selection box and joins Cart in its place.
void LoadCart(PhotoLists& lists, const std::string& workFolder);
// The same from a cart file named by its path.
void LoadCartFile(PhotoLists& lists, const std::string& cartFile);

// Removes what saves killed before their rename left beside the cart file: regular files in
// the working folder itself named "order.bin.tmp-" (or "cart-recovery.bin.tmp-", or
// "order-journal.txt.tmp-") and six letters or digits. Run at start,
// while no save can be under way. Returns how many went.
std::size_t RemoveStaleCartTemporaries(const std::string& workFolder);

// Empties Cart (the records stay in AllPhotos) and deletes the cart file; a missing file is
// not an error.
void DiscardCart(PhotoLists& lists, const std::string& workFolder);

// Releases every record and empties the lists (close of the main window).
inline void ReleaseAll(PhotoLists& lists) { lists.ReleaseAll(); }

}  // namespace brimvale
