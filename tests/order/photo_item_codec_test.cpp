/*
 * Checks the 1526-byte record of a photo in both directions against an image written by hand. Fill
 * sets a PhotoItem and ImageOf writes the same values at fixed offsets, so a change to one needs
 * the same change in the other. The encoder must match the image byte for byte, and the decoder
 * must turn it back into the filled fields. Two further tests cover a thumbnail state that is not
 * stored as it stands and text too long for its field.
 */
#include "client/order/photo_item_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace brimvale {
namespace {

// The byte image is built here field by field at literal offsets, independently of the codec.
struct Image {
  // Bytes no helper writes stay 0, which is what the encoder must produce for text tails, reserved
  // bytes and stream references.
  std::vector<std::uint8_t> b = std::vector<std::uint8_t>(1526, 0);
  void u8(std::size_t at, std::uint8_t v) { b.at(at) = v; }
  // Lowest byte first: 3008 is 0x0BC0 and becomes C0 0B 00 00. The cast to unsigned keeps the
  // shifts well defined for negatives, and -1 becomes four FF bytes.
  void i32(std::size_t at, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(u >> (8 * i));
  }
  void i64(std::size_t at, std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) b.at(at + i) = static_cast<std::uint8_t>(u >> (8 * i));
  }
  // One length byte, then the text with no terminator. The length must stay within 255, as the
  // cast would wrap a larger one.
  void str(std::size_t at, const std::string& s) {
    b.at(at) = static_cast<std::uint8_t>(s.size());
    std::memcpy(&b.at(at + 1), s.data(), s.size());
  }
  // Twelve 4-byte values take 48 bytes, so an array at 1094 is followed by the next at 1142.
  // Rising values reveal slots stored in the wrong order.
  void array(std::size_t at, std::int32_t first) {
    for (int i = 0; i < 12; ++i) i32(at + 4 * i, first + i);
  }
};

void Fill(PhotoItem& p) {
  p.CardIndex = -1;
  p.FileName = "a.jpg";
  p.FolderPath = "/home/u/사진/";
  p.FullPath = "/home/u/사진/a.jpg";
  p.ResolutionText = "3008x2000";
  p.CardDeleteX = 0x11223344;
  p.FileSize = 0x0102030405060708LL;
  p.FileTime = static_cast<std::int32_t>(0x5A3C6B21);
  p.Width = 3008;
  p.Height = 2000;
  p.ScalePercent = 3.3244680851063828;
  // The bytes of the stream are not part of the record; the image keeps 0 in its place.
  p.ThumbStream = {1, 2, 3};
  p.ThumbBytes = -2;
  p.PaperType = 3;
  p.Revise = true;
  p.DateStamp = true;
  p.Reserved1082 = 0;
  p.ThumbReady.store(1);
  p.Reserved1084 = 0;
  p.HasCard = true;
  p.PreviewTop = -7;
  p.PreviewLeft = 65536;
  // Each array gets a different start, so two arrays swapped in the codec differ in every slot.
  auto seq = [](SizeArray& a, std::int32_t first) {
    for (int i = 0; i < 12; ++i) a[i] = first + i;
  };
  seq(p.CropLeft, 100);
  seq(p.CropTop, 200);
  seq(p.CropWidth, 300);
  seq(p.CropHeight, 400);
  seq(p.DragX, -500);
  seq(p.DragY, 600);
  seq(p.CropSet, 0);
  seq(p.Quantity, 1);
  seq(p.Quality, -1);
}

Image ImageOf() {
  Image m;
  m.i32(0, -1);
  m.str(4, "a.jpg");
  m.str(260, "/home/u/사진/");
  m.str(516, "/home/u/사진/a.jpg");
  m.str(772, "3008x2000");
  m.i32(1028, 0x11223344);
  m.i64(1032, 0x0102030405060708LL);
  m.i32(1040, 0x5A3C6B21);
  m.i32(1044, 3008);
  m.i32(1048, 2000);
  double scale = 3.3244680851063828;
  std::uint64_t bits;
  // Copies the bit pattern of the double, so the comparison is exact and involves no rounding.
  std::memcpy(&bits, &scale, 8);
  m.i64(1052, static_cast<std::int64_t>(bits));
  // 1060 and 1064: stream references, stored as 0
  m.i64(1068, -2);
  m.i32(1076, 3);
  m.u8(1080, 1);
  m.u8(1081, 1);
  m.u8(1083, 1);
  m.u8(1085, 1);
  m.i32(1086, -7);
  m.i32(1090, 65536);
  m.array(1094, 100);
  m.array(1142, 200);
  m.array(1190, 300);
  m.array(1238, 400);
  m.array(1286, -500);
  m.array(1334, 600);
  m.array(1382, 0);
  m.array(1430, 1);
  m.array(1478, -1);
  return m;
}

