/*
 * Keeps a bounded list of undo entries, oldest first, and takes a layer's picture back one step or
 * to a chosen entry. Entries are pushed before the picture changes. A frame entry holds a full
 * copy, which Seal can turn into a packed difference once the change is done; moves keep only
 * their kind and angle, additions their amounts and the values lost at the bounds. Apart from full
 * frames, an entry undoes correctly only from the picture that followed it, so every change to a
 * layer has to be recorded.
 */
#include "client/editor/undo_history.h"

#include <cstring>
#include <utility>

#include "client/editor/adjustments.h"

namespace brimvale {
namespace {
void CopyInto(const Image& src, Image& dst) {
  // Reset has to give dst as many bytes as src holds, because memcpy goes by src's size.
  dst.Reset(src.width, src.height, src.format);
  std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size());
}

bool OnLayer(const UndoEntry& e, const std::vector<Image*>& layers) {
  return e.layer >= 0 && e.layer < static_cast<int>(layers.size()) && layers[e.layer];
}
}  // namespace

std::size_t UndoEntry::HeldBytes() const {
  // Counts capacity rather than size, since a reused buffer can be larger than its picture.
  return frame.pixels.capacity() + atBoundWas.capacity() + (packed ? packed->HeldBytes() : 0);
}

void UndoHistory::Drop(UndoEntry& e) {
  packer_.Abandon(e.packed);
  e.packed.reset();
  packer_.Recycle(std::move(e.frame));
  // Puts an empty Image in place of the moved one, so no old width and height stay beside pixels
  // that are gone.
  e.frame = Image{};
}

void UndoHistory::DropOldest() {
  Drop(entries_.front());
  entries_.pop_front();
}

void UndoHistory::Push(UndoEntry&& e) {
  entries_.push_back(std::move(e));
  while (Count() > limit_) DropOldest();
}

void UndoHistory::SetLimit(int limit) {
  // A limit of 0, or any negative one, empties the list and makes the push methods record nothing.
  limit_ = limit < 0 ? 0 : limit;
  while (Count() > limit_) DropOldest();
}

void UndoHistory::PushFrame(int layer, const Image& before) {
  // Cleared before the early return and set again only when the frame is the newest entry, so Seal
  // can't touch an older one.
  sealable_ = false;
  if (limit_ == 0) return;
  UndoEntry e;
  e.layer = layer;
  e.kind = UndoKind::kFrame;
  e.frame = packer_.TakeBuffer();
  CopyInto(before, e.frame);
  Push(std::move(e));
  sealable_ = true;
}

void UndoHistory::Seal(int layer, const Image& after) {
  if (!sealable_ || entries_.empty()) return;
  // The permission is spent even if the checks below fail; an entry whose size or format changed
  // simply stays a full frame.
  sealable_ = false;
  UndoEntry& e = entries_.back();
  if (e.kind != UndoKind::kFrame || e.layer != layer || e.frame.width != after.width ||
      e.frame.height != after.height || e.frame.format != after.format)
    return;
  e.packed = packer_.Pack(std::move(e.frame), after);
  e.frame = Image{};
  e.kind = UndoKind::kPacked;
}

void UndoHistory::PushAdd(int layer, const Image& before, int r, int g, int b) {
  sealable_ = false;
  if (limit_ == 0) return;
  UndoEntry e;
  e.layer = layer;
  e.kind = UndoKind::kAdd;
  e.add[0] = r;
  e.add[1] = g;
  e.add[2] = b;
  const bool bgra = before.format == PixelFormat::kBgra32;
  const int bpp = before.BytesPerPixel();
  // Puts the amounts in the byte order of the pixels; the alpha byte is never changed or recorded.
  const int amount[4] = {bgra ? b : r, g, bgra ? r : b, 0};
  const std::size_t n = before.pixels.size();
  const std::uint8_t* p = before.pixels.data();
  for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(bpp))
    for (int c = 0; c < 3; ++c) {
      const int v = p[i + c] + amount[c];
      // With +20, both 240 and 235 end at 255, and undo can't tell them apart, so both are kept. A
      // value of 234 becomes 254 and needs no record.
      if ((amount[c] > 0 && v >= 255) || (amount[c] < 0 && v <= 0))
        e.atBoundWas.push_back(p[i + c]);
    }
  Push(std::move(e));
}

void UndoHistory::PushMove(int layer, UndoKind kind, int degrees) {
  sealable_ = false;
  if (limit_ == 0) return;
  UndoEntry e;
  e.layer = layer;
  e.kind = kind;
  e.degrees = degrees;
  Push(std::move(e));
}

void MakeMove(UndoKind kind, int degrees, Image& image, Image& scratch) {
  switch (kind) {
    case UndoKind::kRotate:
      RotateImage(image, degrees, scratch);
      // After the swap, scratch holds the old picture, whose buffer can serve the next turn.
      std::swap(image, scratch);
      break;
    case UndoKind::kFlipHorizontal:
      FlipHorizontal(image);
      break;
    case UndoKind::kFlipVertical:
      FlipVertical(image);
      break;
    case UndoKind::kFrame:
    case UndoKind::kAdd:
    case UndoKind::kPacked:
      break;  // not moves
  }
}

