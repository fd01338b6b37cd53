/*
 * Tests the walk over JPEG markers, both by itself and through the two readers that must agree
 * with it. Walk turns a whole pass into one line of text, so a table can state the segments handed
 * out and the way the pass ended. Further tests check a segment's offsets and bytes, whole and
 * cut, and then that the size probe and the EXIF reader treat standalone markers and fill bytes in
 * the same way.
 */
#include "client/metadata/jpeg_segments.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "client/metadata/exif.h"
#include "client/metadata/jpeg_size.h"
#include "metadata/jpeg_fixture.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

// The walk as text: each segment's code in hex, then how it ended.
std::string Walk(const Bytes& b) {
  MemoryByteSource source(b.data(), b.size());
  JpegSegmentReader reader(source);
  if (!reader.Start()) return "no SOI";
  std::string out;
  JpegSegment s;
  for (;;) {
    const JpegStep step = reader.Next(s);
    if (step != JpegStep::kSegment) {
      // Indexed by the step's numeric value, so the texts must keep the order of the JpegStep
      // enumerators; the first is empty because kSegment never gets here.
      const char* end[] = {"", "EOI", "cut", "broken"};
      return out + end[static_cast<int>(step)];
    }
    char code[8];
    // A "~" marks a segment whose payload runs past the end of the source; it is still handed out,
    // and the next step reports the cut.
    std::snprintf(code, sizeof code, "%02X%s ", s.marker, reader.Whole(s) ? "" : "~");
    out += code;
  }
}

TEST(JpegSegmentReader, OneWayThroughMarkers) {
  const Bytes soi{0xFF, 0xD8};
  struct Case {
    const char* what;
    Bytes bytes;
    const char* walk;
  };
  // "cut" means the bytes ran out where more were needed, as when no EOI follows the last segment;
  // "broken" means bytes are there but cannot be a marker or a length. A length counts its own two
  // bytes, so 2 is an empty segment and 1 is impossible.
  const Case cases[] = {
      {"segments up to EOI", Append2(Append2(soi, Segment(0xE0, {1, 2})), {0xFF, 0xD9}), "E0 EOI"},
      {"fill bytes before a code", Append2(Append2(soi, {0xFF, 0xFF}), Segment(0xFE, {})),
       "FE cut"},
      {"TEM and RST0..7 stand alone",
       Append2(Append2(soi, {0xFF, 0x01, 0xFF, 0xD0, 0xFF, 0xFF, 0xD7}), Segment(0xE1, {7})),
       "E1 cut"},
      {"a code after a standalone marker needs its 0xFF", Append2(soi, {0xFF, 0xD0, 0xC0, 0, 2}),
       "broken"},
      {"a second SOI", Append2(Append2(soi, Segment(0xE0, {})), soi), "E0 broken"},
      {"code 0 is no marker", Append2(soi, {0xFF, 0x00, 0, 2}), "broken"},
      {"length below 2", Append2(soi, {0xFF, 0xE1, 0, 1}), "broken"},
      {"bytes between segments", Append2(Append2(soi, Segment(0xE0, {})), {0x00, 0xFF, 0xD9}),
       "E0 broken"},
      {"cut inside the length", Append2(soi, {0xFF, 0xE1, 0}), "cut"},
      {"payload past the end", Append2(soi, {0xFF, 0xE2, 0x10, 0, 1, 2}), "E2~ cut"},
      {"start of scan is handed out; its data is no marker",
       Append2(Append2(soi, StartOfScan()), {0x12, 0xFF, 0xD9}), "DA broken"},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes), c.walk) << c.what;
  EXPECT_EQ(Walk({0xFF}), "no SOI");
  EXPECT_EQ(Walk({0x89, 'P', 'N', 'G'}), "no SOI");
}

TEST(JpegSegmentReader, SegmentPlaceAndBytes) {
  Bytes b{0xFF, 0xD8, 0xFF, 0xFF};
  Append(b, Segment(0xE1, {'a', 'b', 'c'}));
  MemoryByteSource source(b.data(), b.size());
  JpegSegmentReader reader(source);
  ASSERT_TRUE(reader.Start());
  JpegSegment s;
  ASSERT_EQ(reader.Next(s), JpegStep::kSegment);
  // Offsets 0 and 1 are SOI, 2 and 3 fill bytes, 4 and 5 the marker, 6 and 7 the length. The
  // payload is at 8 to 10, which leaves the reader at 11, the end.
  EXPECT_EQ(s.at, 4u) << "the 0xFF right before the code";
  EXPECT_EQ(s.payloadAt, 8u);
  EXPECT_EQ(s.payloadSize, 3u);
  EXPECT_EQ(reader.Position(), b.size());
  EXPECT_EQ(reader.Payload(s), "abc");
  // The literal is split because "abc" would be read as more hex digits of \x05, and sized because
  // it holds a zero byte.
  EXPECT_EQ(reader.Bytes(s), std::string("\xFF\xE1\x00\x05"
                                         "abc",
                                         7));
  b.pop_back();  // cut: the payload is no longer whole
  MemoryByteSource cut(b.data(), b.size());
  JpegSegmentReader again(cut);
  ASSERT_TRUE(again.Start());
  ASSERT_EQ(again.Next(s), JpegStep::kSegment);
  EXPECT_FALSE(again.Whole(s));
  // Payload gives what is there of a cut segment, while Bytes gives the whole segment or nothing.
  EXPECT_EQ(again.Payload(s), "ab");
  EXPECT_EQ(again.Bytes(s), "");
}

// The size probe and the EXIF reader read standalone markers and fill bytes as the walk does.
TEST(JpegSegmentReader, SizeAndExifReadersTakeStandaloneMarkersAlike) {
  const Bytes standalone{0xFF, 0x01, 0xFF, 0xFF, 0xD3};
  const Bytes photo =
      Jpeg({standalone, Jfif(), standalone, ExifApp1(Tiff({})), standalone}, 0xC0, 640, 480);
  MemoryByteSource source(photo.data(), photo.size());
  std::uint16_t w = 0, h = 0;
  ProbeJpegSize(source, w, h);
  EXPECT_EQ(ResolutionText(w, h), "640x480");
  TExif exif;
  ASSERT_TRUE(exif.LoadExif(source));
  EXPECT_EQ(exif.DateTimeOriginal, "2008:07:15 14:03:22");

  // A frame header's code without its 0xFF after a standalone marker is no frame header.
  Bytes loose{0xFF, 0xD8, 0xFF, 0xD0};
  const Bytes frame = FrameHeader(0xC0, 9, 9);
  Append(loose, Bytes(frame.begin() + 1, frame.end()));
  MemoryByteSource looseSource(loose.data(), loose.size());
  // Reset, because the probe leaves its outputs alone when it finds no frame header and 640x480
  // would still stand here.
  w = h = 0;
  ProbeJpegSize(looseSource, w, h);
  EXPECT_EQ(ResolutionText(w, h), "0x0");
}

}  // namespace
}  // namespace brimvale
