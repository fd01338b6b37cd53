/*
 * Finds which mark of an order card lies under the pointer and puts that mark into words.
 * CardMarkAt turns card coordinates into a hit, and CardMarkTip uses the hit's row to read the
 * photo's grade. CardMarksMeaning takes a row directly and describes both marks at once. The two
 * text functions read grades alike and ask FitsWithoutCropping the same question, so they agree
 * about a photo.
 */
#include "client/order/card_marks.h"

#include "client/order/card_geometry.h"

namespace brimvale {
namespace {

constexpr int T = kCardThumbBox;

// Where the painter puts the marks of row i: the grade at (T + 97, 20i + 8) in a 12-pixel
// face, the crop mark (11 x 11) at (T + 113, 20i + 10). The regions of two rows never meet.
bool InGrade(int x, int yInRow) { return x >= T + 96 && x < T + 111 && yInRow >= 8 && yInRow < 22; }
bool InCrop(int x, int yInRow) { return x >= T + 112 && x < T + 125 && yInRow >= 9 && yInRow < 22; }

}  // namespace

CardMarkHit CardMarkAt(int x, int y, int sizeRows) {
  if (y < 0) return {};
  const int row = y / kCardRowPitch;
  // A row's marks reach down to yInRow 21, past the 20-pixel pitch, so the row above is tried too.
  // At y = 41, row 2 sees offset 1 and misses, while row 1 sees offset 21 and can hit.
  for (int i : {row, row - 1}) {
    // Skips instead of returning: just below the last row, row equals sizeRows, yet row - 1 may
    // still match.
    if (i < 0 || i >= sizeRows) continue;
    const int yInRow = y - kCardRowPitch * i;
    if (InGrade(x, yInRow)) return {CardMark::Grade, i};
    if (InCrop(x, yInRow)) return {CardMark::Crop, i};
  }
  return {};
}

std::string CardMarkTip(const CardMarkHit& hit, const PhotoItem& photo, const PrintSize& size) {
  const std::string& name = size.SizeName;
  if (hit.mark == CardMark::Grade) {
    // The row is not range-checked here, so a Grade hit must carry a valid one; the default hit's
    // -1 stays out because its mark is None.
    switch (photo.Quality[hit.sizeRow]) {
      case 0:
        return "비권장(X): 이 사진을 " + name +
               " 사이즈로 인화시 인화품질이 만족스럽지 않을 수 있습니다.";
      case 1:
        return "보통(△): 이 사진은 " + name + " 사이즈로 인화할 수 있는 해상도입니다.";
      default:
        return "권장(○): 이 사진은 " + name + " 사이즈로 인화하기에 충분한 해상도입니다.";
    }
  }
  if (hit.mark == CardMark::Crop) {
    if (FitsWithoutCropping(photo.PaperType, size.LongSide100, size.ShortSide100, photo.Width,
                            photo.Height))
      return name + " 사이즈에 잘리지 않고 인화됩니다.";
    return name +
           " 사이즈는 이미지의 가로/세로 비율과 달라 일부가 잘려서 인화될 수 있습니다. "
           "[미리보기]를 통해 인화되는 영역을 확인하세요.";
  }
  return {};
}

std::string CardMarksMeaning(const PhotoItem& photo, const PrintSize& size, int sizeRow) {
  // Any value other than 0 and 1 keeps this grade, matching the default case of CardMarkTip.
  const char* grade = "권장(○)";
  if (photo.Quality[sizeRow] == 0) grade = "비권장(X)";
  if (photo.Quality[sizeRow] == 1) grade = "보통(△)";
  const bool fits = FitsWithoutCropping(photo.PaperType, size.LongSide100, size.ShortSide100,
                                        photo.Width, photo.Height);
  return size.SizeName + ": " + grade + ", " + (fits ? "잘리지 않음" : "일부 잘림");
}

}  // namespace brimvale
