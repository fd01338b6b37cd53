#include "client/metadata/exif.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "metadata/jpeg_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

struct Result {
  bool ok;
  TExif exif;
  std::string error;
};

Result Load(const Bytes& b) {
  Result r;
  MemoryByteSource src(b.data(), b.size());
  r.ok = r.exif.LoadExif(src, &r.error);
  return r;
}

TEST(LoadExif, FindsTheDateWhereverTheExifSegmentLies) {
  const std::string date = "2008:07:15 14:03:22";
  Bytes xmp =
      Segment(0xE1, Append2(Bytes{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0}, Bytes(40, 'x')));
  Bytes icc =
      Segment(0xE2, Bytes(1975, 0x11));  // odd length: the APP1 after it lies at an odd offset
  struct Case {
    const char* what;
    Bytes bytes;
    bool bigEndian;
  };
  const Case cases[] = {
      {"right after SOI, II", Jpeg({ExifApp1(Tiff({}))}), false},
      {"right after SOI, MM", Jpeg({ExifApp1(Tiff({.bigEndian = true}))}), true},
      {"after a 16-byte JFIF APP0", Jpeg({Jfif(), ExifApp1(Tiff({}))}), false},
      {"after a long APP2 at an odd offset",
       Jpeg({Jfif(), icc, ExifApp1(Tiff({.bigEndian = true}))}), true},
      {"after an XMP APP1", Jpeg({Jfif(), xmp, ExifApp1(Tiff({}))}), false},
      {"before the JFIF APP0", Jpeg({ExifApp1(Tiff({})), Jfif()}), false},
      {"after fill bytes and a COM",
       Jpeg({Bytes{0xFF}, Segment(0xFE, {'h', 'i'}), ExifApp1(Tiff({}))}), false},
      {"first directory at offset 64", Jpeg({ExifApp1(Tiff({.ifd0Offset = 64}))}), false},
      {"count 20 with its zero byte", Jpeg({ExifApp1(Tiff({.count = 20}))}), false},
  };
  for (const Case& c : cases) {
    Result r = Load(c.bytes);
    EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_TRUE(r.exif.HasExif) << c.what;
    EXPECT_EQ(r.exif.BigEndian, c.bigEndian) << c.what;
    EXPECT_GT(r.exif.ExifIfdOffset, 0) << c.what;
    EXPECT_EQ(r.exif.DateTimeOriginal, date) << c.what;
  }
}

TEST(LoadExif, AbsentOrOddValues) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool hasExif;
    std::string date;
  };
  const Case cases[] = {
      {"not a jpeg", Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0}, false, ""},
      {"one byte", Bytes{0xFF}, false, ""},
      {"no APP1", Jpeg({Jfif()}), false, ""},
      {"only XMP", Jpeg({Segment(0xE1, {'h', 't', 't', 'p', 0})}), false, ""},
      {"APP1 after the start of scan is not looked for",
       Append2(Append2(Bytes{0xFF, 0xD8}, StartOfScan()), ExifApp1(Tiff({}))), false, ""},
      {"no Exif pointer", Jpeg({ExifApp1(Tiff({.exifPointer = false}))}), true, ""},
      {"no DateTimeOriginal", Jpeg({ExifApp1(Tiff({.date = ""}))}), true, ""},
      {"trailing blanks cut", Jpeg({ExifApp1(Tiff({.date = "2001:02:03 04:05:06  "}))}), true,
       "2001:02:03 04:05:06"},
      {"count shorter than the text", Jpeg({ExifApp1(Tiff({.count = 11}))}), true, "2008:07:15"},
      {"count past the end of the file still stops at the zero byte",
       Jpeg({ExifApp1(Tiff({.count = 0x7FFFFFFF}))}), true, "2008:07:15 14:03:22"},
  };
  for (const Case& c : cases) {
    Result r = Load(c.bytes);
    EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.exif.HasExif, c.hasExif) << c.what;
    EXPECT_EQ(r.exif.DateTimeOriginal, c.date) << c.what;
  }
}

TEST(LoadExif, ATextThatRunsPastTheEndOfTheFileReadsAsEmpty) {
  const std::string date = "2008:07:15 14:03:22";
  // The file ends right after the text's last character, before its zero byte; the count
  // asks for more.
  Bytes full = Jpeg({ExifApp1(Tiff({.count = 0x7FFFFFFF}))});
  auto at = std::search(full.begin(), full.end(), date.begin(), date.end());
  ASSERT_NE(at, full.end());
  Bytes cut(full.begin(), at + static_cast<std::ptrdiff_t>(date.size()));
  // The text's offset lies past the end of the file.
  Bytes farOffset = Tiff({});
  const std::size_t offsetField = 8 + 2 + 12 + 4 + 2 + 8;  // the DateTimeOriginal value field
  farOffset[offsetField + 2] = 0x7F;
  for (const Bytes& b : {cut, Jpeg({ExifApp1(farOffset)})}) {
    Result r = Load(b);
    EXPECT_TRUE(r.ok) << "the reading goes on: " << r.error;
    EXPECT_TRUE(r.exif.HasExif);
    EXPECT_GT(r.exif.ExifIfdOffset, 0);
    EXPECT_EQ(r.exif.DateTimeOriginal, "");
  }
}

