#pragma once
// The selection box: photos picked from the folder list for printing. A photo is never in
// the selection box and the cart at once. (Sorting it shares the folder list's comparison
// and lives beside it, in client/library/photo_sort.h.)
#include <cstddef>
#include <vector>

#include "client/order/photo_lists.h"
#include "common/message_asker.h"

namespace brimvale {

inline constexpr const char* kCaptionSelect = "인화사진선택";
inline constexpr const char* kCaptionMain = "브림베일사진인화";
inline constexpr const char* kCaptionEmptySelect = "인화사진 보관함비우기";
inline constexpr const char* kTextCloseEditorFirst = "편집창을 먼저 닫아주세요";
inline constexpr const char* kTextNothingSelected = "선택된 사진이 없습니다.";
inline constexpr const char* kTextAlreadyInSelectBox =
    "이미 선택된 사진이 존재합니다. 선택된 사진은 제외하고 담습니다!";
inline constexpr const char* kTextAlreadyInCart =
    "이미 장바구니에 추가된 사진이 존재합니다. 선택된 사진은 제외하고 담습니다!";
inline constexpr const char* kTextEmptySelectQuestion =
    "선택한 사진들을 모두 보관함에서 비우시겠습니까?";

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