void UndoHistory::ApplyInverse(const UndoEntry& e, Image& image, Image& scratch) {
  switch (e.kind) {
    case UndoKind::kRotate:
    case UndoKind::kFlipHorizontal:
    case UndoKind::kFlipVertical:
      // The negated angle turns the picture back; a flip ignores it, being its own inverse.
      MakeMove(e.kind, -e.degrees, image, scratch);
      break;
    case UndoKind::kAdd: {
      const bool bgra = image.format == PixelFormat::kBgra32;
      const int bpp = image.BytesPerPixel();
      const int amount[3] = {bgra ? e.add[2] : e.add[0], e.add[1], bgra ? e.add[0] : e.add[2]};
      std::size_t next = 0;
      std::uint8_t* p = image.pixels.data();
      const std::size_t n = image.pixels.size();
      for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(bpp))
        for (int c = 0; c < 3; ++c) {
          const int a = amount[c];
          const int v = p[i + c];
          // Must visit bytes in the same order as PushAdd, since atBoundWas holds no positions.
          // With +20, a 255 takes the next kept value, while 120 becomes 100.
          if ((a > 0 && v == 255) || (a < 0 && v == 0)) {
            if (next < e.atBoundWas.size()) p[i + c] = e.atBoundWas[next++];
          } else {
            p[i + c] = static_cast<std::uint8_t>(v - a);
          }
        }
      break;
    }
    case UndoKind::kPacked:
      if (e.packed) packer_.Unpack(*e.packed, image);
      break;
    // Full frames never need an inverse: Undo swaps them in and Restore copies them.
    case UndoKind::kFrame:
      break;
  }
}

bool UndoHistory::Undo(std::vector<Image*> layers) {
  sealable_ = false;
  if (entries_.empty()) return false;
  UndoEntry e = std::move(entries_.back());
  entries_.pop_back();
  // An entry whose layer is absent is still removed, and the call still returns true.
  if (OnLayer(e, layers)) {
    Image& target = *layers[e.layer];
    if (e.kind == UndoKind::kFrame)
      std::swap(target, e.frame);
    else
      ApplyInverse(e, target, scratch_);
  }
  Drop(e);
  return true;
}

// Gives the layer the picture from before entry p and keeps all entries. With pictures P0 to P3
// and entries 0 to 2 on one layer, Restore(1) walks P3, P2, P1 and shows P1; entry 2 is then
// rebuilt to lead from P1 to P2, so entry 1 still fits after it.
bool UndoHistory::Restore(int p, std::vector<Image*> layers) {
  sealable_ = false;
  if (p < 0 || p >= Count()) return false;
  const int layer = entries_[static_cast<std::size_t>(p)].layer;
  if (!OnLayer(entries_[static_cast<std::size_t>(p)], layers)) return true;
  // Walk the layer's picture back from the present to entry p. Only the layer's newest entry
  // undoes from the picture that is about to change; every older one undoes from the picture
  // the newer ones give back, which stays as it was.
  Image state = packer_.TakeBuffer();
  CopyInto(*layers[layer], state);
  Image newestGivesBack;
  int newest = -1;
  for (int i = Count() - 1; i >= p; --i) {
    const UndoEntry& e = entries_[static_cast<std::size_t>(i)];
    if (e.layer != layer) continue;
    if (e.kind == UndoKind::kFrame)
      CopyInto(e.frame, state);
    else
      ApplyInverse(e, state, scratch_);
    // Entry p itself is on this layer, so the loop always sets newest before it is used as an
    // index.
    if (newest < 0) {
      newest = i;
      newestGivesBack = packer_.TakeBuffer();
      CopyInto(state, newestGivesBack);
    }
  }
  CopyInto(state, *layers[layer]);
  packer_.Recycle(std::move(state));
  // The newest entry now undoes from the restored picture: its difference to that picture,
  // packed like any other (a whole frame only when a turn changed the size in between).
  UndoEntry& e = entries_[static_cast<std::size_t>(newest)];
  if (e.kind != UndoKind::kFrame) {
    Drop(e);
    // The swap frees the memory; clear() would keep the capacity that HeldBytes counts.
    std::vector<std::uint8_t>().swap(e.atBoundWas);
    const Image& now = *layers[layer];
    if (newestGivesBack.width == now.width && newestGivesBack.height == now.height &&
        newestGivesBack.format == now.format) {
      e.kind = UndoKind::kPacked;
      e.packed = packer_.Pack(std::move(newestGivesBack), now);
    } else {
      e.kind = UndoKind::kFrame;
      e.frame = std::move(newestGivesBack);
    }
  } else {
    // A full frame gives back its picture whatever the layer shows now, so the entry stays as it
    // is and only the buffer returns.
    packer_.Recycle(std::move(newestGivesBack));
  }
  return true;
}

void UndoHistory::Clear() {
  sealable_ = false;
  while (!entries_.empty()) DropOldest();
}

const Image* UndoHistory::NewestFrame() const {
  if (entries_.empty() || entries_.back().kind != UndoKind::kFrame) return nullptr;
  // The pointer is good only until the list changes. After a successful Seal the newest entry is
  // packed, and the result is null.
  return &entries_.back().frame;
}

}  // namespace brimvale
