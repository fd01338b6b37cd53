#include "client/imaging/heif_layout.h"

#include <algorithm>
#include <limits>
#include <optional>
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
  std::optional<std::uint32_t> primaryType;
  std::vector<Property> properties;              // ipco, in order (index 1 is the first)
  std::vector<std::uint32_t> primaryProperties;  // ipma's indices for the primary item
  bool pictures = false;                         // hdlr says 'pict'
  bool primaryListed = false;                    // an ipma entry was seen for it
};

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
  if (items.primary && id == *items.primary) items.primaryType = type;
  return true;
}

bool ReadIpma(const std::uint8_t* data, const Box& box, Items& items) {
  Cursor c(data, box.body, box.end);
  const std::uint32_t version = c.U8();
  const std::uint32_t flags = static_cast<std::uint32_t>(c.Read(3));
  const std::uint32_t entries = c.U32();
  for (std::uint32_t i = 0; i < entries && c.Ok(); ++i) {
    const std::uint32_t id = version < 1 ? c.U16() : c.U32();
    const std::uint32_t count = c.U8();
    const bool primary = items.primary && id == *items.primary;
    if (primary && items.primaryListed) return false;  // listed twice: which one holds?
    for (std::uint32_t k = 0; k < count && c.Ok(); ++k) {
      const std::uint32_t index = (flags & 1) ? (c.U16() & 0x7FFF) : (c.U8() & 0x7F);
      if (primary) items.primaryProperties.push_back(index);
    }
    if (primary) items.primaryListed = true;
  }
  return c.Ok();
}

bool ReadMeta(const std::uint8_t* data, const Box& meta, Items& items) {
  // pitm first: iinf and ipma are read for the primary item only.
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

// The size of the primary item as the library reports it, taking the properties in the order
// they are listed: the coded size, sides swapped by a quarter turn listed after it (the library's
// own writer lists the turn first, with the size already turned); a mirror keeps it. A crop box
// is left to the library.
bool ShownSize(const std::uint8_t* data, const Items& items, HeifLayout& layout) {
  if (!items.primaryType) return false;
  const std::uint32_t type = *items.primaryType;
  if (type != FourCc("hvc1") && type != FourCc("av01") && type != FourCc("grid")) return false;
  std::uint64_t w = 0, h = 0;
  bool sized = false;
  for (const std::uint32_t index : items.primaryProperties) {
    if (index == 0) continue;
    if (index > items.properties.size()) return false;
    const Property& p = items.properties[index - 1];
    Cursor c(data, p.body, p.end);
    if (p.type == FourCc("ispe")) {
      if (sized) return false;
      c.Skip(4);
      w = c.U32();
      h = c.U32();
      if (!c.Ok()) return false;
      sized = true;
    } else if (p.type == FourCc("irot")) {
      const std::uint32_t angle = c.U8() & 3;
      if (!c.Ok()) return false;
      if (angle == 1 || angle == 3) std::swap(w, h);
    } else if (p.type == FourCc("clap")) {
      return false;
    }
  }
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (!sized || w == 0 || h == 0 || w > kMax || h > kMax) return false;
  layout.width = static_cast<int>(w);
  layout.height = static_cast<int>(h);
  return true;
}

}  // namespace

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
  Items items;
  if (!ReadMeta(data, box, items) || !ShownSize(data, items, layout)) {
    layout = {};
    return HeifLayoutRead::kUnknown;
  }
  return HeifLayoutRead::kOk;
}

}  // namespace brimvale
