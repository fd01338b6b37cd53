// The Orientation tag: reading it, the geometry of the eight values, and the EXIF block of a
// picture saved upright.
#include "client/metadata/orientation.h"

#include <gtest/gtest.h>

#include <functional>

#include "client/metadata/exif.h"
#include "client/metadata/exif_upright.h"
#include "metadata/jpeg_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace brimvale::testing;

// A TIFF structure of freely chosen IFD0 entries (tag, type, count, value bytes), an Exif IFD
// with a date and the pixel size, and optionally an IFD1 with a JPEG thumbnail.
struct RawEntry {
  std::uint16_t tag, type;
  std::uint32_t count;
  Bytes value;  // four bytes, in the structure's byte order
};

class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian) : be_(bigEndian) {}
  Bytes U16(std::uint32_t v) const {
    return be_ ? Bytes{std::uint8_t(v >> 8), std::uint8_t(v)}
               : Bytes{std::uint8_t(v), std::uint8_t(v >> 8)};
  }
  Bytes U32(std::uint32_t v) const {
    return be_ ? Append2(U16(v >> 16), U16(v & 0xFFFF)) : Append2(U16(v & 0xFFFF), U16(v >> 16));
  }
  Bytes Short(std::uint16_t v) const { return Append2(U16(v), Bytes{0, 0}); }

  // IFD0 at 8: the given entries, then the Exif pointer; the Exif IFD (date, 0xA002/0xA003 as
  // SHORTs of 640 x 480); IFD1 with a 40-byte "thumbnail" when withThumbnail.
  Bytes Build(std::vector<RawEntry> ifd0, bool withThumbnail) const {
    const std::uint32_t ifd0At = 8;
    const std::uint32_t n0 = static_cast<std::uint32_t>(ifd0.size()) + 1;
    const std::uint32_t exifAt = ifd0At + 2 + 12 * n0 + 4;
    const std::uint32_t dateAt = exifAt + 2 + 12 * 3 + 4;
    const std::uint32_t ifd1At = dateAt + 20;
    const std::uint32_t thumbAt = ifd1At + 2 + 12 * 2 + 4;
    Bytes t = be_ ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    Append(t, U16(42));
    Append(t, U32(ifd0At));
    Append(t, U16(n0));
    ifd0.push_back({0x8769, 4, 1, U32(exifAt)});
    for (const RawEntry& e : ifd0) {
      Append(t, U16(e.tag));
      Append(t, U16(e.type));
      Append(t, U32(e.count));
      Append(t, e.value);
    }
    Append(t, U32(withThumbnail ? ifd1At : 0));
    Append(t, U16(3));
    for (auto [tag, type, count, value] :
         {std::tuple{0x9003, 2, 20u, U32(dateAt)}, std::tuple{0xA002, 3, 1u, Short(640)},
          std::tuple{0xA003, 3, 1u, Short(480)}}) {
      Append(t, U16(tag));
      Append(t, U16(type));
      Append(t, U32(count));
      Append(t, value);
    }
    Append(t, U32(0));
    for (char c : std::string("2015:02:09 22:47:44")) t.push_back(static_cast<std::uint8_t>(c));
    t.push_back(0);
    Append(t, U16(2));
    Append(t, Append2(Append2(U16(0x0201), U16(4)), Append2(U32(1), U32(thumbAt))));
    Append(t, Append2(Append2(U16(0x0202), U16(4)), Append2(U32(1), U32(40))));
    Append(t, U32(0));
    for (int i = 0; i < 40; ++i) t.push_back(0xD8);  // stands for the old thumbnail's bytes
    return t;
  }

 private:
  bool be_;
};

int OrientationOf(const Bytes& jpeg) {
  MemoryByteSource src(jpeg.data(), jpeg.size());
  TExif exif;
  EXPECT_TRUE(exif.LoadExif(src));
  EXPECT_EQ(ReadPhotoOrientation(src), exif.Orientation);
  return exif.Orientation;
}

TEST(ExifOrientation, ReadFromTheFirstDirectoryInBothByteOrders) {
  for (bool be : {false, true}) {
    const TiffBuilder b(be);
    for (int o = 1; o <= 8; ++o)
      EXPECT_EQ(
          OrientationOf(Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(o)}}, false)), Jfif()})), o)
          << (be ? "MM " : "II ") << o;
    // Written loosely as one LONG.
    EXPECT_EQ(OrientationOf(Jpeg({ExifApp1(b.Build({{0x0112, 4, 1, b.U32(6)}}, false))})), 6);
  }
}

