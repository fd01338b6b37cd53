#pragma once
// The 1526-byte image of a PhotoItem, as the cart file stores it: little-endian integers at
// fixed offsets, strings as a length byte and 255 bytes, no padding.
#include <cstddef>
#include <cstdint>

#include "client/order/photo_item.h"

namespace brimvale {

namespace photo_item_offset {
constexpr std::size_t CardIndex = 0;
constexpr std::size_t FileName = 4;
constexpr std::size_t FolderPath = 260;
constexpr std::size_t FullPath = 516;
constexpr std::size_t ResolutionText = 772;
constexpr std::size_t CardDeleteX = 1028;
constexpr std::size_t FileSize = 1032;
constexpr std::size_t FileTime = 1040;
constexpr std::size_t Width = 1044;
constexpr std::size_t Height = 1048;
constexpr std::size_t ScalePercent = 1052;
constexpr std::size_t ThumbStream = 1060;    // a reference: written as 0, never read back
constexpr std::size_t PreviewStream = 1064;  // likewise
constexpr std::size_t ThumbBytes = 1068;
constexpr std::size_t PaperType = 1076;
constexpr std::size_t Revise = 1080;
constexpr std::size_t DateStamp = 1081;
constexpr std::size_t Reserved1082 = 1082;
constexpr std::size_t ThumbReady = 1083;
constexpr std::size_t Reserved1084 = 1084;
constexpr std::size_t HasCard = 1085;
constexpr std::size_t PreviewTop = 1086;
constexpr std::size_t PreviewLeft = 1090;
constexpr std::size_t CropLeft = 1094;
constexpr std::size_t CropTop = 1142;
constexpr std::size_t CropWidth = 1190;
constexpr std::size_t CropHeight = 1238;
constexpr std::size_t DragX = 1286;
constexpr std::size_t DragY = 1334;
constexpr std::size_t CropSet = 1382;
constexpr std::size_t Quantity = 1430;
constexpr std::size_t Quality = 1478;
constexpr std::size_t End = 1526;
}  // namespace photo_item_offset

static_assert(photo_item_offset::End == kPhotoItemBytes);

// Writes exactly kPhotoItemBytes bytes to `out`. Strings longer than 255 bytes are cut to
// 255; string bytes beyond the length and the two stream references are written as 0.
void EncodePhotoItem(const PhotoItem& item, std::uint8_t* out);

// Reads exactly kPhotoItemBytes bytes from `in` into every stored field of `item`, as
// stored (no checks); the two streams are left as they are.
void DecodePhotoItem(const std::uint8_t* in, PhotoItem& item);

}  // namespace brimvale