TEST(LoadExif, ShortTextInTheValueField) {
  // count <= 4: the text is the value field itself.
  Bytes tiff = Tiff({});
  // Rewrite the DateTimeOriginal entry: count 4, value "ab c".
  std::size_t entry = 8 + 2 + 12 + 4 + 2;  // IFD0, its entry and link, then the Exif IFD count
  tiff[entry + 4] = 4;
  tiff[entry + 8] = 'a';
  tiff[entry + 9] = ' ';
  tiff[entry + 10] = 'c';
  tiff[entry + 11] = 'd';
  Result r = Load(Jpeg({ExifApp1(tiff)}));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.exif.DateTimeOriginal, "a c");  // count - 1 bytes
}

TEST(LoadExif, StructurePastTheEndIsAnError) {
  Bytes full = Jpeg({ExifApp1(Tiff({}))});
  // Cut inside the TIFF header, the first directory and the Exif directory.
  for (std::size_t cut : {std::size_t{15}, std::size_t{20}, std::size_t{30}, std::size_t{45}}) {
    Bytes b(full.begin(), full.begin() + cut);
    Result r = Load(b);
    EXPECT_FALSE(r.ok) << "cut at " << cut;
    EXPECT_TRUE(r.exif.HasExif);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(LoadExif, AnApp1CutBeforeTheTiffHeaderIsAnError) {
  // SOI, then FF E1, its length, "Exif" and two zero bytes; the TIFF header starts at 12.
  Bytes full = Jpeg({Jfif(), ExifApp1(Tiff({}))});
  const std::size_t app1 = 2 + Jfif().size();
  for (std::size_t cut = app1 + 2; cut < app1 + 9; ++cut) {  // 9 on: StructurePastTheEnd...
    Result r = Load(Bytes(full.begin(), full.begin() + cut));
    EXPECT_FALSE(r.ok) << "cut " << cut - app1 << " bytes into the APP1 segment";
    EXPECT_NE(r.error.find("APP1"), std::string::npos) << r.error;
    EXPECT_TRUE(r.exif.DateTimeOriginal.empty());
  }
  // A cut inside another segment, or inside an APP1 that is not EXIF, is no EXIF at all.
  Bytes xmp = Jpeg({Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0})});
  for (const Bytes& b :
       {Bytes(full.begin(), full.begin() + 10), Bytes(xmp.begin(), xmp.begin() + 9)}) {
    Result r = Load(b);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.exif.HasExif);
  }
}

TEST(LoadExif, FirstDirectoryCountZeroIsReadAsEntriesUpToATagZero) {
  Bytes tiff = Tiff({});
  tiff[8] = tiff[9] = 0;
  Result r = Load(Jpeg({ExifApp1(tiff)}));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.exif.DateTimeOriginal, "2008:07:15 14:03:22");
}

// Counts the bytes a reader takes from the source.
class CountingSource : public MemoryByteSource {
 public:
  using MemoryByteSource::MemoryByteSource;
  std::uint64_t taken = 0;
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
    const std::size_t got = MemoryByteSource::ReadAt(offset, out, n);
    taken += got;
    return got;
  }
};

// A text tag whose count claims gigabytes is read only as far as a date could need.
TEST(LoadExif, AHugeTextCountIsReadOnlyAsFarAsADateNeeds) {
  const std::string longText(256 << 10, '7');
  for (const std::uint32_t count : {0xFFFFFFFFu, static_cast<std::uint32_t>(longText.size() + 1)}) {
    const Bytes b = Jpeg({ExifApp1(Tiff({.date = longText, .count = count}))});
    CountingSource src(b.data(), b.size());
    TExif exif;
    std::string error;
    EXPECT_TRUE(exif.LoadExif(src, &error)) << error;
    EXPECT_LE(exif.DateTimeOriginal.size(), 256u);
    EXPECT_EQ(exif.DateTimeOriginal.substr(0, 10), "7777777777");
    EXPECT_LT(src.taken, 64u * 1024) << "count " << count;
  }
}

TEST(LoadExif, MissingFileLeavesTheRecordAndUnreadableFileIsAnError) {
  TempDir dir;
  TExif exif;
  exif.DateTimeOriginal = "kept";
  std::string error;
  EXPECT_TRUE(exif.LoadExif((dir / "missing.jpg").string(), &error));
  EXPECT_EQ(exif.DateTimeOriginal, "kept");
  EXPECT_FALSE(exif.LoadExif(dir.path().string(), &error)) << "a folder";
  EXPECT_FALSE(error.empty());

  Bytes b = Jpeg({Jfif(), ExifApp1(Tiff({.bigEndian = true}))});
  WriteFileBytes(dir / "a.jpg", std::vector<unsigned char>(b.begin(), b.end()));
  EXPECT_TRUE(exif.LoadExif((dir / "a.jpg").string(), &error)) << error;
  EXPECT_EQ(exif.DateTimeOriginal, "2008:07:15 14:03:22");
  EXPECT_TRUE(exif.BigEndian);
}

}  // namespace
}  // namespace brimvale
