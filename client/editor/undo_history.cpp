#include "client/editor/undo_history.h"

#include <cstring>
#include <utility>

#include "client/editor/adjustments.h"

namespace brimvale {
namespace {
constexpr std::size_t kSpareBuffers = 2;

void CopyInto(const Image& src, Image& dst) {
  dst.Reset(src.width, src.height, src.format);
  std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size());
}
}  // namespace

Image UndoHistory::TakeBuffer() {
  if (spare_.empty()) return Image{};
  Image b = std::move(spare_.back());
  spare_.pop_back();
  return b;
}

void UndoHistory::Recycle(Image&& image) {
  if (image.pixels.capacity() == 0) return;
  if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(image));
}

void UndoHistory::DropOldest() {
  Recycle(std::move(entries_.front().frame));
  entries_.pop_front();
}

void UndoHistory::SetLimit(int limit) {
  limit_ = limit < 0 ? 0 : limit;
  while (Count() > limit_) DropOldest();
}

void UndoHistory::PushFrame(int layer, const Image& before) {
  if (limit_ == 0) return;
  UndoEntry e;
  e.layer = layer;
  e.kind = UndoKind::kFrame;
  e.frame = TakeBuffer();
  CopyInto(before, e.frame);
  entries_.push_back(std::move(e));
  while (Count() > limit_) DropOldest();
}

void UndoHistory::PushAdd(int layer, const Image& before, int r, int g, int b) {
  if (limit_ == 0) return;
  UndoEntry e;
  e.layer = layer;
  e.kind = UndoKind::kAdd;
  e.add[0] = r;
  e.add[1] = g;
  e.add[2] = b;
  const bool bgra = before.format == PixelFormat::kBgra32;
  const int bpp = before.BytesPerPixel();
  const int amount[4] = {bgra ? b : r, g, bgra ? r : b, 0};
  const std::size_t n = before.pixels.size();
  const std::uint8_t* p = before.pixels.data();
  for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(bpp))
    for (int c = 0; c < 3; ++c) {
      const int v = p[i + c] + amount[c];
      if ((amount[c] > 0 && v >= 255) || (amount[c] < 0 && v <= 0))
        e.atBoundWas.push_back(p[i + c]);
    }
  entries_.push_back(std::move(e));
  while (Count() > limit_) DropOldest();
}

void UndoHistory::PushMove(int layer, UndoKind kind, int degrees) {
  if (limit_ == 0) return;
  UndoEntry e;
  e.layer = layer;
  e.kind = kind;
  e.degrees = degrees;
  entries_.push_back(std::move(e));
  while (Count() > limit_) DropOldest();
}

void UndoHistory::ApplyInverse(const UndoEntry& e, Image& image, Image& scratch) {
  switch (e.kind) {
    case UndoKind::kRotate:
      RotateImage(image, -e.degrees, scratch);
      std::swap(image, scratch);
      break;
    case UndoKind::kFlipHorizontal:
      FlipHorizontal(image);
      break;
    case UndoKind::kFlipVertical:
      FlipVertical(image);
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
          if ((a > 0 && v == 255) || (a < 0 && v == 0)) {
            if (next < e.atBoundWas.size()) p[i + c] = e.atBoundWas[next++];
          } else {
            p[i + c] = static_cast<std::uint8_t>(v - a);
          }
        }
      break;
    }
    case UndoKind::kFrame:
      break;
  }
}

bool UndoHistory::Undo(std::vector<Image*> layers) {
  if (entries_.empty()) return false;
  UndoEntry e = std::move(entries_.back());
  entries_.pop_back();
  if (e.layer < 0 || e.layer >= static_cast<int>(layers.size()) || !layers[e.layer]) {
    Recycle(std::move(e.frame));
    return true;
  }
  Image& target = *layers[e.layer];
  if (e.kind == UndoKind::kFrame) {
    std::swap(target, e.frame);
    Recycle(std::move(e.frame));
  } else {
    ApplyInverse(e, target, scratch_);
  }
  return true;
}

bool UndoHistory::Restore(int p, std::vector<Image*> layers) {
  if (p < 0 || p >= Count()) return false;
  // Walk from the present back to the oldest entry, turning moves into frames.
  std::vector<Image> states;  // the running picture of every layer
  std::vector<bool> known;
  for (Image* l : layers) {
    states.emplace_back();
    known.push_back(false);
    (void)l;
  }
  auto current = [&](int layer) -> Image& {
    if (!known[layer]) {
      CopyInto(*layers[layer], states[layer]);
      known[layer] = true;
    }
    return states[layer];
  };
  for (int i = Count() - 1; i >= 0; --i) {
    UndoEntry& e = entries_[static_cast<std::size_t>(i)];
    if (e.layer < 0 || e.layer >= static_cast<int>(layers.size()) || !layers[e.layer]) continue;
    if (e.kind == UndoKind::kFrame) {
      CopyInto(e.frame, states[e.layer]);
      known[e.layer] = true;
      continue;
    }
    Image& s = current(e.layer);
    ApplyInverse(e, s, scratch_);
    e.kind = UndoKind::kFrame;
    CopyInto(s, e.frame);
    std::vector<std::uint8_t>().swap(e.atBoundWas);
  }
  const UndoEntry& target = entries_[static_cast<std::size_t>(p)];
  if (target.layer >= 0 && target.layer < static_cast<int>(layers.size()) && layers[target.layer])
    CopyInto(target.frame, *layers[target.layer]);
  return true;
}

void UndoHistory::Clear() {
  while (!entries_.empty()) DropOldest();
}

const Image* UndoHistory::NewestFrame() const {
  if (entries_.empty() || entries_.back().kind != UndoKind::kFrame) return nullptr;
  return &entries_.back().frame;
}

}  // namespace brimvale