TEST(ExifOrientation, AbsentOrBrokenCountsAsOne) {
  const TiffBuilder b(false);
  struct Case {
    const char* what;
    Bytes jpeg;
    int want;
  } cases[] = {
      {"no EXIF", Jpeg({Jfif()}), 1},
      {"no Orientation entry", Jpeg({ExifApp1(b.Build({}, false))}), 1},
      {"value 0", Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(0)}}, false))}), 1},
      {"value 9", Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(9)}}, false))}), 1},
      {"value 0x0106", Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(0x106)}}, false))}), 1},
      {"ASCII", Jpeg({ExifApp1(b.Build({{0x0112, 2, 2, Bytes{'6', 0, 0, 0}}}, false))}), 1},
      {"count 0", Jpeg({ExifApp1(b.Build({{0x0112, 3, 0, b.Short(6)}}, false))}), 1},
      {"a second entry does not overrule the first",
       Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(3)}, {0x0112, 3, 1, b.Short(8)}}, false))}),
       3},
      {"a broken first entry leaves it at 1",
       Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(77)}, {0x0112, 3, 1, b.Short(8)}}, false))}),
       1},
      {"mirrored", Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(2)}}, false))}), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(OrientationOf(c.jpeg), c.want) << c.what;

  // A directory cut short after the Orientation entry still tells it; a file that is missing
  // or unreadable counts as 1.
  Bytes full = Jpeg({ExifApp1(b.Build({{0x0112, 3, 1, b.Short(6)}}, false))});
  Bytes cut(full.begin(), full.begin() + 2 + 4 + 6 + 8 + 2 + 12 + 4);
  MemoryByteSource src(cut.data(), cut.size());
  EXPECT_EQ(ReadPhotoOrientation(src), 6);
  TempDir dir;
  EXPECT_EQ(ReadPhotoOrientation((dir / "missing.jpg").string()), 1);
  EXPECT_EQ(ReadPhotoOrientation(dir.path().string()), 1);
}

TEST(OrientationGeometry, PointsAndRectanglesMapBothWays) {
  const GridSize stored{5, 3};
  for (int o = 1; o <= 8; ++o) {
    const GridSize shown = ShownSize(5, 3, o);
    EXPECT_EQ(StoredSize(shown.width, shown.height, o), stored);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const GridPoint s = StoredToShown({x, y}, stored, o);
        ASSERT_TRUE(s.x >= 0 && s.x < shown.width && s.y >= 0 && s.y < shown.height) << o;
        EXPECT_EQ(ShownToStored(s, stored, o), (GridPoint{x, y})) << o;
      }
    // A rectangle of shown pixels lands on exactly the stored pixels its points map to.
    const GridRect shownRect{1, 0, 2, shown.height - 1};
    const GridRect r = ShownRectToStored(shownRect, shown, o);
    EXPECT_EQ(StoredRectToShown(r, stored, o), shownRect) << o;
    for (int v = shownRect.top; v < shownRect.top + shownRect.height; ++v)
      for (int u = shownRect.left; u < shownRect.left + shownRect.width; ++u) {
        const GridPoint p = ShownToStored({u, v}, stored, o);
        EXPECT_TRUE(p.x >= r.left && p.x < r.left + r.width && p.y >= r.top &&
                    p.y < r.top + r.height)
            << "orientation " << o;
      }
    EXPECT_EQ(r.width * r.height, shownRect.width * shownRect.height);
  }
  EXPECT_EQ(NormalOrientation(0), 1);
  EXPECT_EQ(NormalOrientation(9), 1);
  EXPECT_EQ(NormalOrientation(-6), 1);
  EXPECT_EQ(NormalOrientation(7), 7);
}

