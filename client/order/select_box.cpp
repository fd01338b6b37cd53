/*
 * Adds, removes and clears entries of SelectBox by list position, reporting refusals through the
 * asker. The lists hold plain pointers, so nothing here frees a record, and a change to a record
 * shows in every list that refers to it.
 */
#include "client/order/select_box.h"

#include <algorithm>
#include <unordered_set>

namespace brimvale {

namespace {

// Only the crop, drag and quantity arrays are zeroed; Quality and PaperType keep their values.
void ClearOrderState(PhotoItem& r) {
  for (SizeArray* a : {&r.CropLeft, &r.CropTop, &r.CropWidth, &r.CropHeight, &r.DragX, &r.DragY,
                       &r.CropSet, &r.Quantity}) {
    a->fill(0);
  }
}

}  // namespace

std::size_t AddToSelectBox(PhotoLists& lists,
                           const std::vector<std::size_t>& selectedFolderPositions,
                           bool editorShowing, MessageAsker& asker) {
  if (editorShowing) {
    asker.Ask(kCaptionPrintShop, kTextCloseEditor, MessageIcon::Information, MessageButtons::Ok);
    return 0;
  }
  std::vector<std::size_t> positions;
  for (std::size_t k : selectedFolderPositions) {
    // Positions past the end are dropped before the empty test, so a selection made only of those
    // counts as nothing selected.
    if (k < lists.FolderPhotos.size()) positions.push_back(k);
  }
  if (positions.empty()) {
    asker.Ask(kCaptionSelect, kTextNothingSelected, MessageIcon::Information, MessageButtons::Ok);
    return 0;
  }
  std::sort(positions.begin(), positions.end());
  // unique drops only neighbouring equals, hence the sort first: {5, 2, 5} becomes {2, 5}.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

  std::unordered_set<const PhotoItem*> inSelectBox(lists.SelectBox.begin(), lists.SelectBox.end());
  const std::unordered_set<const PhotoItem*> inCart(lists.Cart.begin(), lists.Cart.end());
  bool toldSelectBox = false, toldCart = false;
  std::size_t added = 0;
  for (std::size_t k : positions) {
    PhotoItem* r = lists.FolderPhotos[k];
    if (inSelectBox.count(r) != 0) {
      if (!toldSelectBox) {
        toldSelectBox = true;
        asker.Ask(kCaptionSelect, kTextAlreadyInSelectBox, MessageIcon::Information,
                  MessageButtons::Ok);
      }
      continue;
    }
    if (inCart.count(r) != 0) {
      if (!toldCart) {
        toldCart = true;
        asker.Ask(kCaptionSelect, kTextAlreadyInCart, MessageIcon::Information, MessageButtons::Ok);
      }
      continue;
    }
    // Cleared only after both membership tests, because a record already in the box or cart would
    // lose the quantities ordered for it.
    ClearOrderState(*r);
    lists.SelectBox.push_back(r);
    // Keeps the set in step with the list, so a record found at two folder positions is added
    // once.
    inSelectBox.insert(r);
    ++added;
  }
  return added;
}

bool RemoveFromSelectBox(PhotoLists& lists, const std::vector<std::size_t>& selectedPositions,
                         MessageAsker& asker) {
  // Marking by position makes the order of the selection and any repeats harmless.
  std::vector<bool> selected(lists.SelectBox.size(), false);
  bool any = false;
  for (std::size_t k : selectedPositions) {
    if (k < selected.size()) selected[k] = any = true;
  }
  if (!any) {
    asker.Ask(kCaptionSelect, kTextNothingSelected, MessageIcon::Information, MessageButtons::Ok);
    return false;
  }
  // Survivors are copied to a new list because erasing in place would shift later positions.
  // Removing {1, 2} from A B C D leaves A D in order.
  PhotoList kept;
  kept.reserve(lists.SelectBox.size());
  for (std::size_t k = 0; k < lists.SelectBox.size(); ++k) {
    if (!selected[k]) kept.push_back(lists.SelectBox[k]);
  }
  lists.SelectBox.swap(kept);
  return true;
}

bool EmptySelectBox(PhotoLists& lists, MessageAsker& asker) {
  // Any answer other than OK leaves the box as it is.
  if (asker.Ask(kCaptionEmptySelect, kTextEmptySelectQuestion, MessageIcon::Question,
                MessageButtons::OkCancelDefaultCancel) != kResultOk) {
    return false;
  }
  lists.SelectBox.clear();
  return true;
}

}  // namespace brimvale
