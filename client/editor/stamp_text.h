#pragma once
// Date stamps and captions: the one-line text object in the bottom-right corner of a photo,
// sized in proportion to the image width, and the date text of a photo.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/order/photo_item.h"

namespace brimvale {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct FontSpec {
  std::string name = "굴림체";
  int size = 0;  // points
  bool bold = false;
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

// The size lists offer these choices, "20" chosen at start.
inline const std::array<int, 5> kFontSizeChoices = {10, 20, 30, 40, 50};
constexpr int kDefaultSizeChoice = 20;

// The two palette rows; the tenth cell of the first row shows the page's current colour.
inline const std::array<Rgb, 9> kPaletteFirstRow = {
    Rgb{255, 255, 255}, Rgb{255, 170, 170}, Rgb{255, 210, 210},
    Rgb{255, 255, 162}, Rgb{128, 255, 128}, Rgb{128, 255, 255},
    Rgb{175, 175, 216}, Rgb{228, 182, 254}, Rgb{255, 166, 255}};
inline const std::array<Rgb, 10> kPaletteSecondRow = {
    Rgb{192, 192, 192}, Rgb{255, 0, 0},    Rgb{255, 128, 0}, Rgb{255, 255, 0}, Rgb{0, 255, 64},
    Rgb{0, 255, 255},   Rgb{89, 118, 255}, Rgb{128, 0, 255}, Rgb{255, 0, 255}, Rgb{0, 0, 0}};

struct TextBox {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TextBox&) const = default;
};

struct TextObject {
  int handle = 0;
  std::string text;  // UTF-8
  FontSpec font;
  Rgb colour;
  TextBox box;
  bool selected = false;
};

// Font size in points for size choice N on an image w pixels wide: w div (60 - N).
int StampFontSize(int imageWidth, int sizeChoice);

// Length of text in the service's code page: a Korean syllable 2 bytes, a digit or dot 1.
// A character that code page cannot hold counts 2.
int StampByteLength(const std::string& utf8);

// The box: bytes x size wide, 2 x size high, flush in the bottom-right corner (never
// starting left of or above the image).
TextBox PlaceTextBox(int imageWidth, int imageHeight, const std::string& text, int fontSize);

// The capture date of a photo of any kind as YYYY.MM.DD from its EXIF block; empty when it has
// none.
// False with error set when the file cannot be read (the file is missing: true, empty).
bool ExifDateText(const std::string& path, std::string& date, std::string* error = nullptr);

// The record's file date in the short-date format with "-" replaced by ".".
std::string FileDateText(std::int32_t packedFileTime);

// The EXIF date of the photo, else its file date.
bool PhotoDateText(const PhotoItem& r, std::string& date, std::string* error = nullptr);

}  // namespace brimvale
