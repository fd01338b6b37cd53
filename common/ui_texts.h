#pragma once
// The user-visible texts that more than one screen or step shows, in one place. A text used
// by a single file may stay beside its use.
namespace brimvale {

// Window and message box captions.
inline constexpr const char* kMainWindowCaption = "브림베일 인화주문 프로그램";
inline constexpr const char* kApplicationTitle = "Brimvale Image Printing";
inline constexpr const char* kCaptionPrintShop = "브림베일사진인화";
inline constexpr const char* kCaptionPrint = "사진인화";
inline constexpr const char* kCaptionSelect = "인화사진선택";
inline constexpr const char* kCaptionEmptySelect = "인화사진 보관함비우기";
inline constexpr const char* kCaptionCloseQuestion = "브림베일 인화 주문 프로그램";

// Close and screen steps.
inline constexpr const char* kTextCloseQuestion = "인화 프로그램을 종료 하시겠습니까?";
inline constexpr const char* kTextNothingToOrder =
    "선택된 사진이 없습니다. 인화할 사진을 먼저 선택해 주세요.";
inline constexpr const char* kTextCloseEditor = "편집창을 먼저 닫아주세요";
inline constexpr const char* kTextLowQualityHint =
    "*비권장(X)이미지를 인화시 인화품질이 만족스럽지 않을 수 있습니다.";

// Selection box.
inline constexpr const char* kTextNothingSelected = "선택된 사진이 없습니다.";
inline constexpr const char* kTextAlreadyInSelectBox =
    "이미 선택된 사진이 존재합니다. 선택된 사진은 제외하고 담습니다!";
inline constexpr const char* kTextAlreadyInCart =
    "이미 장바구니에 추가된 사진이 존재합니다. 선택된 사진은 제외하고 담습니다!";
inline constexpr const char* kTextEmptySelectQuestion =
    "선택한 사진들을 모두 보관함에서 비우시겠습니까?";

// Cart and order checks.
inline constexpr const char* kTextSetQuantityFirst = "인화할 사진의 장수를 먼저 설정해주세요.";
inline constexpr const char* kTextMissingQuantity =
    "수량입력이 안된 이미지가 있습니다.인화를 원치 않으시면 장바구니에서 삭제해주세요!";
inline constexpr const char* kTextEmptyCartQuestion = "장바구니의 모든 이미지를 삭제하시겠습니까?";
inline constexpr const char* kTextCartNotSaved = "장바구니를 저장하지 못했습니다.\n";
inline constexpr const char* kTextCartRecovered =
    "프로그램이 정상적으로 종료되지 않았습니다. 지난 작업의 장바구니를 복구했습니다.";

// Order screen: quantities, options, cards, crop preview and confirmation.
inline constexpr const char* kCaptionQuantity = "사진인화장수설정";
inline constexpr const char* kCaptionReset = "초기화";
inline constexpr const char* kTextLowQualityQuestion =
    "인화품질에 문제가 있습니다. 그래도 인화하시겠습니까?";
inline constexpr const char* kTextReviseNotice = "어두운 이미지가 밝게 보정되어 인화됩니다.";
inline constexpr const char* kTextResetQuestion = "모든 옵션 및 수량을 초기화하시겠습니까?";
inline constexpr const char* kTextRemovePhotoQuestion = "해당 이미지를 삭제하시겠습니까?";
inline constexpr const char* kTextChooseQuantityFirst = "먼저 수량을 선택해 주십시오!";
inline constexpr const char* kTextPaperFullWarning =
    "인화지풀로 주문하실 경우 이미지의 가로/세로 비율에 따라\r"
    "일부가 잘려서 인화될 수 도 있습니다.\r"
    "각 이미지 하단의 [미리보기]를 통해 인화되는 영역을 확인하시고 \r"
    "주문하시길 권장합니다.전송하시겠습니까?";

}  // namespace brimvale