// Round trips cannot tell a quarter turn from its opposite: pin where the stored top-left
// corner and a stored 2 x 1 strip beside it are shown, for a 5 x 3 stored grid.
TEST(OrientationGeometry, EachOrientationTurnsTheRightWay) {
  const GridSize stored{5, 3};
  const struct {
    int orientation;
    GridPoint corner;
    GridRect strip;
  } cases[] = {
      {1, {0, 0}, {0, 0, 2, 1}}, {2, {4, 0}, {3, 0, 2, 1}}, {3, {4, 2}, {3, 2, 2, 1}},
      {4, {0, 2}, {0, 2, 2, 1}}, {5, {0, 0}, {0, 0, 1, 2}}, {6, {2, 0}, {2, 0, 1, 2}},
      {7, {2, 4}, {2, 3, 1, 2}}, {8, {0, 4}, {0, 3, 1, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoredToShown({0, 0}, stored, c.orientation), c.corner) << c.orientation;
    EXPECT_EQ(StoredRectToShown({0, 0, 2, 1}, stored, c.orientation), c.strip) << c.orientation;
    const int back = InverseOrientation(c.orientation);
    EXPECT_EQ(InverseOrientation(back), c.orientation);
  }
  EXPECT_EQ(InverseOrientation(6), 8);
  EXPECT_EQ(InverseOrientation(0), 1) << "an odd value counts as upright";
}

std::string SegmentOf(const Bytes& tiff) {
  const Bytes seg = ExifApp1(tiff);
  return std::string(seg.begin(), seg.end());
}

TEST(UprightExif, OrientationOneNewSizeNoThumbnailTheRestKept) {
  for (bool be : {false, true}) {
    const TiffBuilder b(be);
    const Bytes tiff =
        b.Build({{0x0112, 3, 1, b.Short(6)}, {0x0110, 2, 4, Bytes{'S', 'X', '6', 0}}}, true);
    const std::string before = SegmentOf(tiff);
    const std::string after = UprightExifSegment(before, 1536, 70000);
    ASSERT_EQ(after.size(), before.size()) << "offsets inside the block stay";
    const Bytes jpeg = Jpeg({Bytes(after.begin(), after.end())});
    MemoryByteSource src(jpeg.data(), jpeg.size());
    TExif exif;
    ASSERT_TRUE(exif.LoadExif(src));
    EXPECT_EQ(exif.Orientation, 1);
    EXPECT_EQ(exif.DateTimeOriginal, "2015:02:09 22:47:44");
    EXPECT_NE(after.find("SX6"), std::string::npos) << "the camera stays";
    EXPECT_EQ(after.find(std::string(40, '\xD8')), std::string::npos) << "no stale thumbnail";
    // The pixel size: a SHORT that fits, a LONG where it does not.
    const std::size_t exifAt = 10 + 8 + 2 + 12 * 3 + 4;
    const Bytes a(after.begin() + exifAt, after.begin() + exifAt + 2 + 36);
    EXPECT_EQ(Bytes(a.begin() + 14, a.begin() + 26),
              Append2(Append2(b.U16(0xA002), b.U16(3)), Append2(b.U32(1), b.Short(1536))));
    EXPECT_EQ(Bytes(a.begin() + 26, a.begin() + 38),
              Append2(Append2(b.U16(0xA003), b.U16(4)), Append2(b.U32(1), b.U32(70000))));
    // IFD0 no longer links to a thumbnail directory.
    const std::size_t link = 10 + 8 + 2 + 12 * 3;
    EXPECT_EQ(Bytes(after.begin() + link, after.begin() + link + 4), b.U32(0));
  }
}

TEST(UprightExif, BrokenBlocksAreDroppedAndOddOnesSurvive) {
  EXPECT_EQ(UprightExifSegment("", 10, 10), "");
  EXPECT_EQ(UprightExifSegment(SegmentOf(Bytes{'I', 'I', 42, 0}), 10, 10), "") << "cut header";
  const TiffBuilder b(false);
  Bytes far = b.Build({}, false);
  far[4] = 0xF0;  // the first directory lies past the end
  EXPECT_EQ(UprightExifSegment(SegmentOf(far), 10, 10), "");
  // A thumbnail directory pointing past the end is unlinked without harm.
  Bytes wild = b.Build({{0x0112, 3, 1, b.Short(8)}}, true);
  const std::size_t link = 8 + 2 + 12 * 2;
  wild[link + 2] = 0x7F;
  const std::string out = UprightExifSegment(SegmentOf(wild), 10, 10);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.substr(10 + link, 4), std::string(4, '\0'));
}

TEST(OrientationOnlyExif, HoldsTheTagAlone) {
  for (int o = 1; o <= 8; ++o) {
    const std::vector<std::uint8_t> payload = OrientationOnlyExif(o);
    const Bytes jpeg = Jpeg({Segment(0xE1, Bytes(payload.begin(), payload.end()))});
    MemoryByteSource src(jpeg.data(), jpeg.size());
    TExif exif;
    ASSERT_TRUE(exif.LoadExif(src));
    EXPECT_TRUE(exif.HasExif);
    EXPECT_EQ(exif.Orientation, o);
    EXPECT_EQ(exif.ExifIfdOffset, 0);
    EXPECT_EQ(exif.DateTimeOriginal, "");
  }
}

TEST(ExifOrientation, RealPhotos) {
  REQUIRE_SHARED_PHOTOS();
  const std::string dir = (testing::SharedPhotosDir() / "real").string() + "/";
  EXPECT_EQ(ReadPhotoOrientation(dir + "canon_hdr_NO.jpg"), 6);
  EXPECT_EQ(ReadPhotoOrientation(dir + "landscape_6.jpg"), 6);  // EXIF after a long ICC APP2
  EXPECT_EQ(ReadPhotoOrientation(dir + "portrait_1.jpg"), 1);
  EXPECT_EQ(ReadPhotoOrientation(dir + "olympus-d320l.jpg"), 1);  // no EXIF at all
}

}  // namespace
}  // namespace brimvale
