/*
 * Checks that an EXIF block comes out of PNG, HEIF and JPEG input as the bare TIFF structure, and
 * that a block can be turned back into a JPEG segment. PNG images are put together chunk by chunk
 * here, while the TIFF and JPEG bytes come from the shared fixture. Results are compared as text
 * with the TIFF bytes that went in, so an identifier left in front would fail.
 */
#include "client/metadata/exif_block.h"

#include <gtest/gtest.h>

#include "client/metadata/exif.h"
#include "metadata/jpeg_fixture.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

// The length is given apart from the data so that a chunk can claim more bytes than it has; it is
// written high byte first, as PNG stores it.
Bytes Chunk(const char* type, const Bytes& data, std::uint32_t length) {
  Bytes b{static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  Append(b, Bytes(type, type + 4));
  Append(b, data);
  Append(b, {0, 0, 0, 0});  // the CRC is not checked
  return b;
}
Bytes Chunk(const char* type, const Bytes& data) {
  return Chunk(type, data, static_cast<std::uint32_t>(data.size()));
}

// No IEND is added, so each case decides whether and where the end chunk stands.
Bytes Png(const std::vector<Bytes>& chunks) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Append(b, Chunk("IHDR", Bytes(13, 1)));
  for (const Bytes& c : chunks) Append(b, c);
  return b;
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(ExifBlock, PngEXIfChunkWhereverItLiesBeforeTheEnd) {
  const Bytes tiff = Tiff({});
  const Bytes withId = Append2(Bytes{'E', 'x', 'i', 'f', 0, 0}, tiff);
  const Bytes idat = Chunk("IDAT", Bytes(100, 7));
  struct Case {
    const char* what;
    Bytes png;
    bool found;
  };
  // The fixture's TIFF is 64 bytes. The cut chunk claims 73 while only 68 follow, its four CRC
  // bytes included, so it runs past the end of the file either way.
  const Case cases[] = {
      {"before the pixels", Png({Chunk("eXIf", tiff), idat, Chunk("IEND", {})}), true},
      {"after the pixels", Png({idat, Chunk("eXIf", tiff), Chunk("IEND", {})}), true},
      {"with the identifier some writers add", Png({Chunk("eXIf", withId)}), true},
      {"after the end chunk", Png({idat, Chunk("IEND", {}), Chunk("eXIf", tiff)}), false},
      {"no TIFF structure", Png({Chunk("eXIf", Bytes(40, 'x'))}), false},
      {"cut short", Png({Chunk("eXIf", tiff, static_cast<std::uint32_t>(tiff.size() + 9))}), false},
      {"larger than an APP1 holds", Png({Chunk("eXIf", Append2(tiff, Bytes(65530, 0)))}), false},
      {"a length past 2^31 ends the walk",
       Png({Chunk("tEXt", {}, 0x80000000u), Chunk("eXIf", tiff)}), false},
      {"not a PNG", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, false},
  };
  for (const Case& c : cases) {
    MemoryByteSource source(c.png.data(), c.png.size());
    std::string block;
    EXPECT_EQ(ReadPngExifBlock(source, block), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(block, AsText(tiff)) << c.what;
    }
  }
}

TEST(ExifBlock, HeifItemJpegSegmentAndTheSegmentMadeOfIt) {
  const Bytes tiff = Tiff({.bigEndian = true});
  std::string block;
  // The item: a four-byte offset to the TIFF header, then the block (here behind "Exif\0\0").
  const Bytes item = Append2(Bytes{0, 0, 0, 6, 'E', 'x', 'i', 'f', 0, 0}, tiff);
  // The offset counts from behind its own four bytes: 6 skips the identifier and puts the TIFF
  // header at byte 10, while 0 puts it at byte 4.
  ASSERT_TRUE(ExifBlockOfHeifItem(AsText(item), block));
  EXPECT_EQ(block, AsText(tiff));
  ASSERT_TRUE(ExifBlockOfHeifItem(AsText(Append2(Bytes{0, 0, 0, 0}, tiff)), block));
  EXPECT_EQ(block, AsText(tiff));
  // Too short for the offset field, an offset of 256 into 64 bytes, and an offset that would wrap
  // round to 3 if 4 were added in 32 bits.
  for (const Bytes& bad :
       {Bytes{0, 0, 0}, Append2(Bytes{0, 0, 1, 0}, tiff), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1}})
    EXPECT_FALSE(ExifBlockOfHeifItem(AsText(bad), block));

  const Bytes jpeg = Jpeg({Jfif(), ExifApp1(tiff)});
  MemoryByteSource source(jpeg.data(), jpeg.size());
  ASSERT_TRUE(ReadJpegExifBlock(source, block));
  EXPECT_EQ(block, AsText(tiff));
  // The APP1 starts at 20 (SOI 2, JFIF 18) and its TIFF at 30, so ten bytes of the block are left.
  const Bytes cut(jpeg.begin(), jpeg.begin() + 40);
  MemoryByteSource cutSource(cut.data(), cut.size());
  EXPECT_FALSE(ReadJpegExifBlock(cutSource, block)) << "a segment cut short is no block";

  // The segment made of the block reads as the photo's.
  const std::string segment = ExifApp1Segment(AsText(tiff));
  const Bytes again =
      Append2(Append2(Bytes{0xFF, 0xD8}, Bytes(segment.begin(), segment.end())), Bytes{0xFF, 0xD9});
  MemoryByteSource againSource(again.data(), again.size());
  TExif exif;
  ASSERT_TRUE(exif.LoadExif(againSource));
  EXPECT_EQ(exif.DateTimeOriginal, "2008:07:15 14:03:22");
  // The explicit size keeps the zero bytes; without it the string would end after three
  // characters.
  const std::string header("II\x2A\0\x08\0\0\0", 8);
  // The largest block fills the 16-bit length: 2 length bytes, 6 of identifier and 65527 of block
  // make 65535, and the marker adds 2. One byte more gives an empty string.
  EXPECT_EQ(ExifApp1Segment(header + std::string(kMaxExifBlockBytes - 8, 0)).size(), 65535u + 2);
  EXPECT_EQ(ExifApp1Segment(header + std::string(kMaxExifBlockBytes - 7, 0)), "");
  EXPECT_EQ(ExifApp1Segment("not a TIFF structure"), "");
}

}  // namespace
}  // namespace brimvale
