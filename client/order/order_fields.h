#pragma once
// The text fields of one photo's upload request, built from its record, the size table, the
// paper finish and the order number; shared by the upload window and the command line.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "client/order/order_options.h"
#include "client/order/photo_item.h"
#include "client/order/print_size.h"

namespace brimvale {

// Field values in UTF-8, in request order; CP949 is made when the request is built.
struct OrderFields {
  std::string sOrderNo;
  std::string sSize;               // "3.5x5^4x6^"
  std::string sCnt;                // "2^1^"
  std::string sTrimInfo;           // "null^L_128^"
  std::string sLightType;          // "L" glossy, "N" matte
  std::string sFullType;           // "P" paper-full, "I" image-full
  std::string sBorderType;         // "M" borderless, "B" with border
  std::string sReviseType;         // "Y" / "N"
  std::string sDateType;           // "Y" / "N"
  std::string sFile;               // the photo's own file name, also when a reduced copy is sent
  bool Reduced = false;            // the photo goes as its reduced copy
  std::int32_t ResizePercent = 0;  // the copy's percentage; 0 when not reduced

  // Name and value of every text part (kOrderTextFields), in sending order.
  auto TextParts() const;
};

// The request's text parts, in sending order: the one list of them. The request, the order
// journal and the command line all go by it, so a new field is its member above, its line
// here and its value in BuildOrderFields.
struct OrderTextField {
  const char* name;
  std::string OrderFields::*value;
};
inline constexpr auto kOrderTextFields = std::to_array<OrderTextField>({
    {"sOrderNo", &OrderFields::sOrderNo},
    {"sSize", &OrderFields::sSize},
    {"sCnt", &OrderFields::sCnt},
    {"sTrimInfo", &OrderFields::sTrimInfo},
    {"sLightType", &OrderFields::sLightType},
    {"sFullType", &OrderFields::sFullType},
    {"sBorderType", &OrderFields::sBorderType},
    {"sReviseType", &OrderFields::sReviseType},
    {"sDateType", &OrderFields::sDateType},
    {"sFile", &OrderFields::sFile},
});

inline auto OrderFields::TextParts() const {
  std::array<std::pair<const char*, const std::string*>, kOrderTextFields.size()> parts;
  for (std::size_t i = 0; i < parts.size(); ++i)
    parts[i] = {kOrderTextFields[i].name, &(this->*kOrderTextFields[i].value)};
  return parts;
}

// Where the text field of that name sits in kOrderTextFields; kOrderTextFields.size() when the
// form has no such field.
constexpr std::size_t FindOrderTextField(std::string_view name) {
  std::size_t i = 0;
  while (i < kOrderTextFields.size() && name != kOrderTextFields[i].name) ++i;
  return i;
}

// The same for a name known when compiling: a name the form lacks does not compile.
void NoSuchOrderTextField();  // never defined: reached only by a wrong name
consteval std::size_t OrderTextFieldIndex(std::string_view name) {
  const std::size_t i = FindOrderTextField(name);
  if (i == kOrderTextFields.size()) NoSuchOrderTextField();
  return i;
}

// Whether the photo is sent reduced, and by how much (the upload's own decision).
struct Reduction {
  bool reduced = false;
  std::int32_t resizePercent = 0;
  // The image sent is the photo turned upright (a converted copy), so offsets are taken in
  // the upright grid.
  bool upright = false;
};

// The axis along which a photo is cut on a paper: horizontal (the left offset is sent) when
// the photo is relatively at least as wide as the paper, compared exactly; ties horizontal.
enum class CropAxis { Horizontal, Vertical };
CropAxis CropDirection(int photoWidth, int photoHeight, int long100, int short100);

// A preview offset in pixels of the full-size photo: offset x W / preview width, exactly,
// halves to even. The preview width comes from W and H (the photo upright), as the crop
// preview sizes its picture, so a ScalePercent rewritten by a later thumbnail cannot skew it.
std::int64_t PreviewOffsetToPhoto(std::int32_t offset, int photoWidth, int photoHeight);

// The crop entry of size i: "null" while no crop was set (or the photo was never measured),
// else "L_" or "T_" and the offset in pixels of the image that is sent. The record's window is
// in pixels of the upright preview (the photo turned as its EXIF orientation says); the offset
// is taken in the stored pixel grid, which is what the service receives, along the axis on
// which the stored photo is cut.
std::string CropEntry(const PhotoItem& photo, int i, const PrintSize& size,
                      const Reduction& reduction, int orientation);

// orientation: the photo's EXIF Orientation (1 to 8; see ReadPhotoOrientation).
OrderFields BuildOrderFields(const PhotoItem& photo, const SizeTable& sizes, PaperFinish finish,
                             const std::string& orderNo, const Reduction& reduction,
                             int orientation);

}  // namespace brimvale
