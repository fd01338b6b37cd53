/*
 * Tests how the picture size is found by walking a JPEG's markers to its frame header. Most cases
 * go through Probe, which runs on bytes in memory and gives the size as text; the last test uses
 * files on disk, where failure to open must be reported. Input without a usable frame header
 * leaves the caller's width and height as they were.
 */
#include "client/metadata/jpeg_size.h"

#include <gtest/gtest.h>

#include "metadata/jpeg_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

std::string Probe(const Bytes& b) {
  MemoryByteSource src(b.data(), b.size());
  // Starting from zero makes "0x0" mean that no frame header was found, since the probe then
  // writes nothing.
  std::uint16_t w = 0, h = 0;
  ProbeJpegSize(src, w, h);
  return ResolutionText(w, h);
}

TEST(ProbeJpegSize, FrameHeadersAndMarkerWalk) {
  // The small 160x120 frame header lies inside the APP1 payload, ahead of the real one; a plain
  // search for FF C0 would find it first.
  Bytes thumbnailInside = ExifApp1(Append2(Tiff({}), FrameHeader(0xC0, 160, 120)));
  struct Case {
    const char* what;
    Bytes bytes;
    const char* want;
  };
  // In the cases with segment length 0 or 1 a valid 1x1 frame header follows, so "0x0" shows that
  // the walk stops at the bad length instead of going on. C4 and CC lie in the same code range as
  // the frame headers but must be passed over as ordinary segments.
  const Case cases[] = {
      {"baseline", Jpeg({Jfif()}), "24x16"},
      {"extended sequential", Jpeg({}, 0xC1, 640, 480), "640x480"},
      {"progressive", Jpeg({Jfif()}, 0xC2, 200, 133), "200x133"},
      {"lossless", Jpeg({}, 0xC3, 5, 6), "5x6"},
      {"arithmetic progressive", Jpeg({}, 0xCA, 7, 8), "7x8"},
      {"largest", Jpeg({}, 0xC0, 65535, 65535), "65535x65535"},
      {"exif thumbnail frame header is skipped with its segment",
       Jpeg({Jfif(), thumbnailInside}, 0xC0, 3008, 2000), "3008x2000"},
      {"restart marker without a segment", Jpeg({Bytes{0xFF, 0xD0}}), "24x16"},
      {"fill bytes", Jpeg({Bytes{0xFF, 0xFF, 0xFF}}), "24x16"},
      {"not a jpeg", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "0x0"},
      {"one byte", Bytes{0xFF}, "0x0"},
      {"empty", Bytes{}, "0x0"},
      {"only SOI", Bytes{0xFF, 0xD8}, "0x0"},
      {"cut inside the frame header", Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0}, "0x0"},
      {"segment length 0", Append2(Bytes{0xFF, 0xD8, 0xFF, 0xFE, 0, 0}, FrameHeader(0xC0, 1, 1)),
       "0x0"},
      {"segment length 1", Append2(Bytes{0xFF, 0xD8, 0xFF, 0xFE, 0, 1}, FrameHeader(0xC0, 1, 1)),
       "0x0"},
      {"segment running past the end", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xF0, 1, 2}, "0x0"},
      {"DHT and DAC are not frame headers",
       Append2(Append2(Bytes{0xFF, 0xD8}, Segment(0xC4, {0, 1, 2})),
               Append2(Segment(0xCC, {1, 2}), FrameHeader(0xC0, 9, 8))),
       "9x8"},
  };
  for (const Case& c : cases) EXPECT_EQ(Probe(c.bytes), c.want) << c.what;
}

TEST(ProbeJpegSize, OutputsKeepTheCallersValuesWithoutAFrameHeader) {
  Bytes png{0x89, 'P', 'N', 'G'};
  MemoryByteSource src(png.data(), png.size());
  // Values other than zero, and unlike each other, show that the outputs are neither cleared nor
  // swapped.
  std::uint16_t w = 7, h = 9;
  ProbeJpegSize(src, w, h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 9);
}

TEST(ProbeJpegSize, FileThatCannotBeOpenedIsReported) {
  TempDir dir;
  std::uint16_t w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(ProbeJpegSize((dir / "missing.jpg").string(), w, h, &error));
  // The message must name the file, so that the caller can tell which one failed.
  EXPECT_NE(error.find("missing.jpg"), std::string::npos);
  EXPECT_FALSE(ProbeJpegSize(dir.path().string(), w, h, &error)) << "a folder";
  auto file = dir / "a.jpg";
  Bytes b = Jpeg({Jfif()}, 0xC2, 640, 427);
  WriteFileBytes(file, std::vector<unsigned char>(b.begin(), b.end()));
  ASSERT_TRUE(ProbeJpegSize(file.string(), w, h, &error)) << error;
  EXPECT_EQ(ResolutionText(w, h), "640x427");
}

}  // namespace
}  // namespace brimvale
