#include "client/imaging/heif_layout.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace brimvale {
namespace {

constexpr std::uint32_t FourCc(const char (&s)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[3]));
}

// Big-endian reads inside [pos, end); a read past end fails and every later one too.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t pos, std::size_t end)
      : data_(data), pos_(pos), end_(end) {}

  bool Ok() const { return ok_; }
  std::size_t Pos() const { return pos_; }
  std::size_t Left() const { return ok_ ? end_ - pos_ : 0; }

  std::uint64_t Read(int bytes) {
    if (!ok_ || end_ - pos_ < static_cast<std::size_t>(bytes)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | data_[pos_++];
    return v;
  }
  std::uint32_t U8() { return static_cast<std::uint32_t>(Read(1)); }
  std::uint32_t U16() { return static_cast<std::uint32_t>(Read(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Read(4)); }
  void Skip(std::size_t n) {
    if (!ok_ || end_ - pos_ < n)
      ok_ = false;
    else
      pos_ += n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t pos_;
  std::size_t end_;
  bool ok_ = true;
};

struct Box {
  std::uint32_t type = 0;
  std::size_t body = 0;  // first byte after the header
  std::size_t end = 0;   // one past the last byte; may lie past the bytes given
};

enum class BoxRead { kOk, kShort, kBad };

// The box starting at pos inside a parent ending at parentEnd, of which the first `avail` bytes
// are at hand. kShort: its header lies past them. A box "to the end of the file" is not followed
// (the file's end is not known here), nor a 'uuid' box (nothing of ours is one).
BoxRead NextBox(const std::uint8_t* data, std::size_t avail, std::size_t pos, std::size_t parentEnd,
                Box& box) {
  if (parentEnd < pos || parentEnd - pos < 8) return BoxRead::kBad;
  if (avail < pos + 8) return BoxRead::kShort;
  Cursor c(data, pos, avail);
  std::uint64_t length = c.U32();
  box.type = c.U32();
  if (length == 1) {
    if (parentEnd - pos < 16) return BoxRead::kBad;
    if (avail < pos + 16) return BoxRead::kShort;
    length = c.Read(8);
  } else if (length == 0) {
    return BoxRead::kBad;
  }
  const std::size_t header = c.Pos() - pos;
  if (box.type == FourCc("uuid") || length < header || length > parentEnd - pos)
    return BoxRead::kBad;
  box.body = c.Pos();
  box.end = pos + static_cast<std::size_t>(length);
  return BoxRead::kOk;
}

// The children of a box held whole in data: each visited with its box; false on a damaged one.
template <typename Visit>
bool EachChild(const std::uint8_t* data, std::size_t from, std::size_t end, Visit visit) {
  Box box;
  for (std::size_t pos = from; pos < end; pos = box.end) {
    if (NextBox(data, end, pos, end, box) != BoxRead::kOk) return false;
    if (!visit(box)) return false;
  }
  return true;
}

struct Property {
  std::uint32_t type = 0;
  std::size_t body = 0;
  std::size_t end = 0;
};

struct Items {
  std::optional<std::uint32_t> primary;
  std::map<std::uint32_t, std::uint32_t> types;  // iinf: each item's type
  std::vector<Property> properties;              // ipco, in order (index 1 is the first)
  std::map<std::uint32_t, std::vector<std::uint32_t>> associations;  // ipma, per item
  std::set<std::uint32_t> listedTwice;                               // items with two ipma entries
  std::vector<std::uint32_t> thumbnails;  // items with a 'thmb' reference to the primary
  std::set<std::uint32_t> thumbnailSet;   // the same, to find one
  std::map<std::uint32_t, std::vector<HeifExtent>> locations;  // iloc: items stored in the file
  bool pictures = false;                                       // hdlr says 'pict'
  bool referencesKnown = true;                                 // iref read whole
  bool locationsKnown = true;                                  // iloc read whole
  bool refused = false;  // past a limit of the header: the whole file is refused
};

// Marks the file refused (which also ends the read) when a count passes its limit.
bool Within(Items& items, std::size_t count, std::size_t limit) {
  if (count > limit) items.refused = true;
  return !items.refused;
}

bool ReadInfe(const std::uint8_t* data, const Box& box, Items& items) {
  Cursor c(data, box.body, box.end);
  const std::uint32_t version = c.U8();
  c.Skip(3);
  if (version < 2) return c.Ok();  // no item type: not an item this reader cares about
  if (version > 3) return false;
  const std::uint32_t id = version == 2 ? c.U16() : c.U32();
  c.Skip(2);  // protection index
  const std::uint32_t type = c.U32();
  if (!c.Ok()) return false;
  items.types[id] = type;
  return Within(items, items.types.size(), kHeifItemsMax);
}

bool ReadIpma(const std::uint8_t* data, const Box& box, Items& items) {
  Cursor c(data, box.body, box.end);
  const std::uint32_t version = c.U8();
  const std::uint32_t flags = static_cast<std::uint32_t>(c.Read(3));
  const std::uint32_t entries = c.U32();
  if (!Within(items, entries, kHeifItemsMax)) return false;
  for (std::uint32_t i = 0; i < entries && c.Ok(); ++i) {
    const std::uint32_t id = version < 1 ? c.U16() : c.U32();
    const std::uint32_t count = c.U8();
    const bool twice = items.associations.count(id) > 0;
    if (twice && items.primary && id == *items.primary) return false;  // which one holds?
    if (twice) items.listedTwice.insert(id);
    std::vector<std::uint32_t>& list = items.associations[id];
    if (!Within(items, items.associations.size(), kHeifItemsMax) ||
        !Within(items, list.size() + count, kHeifPropertiesPerItemMax))
      return false;
    for (std::uint32_t k = 0; k < count && c.Ok(); ++k)
      list.push_back((flags & 1) ? (c.U16() & 0x7FFF) : (c.U8() & 0x7F));
  }
  return c.Ok();
}

// 'thmb' references to the primary item; false when the box is damaged.
bool ReadIref(const std::uint8_t* data, const Box& box, Items& items) {
  Cursor head(data, box.body, box.end);
  const std::uint32_t version = head.U8();
  head.Skip(3);
  if (!head.Ok() || version > 1) return false;
  const int idBytes = version == 0 ? 2 : 4;
  return EachChild(data, head.Pos(), box.end, [&](const Box& ref) {
    Cursor c(data, ref.body, ref.end);
    const auto from = static_cast<std::uint32_t>(c.Read(idBytes));
    const std::uint32_t count = c.U16();
    for (std::uint32_t k = 0; k < count && c.Ok(); ++k) {
      const auto to = static_cast<std::uint32_t>(c.Read(idBytes));
      if (c.Ok() && ref.type == FourCc("thmb") && items.primary && to == *items.primary &&
          items.thumbnailSet.insert(from).second) {
        items.thumbnails.push_back(from);
        if (!Within(items, items.thumbnails.size(), kHeifItemsMax)) return false;
      }
    }
    return c.Ok();
  });
}

// Where each item stored in this file lies; items built from other items' data or kept in
// another file are left out. False when the box is damaged or of an unknown version.
bool ReadIloc(const std::uint8_t* data, const Box& box, Items& items) {
  Cursor c(data, box.body, box.end);
  const std::uint32_t version = c.U8();
  c.Skip(3);
  if (version > 2) return false;
  const std::uint32_t sizes = c.U16();
  const int offsetBytes = static_cast<int>(sizes >> 12), lengthBytes = (sizes >> 8) & 15;
  const int baseBytes = (sizes >> 4) & 15,
            indexBytes = version >= 1 ? static_cast<int>(sizes & 15) : 0;
  for (int n : {offsetBytes, lengthBytes, baseBytes, indexBytes})
    if (n != 0 && n != 4 && n != 8) return false;
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  const std::uint32_t count = version < 2 ? c.U16() : c.U32();
  if (!Within(items, count, kHeifItemsMax)) return false;
  for (std::uint32_t i = 0; i < count && c.Ok(); ++i) {
    const std::uint32_t id = version < 2 ? c.U16() : c.U32();
    const std::uint32_t method = version >= 1 ? (c.U16() & 15) : 0;
    const std::uint32_t reference = c.U16();
    const std::uint64_t base = c.Read(baseBytes);
    const std::uint32_t extents = c.U16();
    // Extents of no bytes at all would let one item list 65,535 of them for nothing.
    if (extents > 0 && (offsetBytes == 0 || lengthBytes == 0)) items.refused = true;
    if (!c.Ok() || !Within(items, extents, kHeifExtentsPerItemMax)) return false;
    std::vector<HeifExtent> where;
    bool stored = method == 0 && reference == 0 && extents > 0;
    for (std::uint32_t k = 0; k < extents && c.Ok(); ++k) {
      c.Skip(static_cast<std::size_t>(indexBytes));
      const std::uint64_t offset = c.Read(offsetBytes), length = c.Read(lengthBytes);
      // A length of 0 means "to the end of the file", which this reader does not know.
      if (length == 0 || offset > kLast - base || base + offset > kLast - length) stored = false;
      where.push_back({base + offset, length});
    }
    if (stored && !items.locations.count(id)) items.locations[id] = std::move(where);
    if (!Within(items, items.locations.size(), kHeifItemsMax)) return false;
  }
  return c.Ok();
}

bool ReadMeta(const std::uint8_t* data, const Box& meta, Items& items) {
  // pitm first: the references are read to the primary item.
  const std::size_t children = meta.body + 4;  // version and flags
  if (children > meta.end) return false;
  bool ok = EachChild(data, children, meta.end, [&](const Box& box) {
    if (box.type == FourCc("pitm")) {
      if (items.primary) return false;
      Cursor c(data, box.body, box.end);
      const std::uint32_t version = c.U8();
      c.Skip(3);
      const std::uint32_t id = version == 0 ? c.U16() : c.U32();
      if (!c.Ok()) return false;
      items.primary = id;
    } else if (box.type == FourCc("hdlr")) {
      Cursor c(data, box.body, box.end);
      c.Skip(8);  // version, flags, pre_defined
      items.pictures = c.U32() == FourCc("pict") && c.Ok();
    }
    return true;
  });
  if (!ok || !items.primary || !items.pictures) return false;
  return EachChild(data, children, meta.end, [&](const Box& box) {
    if (box.type == FourCc("iinf")) {
      Cursor c(data, box.body, box.end);
      const std::uint32_t version = c.U8();
      c.Skip(3);
      c.Skip(version == 0 ? 2 : 4);  // the count: the boxes themselves say how many there are
      if (!c.Ok()) return false;
      return EachChild(data, c.Pos(), box.end, [&](const Box& infe) {
        return infe.type != FourCc("infe") || ReadInfe(data, infe, items);
      });
    }
    if (box.type == FourCc("iref")) {
      items.referencesKnown = items.referencesKnown && ReadIref(data, box, items);
      return !items.refused;
    }
    if (box.type == FourCc("iloc")) {
      // Every one is read: the limits hold for a second box as for the first.
      items.locationsKnown = ReadIloc(data, box, items) && items.locationsKnown;
      return !items.refused;
    }
    if (box.type == FourCc("iprp")) {
      return EachChild(data, box.body, box.end, [&](const Box& child) {
        if (child.type == FourCc("ipco")) {
          if (!items.properties.empty()) return false;
          return EachChild(data, child.body, child.end, [&](const Box& p) {
            items.properties.push_back({p.type, p.body, p.end});
            return true;
          });
        }
        if (child.type == FourCc("ipma")) return ReadIpma(data, child, items);
        return true;
      });
    }
    return true;
  });
}

// A colour box: an ICC profile or nclx code points; a second of a kind is not followed.
void ReadColr(const std::uint8_t* data, const Property& p, HeifColour& colour) {
  Cursor c(data, p.body, p.end);
  const std::uint32_t kind = c.U32();
  if (!c.Ok()) {
    colour.known = false;
  } else if (kind == FourCc("prof") || kind == FourCc("rICC")) {
    if (colour.icc || c.Left() == 0) colour.known = false;
    colour.icc = true;
    colour.iccAt = c.Pos();
    colour.iccSize = c.Left();
  } else if (kind == FourCc("nclx")) {
    if (colour.nclx) colour.known = false;
    colour.nclx = true;
    colour.primaries = static_cast<std::uint16_t>(c.U16());
    colour.transfer = static_cast<std::uint16_t>(c.U16());
    colour.matrix = static_cast<std::uint16_t>(c.U16());
    colour.fullRange = (c.U8() & 0x80) != 0;
    if (!c.Ok()) colour.known = false;
  }
}

// The turn of an 'irot' (counter-clockwise quarters) as an EXIF orientation.
int TurnOf(std::uint32_t quarters) {
  static constexpr int kTurns[] = {1, 8, 3, 6};
  return kTurns[quarters & 3];
}

struct ItemShape {
  bool ok = false;
  bool direct = true;  // nothing in its properties this reader does not follow
  std::uint64_t width = 0, height = 0;
  std::uint64_t codedWidth = 0, codedHeight = 0;
  std::uint32_t quarters = 0;  // every turn listed, folded into one
  const Property* config = nullptr;
  HeifColour colour;
};

// An item's size as the library reports it, taking the properties in the order they are
// listed: the coded size, sides swapped by a quarter turn listed after it (the library's own
// writer lists the turn first, with the size already turned); a mirror keeps it. A crop box is
// left to the library.
ItemShape ShapeOf(const std::uint8_t* data, const Items& items, std::uint32_t id) {
  ItemShape shape;
  bool sized = false;
  const auto listed = items.associations.find(id);
  if (listed == items.associations.end()) return shape;
  for (const std::uint32_t index : listed->second) {
    if (index == 0) continue;
    if (index > items.properties.size()) return shape;
    const Property& p = items.properties[index - 1];
    Cursor c(data, p.body, p.end);
    if (p.type == FourCc("ispe")) {
      if (sized) return shape;
      c.Skip(4);
      shape.width = shape.codedWidth = c.U32();
      shape.height = shape.codedHeight = c.U32();
      if (!c.Ok()) return shape;
      sized = true;
    } else if (p.type == FourCc("irot")) {
      const std::uint32_t turn = c.U8() & 3;
      if (!c.Ok()) return shape;
      if (sized && (turn & 1)) std::swap(shape.width, shape.height);
      shape.quarters += turn;
    } else if (p.type == FourCc("imir")) {
      // Which way a mirror axis goes has differed between the library's releases: a mirrored
      // thumbnail is left to the library that decodes the photo, so that both agree.
      shape.direct = false;
    } else if (p.type == FourCc("clap")) {
      return shape;
    } else if (p.type == FourCc("hvcC")) {
      if (shape.config) shape.direct = false;
      shape.config = &p;
    } else if (p.type == FourCc("colr")) {
      ReadColr(data, p, shape.colour);
    }
  }
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  shape.ok = sized && shape.width > 0 && shape.height > 0 && shape.width <= kMax &&
             shape.height <= kMax && shape.codedWidth <= kMax && shape.codedHeight <= kMax;
  return shape;
}

bool PrimaryShape(const std::uint8_t* data, const Items& items, HeifLayout& layout) {
  const auto type = items.types.find(*items.primary);
  if (type == items.types.end()) return false;
  if (type->second != FourCc("hvc1") && type->second != FourCc("av01") &&
      type->second != FourCc("grid"))
    return false;
  const ItemShape shape = ShapeOf(data, items, *items.primary);
  if (!shape.ok) return false;
  layout.width = static_cast<int>(shape.width);
  layout.height = static_cast<int>(shape.height);
  layout.colour = shape.colour;
  return true;
}

// The primary's thumbnails. Any this reader cannot hand to a decoder leaves them all to the
// library (it chooses among all of them).
void Thumbnails(const std::uint8_t* data, const Items& items, HeifLayout& layout) {
  layout.thumbnailsDirect = items.referencesKnown;
  for (const std::uint32_t id : items.thumbnails) {
    HeifThumbnailItem t;
    const ItemShape shape = ShapeOf(data, items, id);
    const auto type = items.types.find(id);
    const auto where = items.locations.find(id);
    t.direct = shape.ok && shape.direct && shape.config && shape.colour.known &&
               type != items.types.end() && type->second == FourCc("hvc1") &&
               items.locationsKnown && where != items.locations.end() &&
               !items.listedTwice.count(id);
    if (t.direct) {
      t.width = static_cast<int>(shape.width);
      t.height = static_cast<int>(shape.height);
      t.codedWidth = static_cast<int>(shape.codedWidth);
      t.codedHeight = static_cast<int>(shape.codedHeight);
      t.turn = TurnOf(shape.quarters);
      t.configAt = shape.config->body;
      t.configSize = shape.config->end - shape.config->body;
      t.extents = where->second;
      t.colour = shape.colour;
    }
    layout.thumbnailsDirect = layout.thumbnailsDirect && t.direct;
    layout.thumbnails.push_back(std::move(t));
  }
}

std::atomic<std::uint64_t> reads{0};

}  // namespace

std::uint64_t HeifLayoutsRead() { return reads.load(std::memory_order_relaxed); }

HeifLayoutRead ReadHeifLayout(const std::uint8_t* data, std::size_t size, HeifLayout& layout,
                              std::size_t& needed) {
  layout = {};
  needed = 0;
  const std::size_t avail = std::min(size, kHeifLayoutLimit);
  // The top-level boxes up to 'meta', all within the limit; the first is 'ftyp'.
  Box box;
  for (std::size_t pos = 0;; pos = box.end) {
    const BoxRead read = NextBox(data, avail, pos, kHeifLayoutLimit, box);
    if (read == BoxRead::kBad) return HeifLayoutRead::kUnknown;
    if (read == BoxRead::kShort) {
      needed = std::min(pos + 16, kHeifLayoutLimit);
      return HeifLayoutRead::kNeedMore;
    }
    if (pos == 0 && box.type != FourCc("ftyp")) return HeifLayoutRead::kUnknown;
    if (box.type == FourCc("meta")) break;
    if (box.type == FourCc("mdat")) return HeifLayoutRead::kUnknown;  // the items come after it
  }
  if (box.end > avail) {  // within the limit, so past the bytes given
    needed = box.end;
    return HeifLayoutRead::kNeedMore;
  }
  reads.fetch_add(1, std::memory_order_relaxed);
  Items items;
  const bool read = ReadMeta(data, box, items);
  if (items.refused) {
    layout = {};
    return HeifLayoutRead::kRefused;
  }
  if (!read || !PrimaryShape(data, items, layout)) {
    layout = {};
    return HeifLayoutRead::kUnknown;
  }
  Thumbnails(data, items, layout);
  return HeifLayoutRead::kOk;
}

}  // namespace brimvale
