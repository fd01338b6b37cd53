#pragma once
// The decisions behind the bottom bar's screen steps and the main window's start-up and
// close questions, as plain functions over the photo lists and the message interface.
#include <string>

#include "client/order/photo_lists.h"
#include "client/service/print_size.h"
#include "common/message_asker.h"

namespace brimvale {

inline constexpr const char* kMainWindowCaption = "브림베일 인화주문 프로그램";
inline constexpr const char* kApplicationTitle = "Brimvale Image Printing";
inline constexpr const char* kCaptionPrintShop = "브림베일사진인화";
inline constexpr const char* kCaptionPrint = "사진인화";
inline constexpr const char* kCaptionCloseQuestion = "브림베일 인화 주문 프로그램";
inline constexpr const char* kTextCloseQuestion = "인화 프로그램을 종료 하시겠습니까?";
inline constexpr const char* kTextNothingToOrder =
    "선택된 사진이 없습니다. 인화할 사진을 먼저 선택해 주세요.";
inline constexpr const char* kTextCloseEditor = "편집창을 먼저 닫아주세요";
inline constexpr const char* kTextLowQualityHint =
    "*비권장(X)이미지를 인화시 인화품질이 만족스럽지 않을 수 있습니다.";
inline constexpr const char* kTextSetQuantityFirst = "인화할 사진의 장수를 먼저 설정해주세요.";
inline constexpr const char* kTextMissingQuantity =
    "수량입력이 안된 이미지가 있습니다.인화를 원치 않으시면 장바구니에서 삭제해주세요!";
inline constexpr const char* kTextEmptyCartQuestion = "장바구니의 모든 이미지를 삭제하시겠습니까?";

enum class RestoredCartAnswer {
  NoCart,       // nothing was restored: no question
  Discard,      // OK: the cart goes
  OpenOrder,    // Cancel: the order screen opens with it
};
// Asks about the cart LoadCart restored, if any.
RestoredCartAnswer AskAboutRestoredCart(const PhotoLists& lists, MessageAsker& asker);

enum class CloseDecision {
  LeaveEditor,  // the editor screen was showing: back to the explorer, the window stays
  Allow,
  Refuse,
};
CloseDecision DecideClose(bool editorShowing, bool closingAfterOrder, MessageAsker& asker);

// The checks before the step from the explorer to the order screen; false (after telling
// the user) when the step must not run.
bool CanStepToOrder(const PhotoLists& lists, bool editorShowing, MessageAsker& asker);

// The selection box poured into the cart: its records without a card are appended to Cart
// (cards are built for them afterwards), and the box is emptied.
void TransferToCart(PhotoLists& lists);

// Asks, then takes every photo out of the cart with its quantities cleared (crop and
// options stay). Returns true when the cart was emptied.
bool EmptyCart(PhotoLists& lists, MessageAsker& asker);

// The quantity checks before an order: no prints at all, or photos without any print
// among the first sizeCount sizes. False (after telling the user) when the order must wait.
bool CheckOrderQuantities(const PhotoLists& lists, int printCount, std::size_t sizeCount,
                          MessageAsker& asker);

}  // namespace brimvale
