/*
 * Converts a photo record to and from a flat image of kPhotoItemBytes bytes, with each field at a
 * fixed place from photo_item_offset. Small Put and Get helpers fix the byte order and widths, so
 * the image does not depend on the machine's own layout. EncodePhotoItem and DecodePhotoItem must
 * handle the same fields at the same offsets, so a change to one needs its counterpart in the
 * other. The picture streams, OpenFailed, Missing and Orientation are not carried.
 */
#include "client/order/photo_item_codec.h"

#include <bit>
#include <cstring>

namespace brimvale {
namespace {

namespace off = photo_item_offset;

// Lowest byte first, whatever the host's order: 0x12345678 is written as 78 56 34 12.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The unsigned cast keeps the bit pattern, so -1 is written as four FF bytes and GetI32 reads -1
// again.
void PutI32(std::uint8_t* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
void PutI64(std::uint8_t* p, std::int64_t v) { PutU64(p, static_cast<std::uint64_t>(v)); }

std::uint32_t GetU32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}
std::uint64_t GetU64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  // Widening before the shift matters: a byte promoted to a 32-bit int could not be shifted by 32
  // or more.
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}
std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }
std::int64_t GetI64(const std::uint8_t* p) { return static_cast<std::int64_t>(GetU64(p)); }

// One length byte, then the text without a terminator: "a.jpg" becomes 5 and five bytes. Text over
// 255 bytes is cut there, so a slot takes up to 256 bytes.
void PutString(std::uint8_t* p, const std::string& s) {
  std::size_t n = s.size() < kMaxRecordText ? s.size() : kMaxRecordText;
  p[0] = static_cast<std::uint8_t>(n);
  std::memcpy(p + 1, s.data(), n);
}
std::string GetString(const std::uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);  // a length byte is at most 255
}

// All 12 slots are stored, 48 bytes together, however many rows the size table has.
void PutArray(std::uint8_t* p, const SizeArray& a) {
  for (int i = 0; i < kSizeSlots; ++i) PutI32(p + 4 * i, a[i]);
}
void GetArray(const std::uint8_t* p, SizeArray& a) {
  for (int i = 0; i < kSizeSlots; ++i) a[i] = GetI32(p + 4 * i);
}

}  // namespace

void EncodePhotoItem(const PhotoItem& item, std::uint8_t* out) {
  // PutString leaves the rest of a slot unwritten, so clearing first makes those bytes zero and
  // gives equal records equal images.
  std::memset(out, 0, kPhotoItemBytes);
  PutI32(out + off::CardIndex, item.CardIndex);
  PutString(out + off::FileName, item.FileName);
  PutString(out + off::FolderPath, item.FolderPath);
  PutString(out + off::FullPath, item.FullPath);
  PutString(out + off::ResolutionText, item.ResolutionText.get());
  PutI32(out + off::CardDeleteX, item.CardDeleteX);
  PutI64(out + off::FileSize, item.FileSize);
  PutI32(out + off::FileTime, item.FileTime);
  PutI32(out + off::Width, item.Width);
  PutI32(out + off::Height, item.Height);
  // The double travels as its bit pattern, so it comes back exactly.
  PutU64(out + off::ScalePercent, std::bit_cast<std::uint64_t>(item.ScalePercent));
  PutI64(out + off::ThumbBytes, item.ThumbBytes);
  PutI32(out + off::PaperType, item.PaperType);
  out[off::Revise] = item.Revise ? 1 : 0;
  out[off::DateStamp] = item.DateStamp ? 1 : 0;
  out[off::Reserved1082] = item.Reserved1082;
  // Only "ready" goes to the file; "being made" (2) is the loader's own state.
  out[off::ThumbReady] = item.IsThumbReady() ? 1 : 0;
  out[off::Reserved1084] = item.Reserved1084;
  out[off::HasCard] = item.HasCard ? 1 : 0;
  PutI32(out + off::PreviewTop, item.PreviewTop);
  PutI32(out + off::PreviewLeft, item.PreviewLeft);
  PutArray(out + off::CropLeft, item.CropLeft);
  PutArray(out + off::CropTop, item.CropTop);
  PutArray(out + off::CropWidth, item.CropWidth);
  PutArray(out + off::CropHeight, item.CropHeight);
  PutArray(out + off::DragX, item.DragX);
  PutArray(out + off::DragY, item.DragY);
  PutArray(out + off::CropSet, item.CropSet);
  PutArray(out + off::Quantity, item.Quantity);
  PutArray(out + off::Quality, item.Quality);
}

// The caller must supply a full image of kPhotoItemBytes bytes, since the offsets are read
// directly. Fields outside the image keep whatever item already held.
void DecodePhotoItem(const std::uint8_t* in, PhotoItem& item) {
  item.CardIndex = GetI32(in + off::CardIndex);
  item.FileName = GetString(in + off::FileName);
  item.FolderPath = GetString(in + off::FolderPath);
  item.FullPath = GetString(in + off::FullPath);
  item.ResolutionText = GetString(in + off::ResolutionText);
  item.CardDeleteX = GetI32(in + off::CardDeleteX);
  item.FileSize = GetI64(in + off::FileSize);
  item.FileTime = GetI32(in + off::FileTime);
  item.Width = GetI32(in + off::Width);
  item.Height = GetI32(in + off::Height);
  item.ScalePercent = std::bit_cast<double>(GetU64(in + off::ScalePercent));
  item.ThumbBytes = GetI64(in + off::ThumbBytes);
  item.PaperType = GetI32(in + off::PaperType);
  // Any nonzero byte reads as true, though the encoder writes only 0 or 1.
  item.Revise = in[off::Revise] != 0;
  item.DateStamp = in[off::DateStamp] != 0;
  item.Reserved1082 = in[off::Reserved1082];
  item.ThumbReady.store(in[off::ThumbReady], std::memory_order_release);
  item.Reserved1084 = in[off::Reserved1084];
  item.HasCard = in[off::HasCard] != 0;
  item.PreviewTop = GetI32(in + off::PreviewTop);
  item.PreviewLeft = GetI32(in + off::PreviewLeft);
  GetArray(in + off::CropLeft, item.CropLeft);
  GetArray(in + off::CropTop, item.CropTop);
  GetArray(in + off::CropWidth, item.CropWidth);
  GetArray(in + off::CropHeight, item.CropHeight);
  GetArray(in + off::DragX, item.DragX);
  GetArray(in + off::DragY, item.DragY);
  GetArray(in + off::CropSet, item.CropSet);
  GetArray(in + off::Quantity, item.Quantity);
  GetArray(in + off::Quality, item.Quality);
}

}  // namespace brimvale
