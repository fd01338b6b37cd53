#include "client/imaging/heif_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/imaging/heif_photo.h"
#include "fixtures/photo_fixtures.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint64_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
void PutType(Bytes& b, const char* type) { b.insert(b.end(), type, type + 4); }

Bytes Box(const char* type, const Bytes& body) {
  Bytes b;
  Put32(b, 8 + body.size());
  PutType(b, type);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
Bytes FullBox(const char* type, int version, const Bytes& body) {
  Bytes b = {static_cast<std::uint8_t>(version), 0, 0, 0};
  b.insert(b.end(), body.begin(), body.end());
  return Box(type, b);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Bytes Ftyp() { return Box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1'}); }
Bytes Ispe(std::uint32_t w, std::uint32_t h) {
  Bytes body;
  Put32(body, w);
  Put32(body, h);
  return FullBox("ispe", 0, body);
}
Bytes Irot(int quarters) { return Box("irot", {static_cast<std::uint8_t>(quarters)}); }
Bytes Hdlr(const char* handler) {
  Bytes body(4, 0);
  PutType(body, handler);
  body.resize(body.size() + 13, 0);  // reserved and an empty name
  return FullBox("hdlr", 0, body);
}
Bytes Pitm(unsigned id) {
  Bytes body;
  Put16(body, id);
  return FullBox("pitm", 0, body);
}
Bytes Iinf(const char* type) {
  Bytes infe;
  Put16(infe, 1);  // item 1
  Put16(infe, 0);
  PutType(infe, type);
  infe.push_back(0);  // empty name
  Bytes body;
  Put16(body, 1);
  const Bytes entry = FullBox("infe", 2, infe);
  body.insert(body.end(), entry.begin(), entry.end());
  return FullBox("iinf", 0, body);
}
// Item 1's associations (property indices from 1), as many entries as given.
Bytes Ipma(const std::vector<std::vector<int>>& entries) {
  Bytes body;
  Put32(body, entries.size());
  for (const auto& indices : entries) {
    Put16(body, 1);
    body.push_back(static_cast<std::uint8_t>(indices.size()));
    for (int i : indices) body.push_back(static_cast<std::uint8_t>(0x80 | i));
  }
  return FullBox("ipma", 0, body);
}
Bytes Meta(const Bytes& children) { return FullBox("meta", 0, children); }

struct Parts {
  Bytes hdlr = Hdlr("pict");
  Bytes pitm = Pitm(1);
  Bytes iinf = Iinf("hvc1");
  Bytes properties = Cat({Ispe(640, 480), Irot(1)});
  Bytes ipma = Ipma({{1, 2}});
  Bytes before;  // top-level boxes between ftyp and meta
  Bytes more;    // further boxes in meta, after the others
};
Bytes File(const Parts& p) {
  const Bytes iprp = Box("iprp", Cat({Box("ipco", p.properties), p.ipma}));
  return Cat(
      {Ftyp(), p.before, Meta(Cat({p.hdlr, p.pitm, p.iinf, iprp, p.more})), Box("mdat", {1, 2})});
}

// An 'iloc' (version 1) of `items` items from id 2, each of `extents` extents, with field sizes
// of `fieldBytes` (offset, length, base and index alike).
Bytes Iloc(unsigned items, unsigned extents, int fieldBytes) {
  Bytes body;
  const unsigned n = static_cast<unsigned>(fieldBytes);
  Put16(body, n << 12 | n << 8 | n << 4 | n);
  Put16(body, items);
  for (unsigned i = 0; i < items; ++i) {
    Put16(body, 2 + i);
    Put16(body, 0);  // construction method 0: in this file
    Put16(body, 0);  // data reference 0
    body.insert(body.end(), static_cast<std::size_t>(fieldBytes), 0);  // base
    Put16(body, extents);
    for (unsigned k = 0; k < extents; ++k)
      for (int field = 0; field < 3 && fieldBytes > 0; ++field) {  // index, offset, length
        body.insert(body.end(), static_cast<std::size_t>(fieldBytes) - 1, 0);
        body.push_back(1);
      }
  }
  return FullBox("iloc", 1, body);
}
// 'thmb' references from items 2 onwards to item 1.
Bytes ThumbnailReferences(unsigned count) {
  Bytes refs;
  for (unsigned i = 0; i < count; ++i) {
    Bytes ref;
    Put16(ref, 2 + i);
    Put16(ref, 1);
    Put16(ref, 1);
    const Bytes box = Box("thmb", ref);
    refs.insert(refs.end(), box.begin(), box.end());
  }
  return FullBox("iref", 0, refs);
}

HeifLayoutRead Read(const Bytes& bytes, HeifLayout& layout) {
  std::size_t needed = 0;
  return ReadHeifLayout(bytes.data(), bytes.size(), layout, needed);
}

// Every pair of coded size and turn the library reports, from the boxes alone.
TEST(HeifLayout, AgreesWithTheLibraryOnEveryTurnAndKind) {
  testing::TempDir dir;
  const Image stored = testing::QuadrantPicture(64, 48);
  std::vector<testing::HeifFixture> fixtures;
  for (int o = 1; o <= 8; ++o) fixtures.push_back({.orientation = o});
  fixtures.push_back({.orientation = 6, .thumbnailBox = 32, .gamut = testing::Gamut::kDisplayP3});
  fixtures.push_back({.avif = true, .orientation = 8});
  for (const testing::HeifFixture& how : fixtures) {
    SCOPED_TRACE((how.avif ? "avif, orientation " : "heic, orientation ") +
                 std::to_string(how.orientation));
    const std::string path = (dir / "p.heif").string();
    ASSERT_TRUE(testing::WriteHeif(path, stored, how));
    HeifPhoto library;
    ASSERT_TRUE(library.Open(path)) << library.Error();
    const Bytes bytes = testing::ReadFileBytes(path);
    HeifLayout layout;
    ASSERT_EQ(Read(bytes, layout), HeifLayoutRead::kOk);
    EXPECT_EQ(layout.width, library.Width());
    EXPECT_EQ(layout.height, library.Height());
  }
}

// Cut anywhere before the item boxes end, the bytes never give a size; read on as asked, they do
// in a few steps.
TEST(HeifLayout, TruncatedBytesAskForMoreOrGiveUp) {
  testing::TempDir dir;
  const std::string path = (dir / "p.heic").string();
  ASSERT_TRUE(testing::WriteHeif(path, testing::QuadrantPicture(64, 48), {.orientation = 6}));
  const Bytes whole = testing::ReadFileBytes(path);
  HeifLayout layout;
  std::size_t needed = 0;
  std::size_t metaEnd = 0;
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    const HeifLayoutRead read = ReadHeifLayout(whole.data(), n, layout, needed);
    if (read == HeifLayoutRead::kOk) {
      metaEnd = n;
      break;
    }
    ASSERT_EQ(read, HeifLayoutRead::kNeedMore) << n;
    ASSERT_GT(needed, n);
  }
  ASSERT_GT(metaEnd, 100u);
  EXPECT_EQ(layout.width, 48);
  EXPECT_EQ(layout.height, 64);

  std::size_t have = 16, rounds = 0;
  while (ReadHeifLayout(whole.data(), have, layout, needed) == HeifLayoutRead::kNeedMore) {
    ASSERT_LT(++rounds, 8u);
    have = needed;
  }
  EXPECT_EQ(have, metaEnd);
}

TEST(HeifLayout, DamagedOrUnfollowedBoxesAreLeftToTheLibrary) {
  HeifLayout layout;
  ASSERT_EQ(Read(File({}), layout), HeifLayoutRead::kOk);
  EXPECT_EQ(layout.width, 480);
  EXPECT_EQ(layout.height, 640);

  Bytes shortIspe = Ispe(640, 480);
  shortIspe[3] = 4;  // shorter than its own header
  Bytes hugeCount = Iinf("hvc1");
  hugeCount[12] = 0xFF;  // the count says 65281 entries; the boxes say one
  struct Case {
    const char* name;
    Parts parts;
    HeifLayoutRead want;
  } cases[] = {
      {"a count the boxes do not bear out", {.iinf = hugeCount}, HeifLayoutRead::kOk},
      {"a mirror after the turn",
       {.properties = Cat({Ispe(640, 480), Irot(3), Box("imir", {1})}), .ipma = Ipma({{1, 2, 3}})},
       HeifLayoutRead::kOk},
      {"a property box shorter than its header",
       {.properties = Cat({shortIspe, Irot(1)})},
       HeifLayoutRead::kUnknown},
      {"an association past the properties", {.ipma = Ipma({{1, 5}})}, HeifLayoutRead::kUnknown},
      {"the primary associated twice", {.ipma = Ipma({{1}, {2}})}, HeifLayoutRead::kUnknown},
      {"a turn listed before the size", {.ipma = Ipma({{2, 1}})}, HeifLayoutRead::kOk},
      {"no size", {.ipma = Ipma({{2}})}, HeifLayoutRead::kUnknown},
      {"a crop box",
       {.properties = Cat({Ispe(640, 480), Box("clap", Bytes(32, 1))}), .ipma = Ipma({{1, 2}})},
       HeifLayoutRead::kUnknown},
      {"a zero side", {.properties = Cat({Ispe(0, 480), Irot(1)})}, HeifLayoutRead::kUnknown},
      {"a side past int",
       {.properties = Cat({Ispe(0x80000000u, 480), Irot(1)})},
       HeifLayoutRead::kUnknown},
      {"not pictures", {.hdlr = Hdlr("vide")}, HeifLayoutRead::kUnknown},
      {"no primary item", {.pitm = {}}, HeifLayoutRead::kUnknown},
      {"a derived primary item", {.iinf = Iinf("iden")}, HeifLayoutRead::kUnknown},
      {"the pictures before the items", {.before = Box("mdat", {0})}, HeifLayoutRead::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(File(c.parts), layout), c.want);
    // As the library reads it: only a turn listed after the size turns it.
    if (std::string(c.name) == "a turn listed before the size") {
      EXPECT_EQ(layout.width, 640);
    }
    if (c.want == HeifLayoutRead::kUnknown) {
      EXPECT_EQ(layout.width, 0);
    }
  }

  // Lengths that point past their parent or past any limit, and boxes "to the end of the file".
  const std::size_t meta = Ftyp().size();
  for (const std::uint32_t length : {0u, 0xFFFFFFFFu}) {
    Bytes bytes = File({});
    bytes[meta] = static_cast<std::uint8_t>(length >> 24);
    bytes[meta + 1] = static_cast<std::uint8_t>(length >> 16);
    bytes[meta + 2] = static_cast<std::uint8_t>(length >> 8);
    bytes[meta + 3] = static_cast<std::uint8_t>(length);
    EXPECT_EQ(Read(bytes, layout), HeifLayoutRead::kUnknown) << length;
  }
  Bytes bytes = File({});
  bytes[meta + 12 + 2] = 0x10;  // hdlr's length past meta's end
  EXPECT_EQ(Read(bytes, layout), HeifLayoutRead::kUnknown);
  const Bytes large = Cat({Ftyp(), {0, 0, 0, 1, 'm', 'e', 't', 'a'}, Bytes(8, 0x7F), Bytes(64, 0)});
  EXPECT_EQ(Read(large, layout), HeifLayoutRead::kUnknown);
  const Bytes notHeif = Box("free", Bytes(8, 0));
  EXPECT_EQ(Read(notHeif, layout), HeifLayoutRead::kUnknown);
}

// A header that lists more than a photo's items, extents or properties is refused outright:
// neither read at any length nor handed to the library. Extents whose fields have no bytes
// would let one item list 65,535 of them from a few bytes.
TEST(HeifLayout, HeadersPastAPhotosLimitsAreRefused) {
  const std::vector<int> allowedProperties(kHeifPropertiesPerItemMax, 2);
  const std::vector<int> tooMany(kHeifPropertiesPerItemMax + 1, 2);
  struct Case {
    const char* name;
    Bytes more;
    std::vector<std::vector<int>> associations;
    HeifLayoutRead want;
  } cases[] = {
      {"one item of 65,535 extents of no bytes", Iloc(1, 65535, 0), {}, HeifLayoutRead::kRefused},
      {"a second location box of 2,000 such items",
       Cat({Iloc(1, 1, 4), Iloc(2000, 65535, 0)}),
       {},
       HeifLayoutRead::kRefused},
      {"no field bytes, but no extents either", Iloc(3, 0, 0), {}, HeifLayoutRead::kOk},
      {"extents up to the limit", Iloc(1, kHeifExtentsPerItemMax, 4), {}, HeifLayoutRead::kOk},
      {"one extent past it", Iloc(1, kHeifExtentsPerItemMax + 1, 4), {}, HeifLayoutRead::kRefused},
      {"items up to the limit", Iloc(kHeifItemsMax, 1, 4), {}, HeifLayoutRead::kOk},
      {"one item past it", Iloc(kHeifItemsMax + 1, 1, 4), {}, HeifLayoutRead::kRefused},
      {"thumbnail references past it",
       ThumbnailReferences(kHeifItemsMax + 1),
       {},
       HeifLayoutRead::kRefused},
      {"properties up to the limit", {}, {{1}, {}}, HeifLayoutRead::kOk},
      {"one property past it", {}, {{1}, {}}, HeifLayoutRead::kRefused},
  };
  cases[8].associations[1] = allowedProperties;
  cases[9].associations[1] = tooMany;
  const std::uint64_t before = HeifLayoutsRead();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parts parts{.more = c.more};
    if (!c.associations.empty()) {
      // The primary with its size, a second item with the properties listed.
      Bytes body;
      Put32(body, 2);
      for (unsigned id = 1; id <= 2; ++id) {
        Put16(body, id);
        const auto& list = c.associations[id - 1];
        body.push_back(static_cast<std::uint8_t>(list.size()));
        for (int i : list) body.push_back(static_cast<std::uint8_t>(i));
      }
      parts.ipma = FullBox("ipma", 0, body);
    }
    HeifLayout layout;
    EXPECT_EQ(Read(File(parts), layout), c.want);
  }
  EXPECT_EQ(HeifLayoutsRead() - before, std::size(cases));
}

// However many turns a property list repeats, they are one turn: the sides swap with the odd
// count of quarter turns, and a thumbnail is turned once.
TEST(HeifLayout, RepeatedTurnsFoldIntoOne) {
  std::vector<int> listed = {1};
  for (int i = 0; i < 31; ++i) listed.push_back(2);
  HeifLayout layout;
  ASSERT_EQ(
      Read(File({.properties = Cat({Ispe(640, 480), Irot(1)}), .ipma = Ipma({listed})}), layout),
      HeifLayoutRead::kOk);
  EXPECT_EQ(layout.width, 480);  // 31 quarter turns: three quarters
  EXPECT_EQ(layout.height, 640);
}

}  // namespace
}  // namespace brimvale