TEST(PhotoItemCodec, EveryFieldAtItsOffset) {
  PhotoItem p;
  Fill(p);
  // The filler is not 0, so a zero byte the encoder forgot to write shows up as EE.
  std::vector<std::uint8_t> out(kPhotoItemBytes, 0xEE);
  EncodePhotoItem(p, out.data());
  Image want = ImageOf();
  for (std::size_t i = 0; i < kPhotoItemBytes; ++i) ASSERT_EQ(out[i], want.b[i]) << "byte " << i;
}

TEST(PhotoItemCodec, DecodesTheHandBuiltImage) {
  PhotoItem p;
  // The temporary image lives until the end of this statement, so the pointer is valid throughout
  // the decoding.
  DecodePhotoItem(ImageOf().b.data(), p);
  PhotoItem want;
  Fill(want);
  EXPECT_EQ(p.CardIndex, want.CardIndex);
  EXPECT_EQ(p.FileName, want.FileName);
  EXPECT_EQ(p.FolderPath, want.FolderPath);
  EXPECT_EQ(p.FullPath, want.FullPath);
  EXPECT_EQ(p.ResolutionText, want.ResolutionText);
  EXPECT_EQ(p.CardDeleteX, want.CardDeleteX);
  EXPECT_EQ(p.FileSize, want.FileSize);
  EXPECT_EQ(p.FileTime, want.FileTime);
  EXPECT_EQ(p.Width, want.Width);
  EXPECT_EQ(p.Height, want.Height);
  EXPECT_EQ(p.ScalePercent, want.ScalePercent);
  EXPECT_EQ(p.ThumbBytes, want.ThumbBytes);
  EXPECT_EQ(p.PaperType, want.PaperType);
  EXPECT_EQ(p.Revise, want.Revise);
  EXPECT_EQ(p.DateStamp, want.DateStamp);
  EXPECT_EQ(p.ThumbReady.load(), 1);
  EXPECT_EQ(p.HasCard, want.HasCard);
  EXPECT_EQ(p.PreviewTop, want.PreviewTop);
  EXPECT_EQ(p.PreviewLeft, want.PreviewLeft);
  EXPECT_EQ(p.CropLeft, want.CropLeft);
  EXPECT_EQ(p.CropTop, want.CropTop);
  EXPECT_EQ(p.CropWidth, want.CropWidth);
  EXPECT_EQ(p.CropHeight, want.CropHeight);
  EXPECT_EQ(p.DragX, want.DragX);
  EXPECT_EQ(p.DragY, want.DragY);
  EXPECT_EQ(p.CropSet, want.CropSet);
  EXPECT_EQ(p.Quantity, want.Quantity);
  EXPECT_EQ(p.Quality, want.Quality);
}

TEST(PhotoItemCodec, AThumbnailBeingMadeIsStoredAsNotReady) {
  PhotoItem p;
  // State 1 is stored as 1 in the image above, but 2 must come out as 0.
  p.ThumbReady.store(2);
  std::vector<std::uint8_t> out(kPhotoItemBytes);
  EncodePhotoItem(p, out.data());
  EXPECT_EQ(out[1083], 0);
}

TEST(PhotoItemCodec, LongTextIsCutTo255BytesAndFullLengthByteReads) {
  PhotoItem p;
  p.FullPath = std::string(300, 'p');
  std::vector<std::uint8_t> out(kPhotoItemBytes);
  EncodePhotoItem(p, out.data());
  EXPECT_EQ(out[516], 255);
  EXPECT_EQ(out[516 + 255], 'p');
  // The text field spans 516 to 771. The resolution text is empty, so a cut one byte too late
  // would leave a 'p' here.
  EXPECT_EQ(out[772], 0) << "the next field starts right after";
  PhotoItem back;
  DecodePhotoItem(out.data(), back);
  EXPECT_EQ(back.FullPath, std::string(255, 'p'));
}

}  // namespace
}  // namespace brimvale
