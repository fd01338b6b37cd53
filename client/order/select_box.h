#pragma once
// The selection box: photos picked from the folder list for printing. A photo is never in
// the selection box and the cart at once. (Sorting it shares the folder list's comparison
// and lives beside it, in client/library/photo_sort.h.)
#include <cstddef>
#include <vector>

#include "client/order/photo_lists.h"
#include "common/message_asker.h"
#include "common/ui_texts.h"

namespace brimvale {

// Adds the records of FolderPhotos at the selected positions (ascending) to SelectBox,
// skipping those already there or in the cart (each of the two notices at most once).
// Added records start with no quantities and no crop positions. Returns how many were added.
std::size_t AddToSelectBox(PhotoLists& lists,
                           const std::vector<std::size_t>& selectedFolderPositions,
                           bool editorShowing, MessageAsker& asker);

// Removes the SelectBox elements at the selected positions; the records stay as they are.
// Returns false when nothing was selected (after telling the user).
bool RemoveFromSelectBox(PhotoLists& lists, const std::vector<std::size_t>& selectedPositions,
                         MessageAsker& asker);

// Asks first; returns true when the box was emptied.
bool EmptySelectBox(PhotoLists& lists, MessageAsker& asker);

}  // namespace brimvale
