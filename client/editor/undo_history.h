#pragma once
// The editor's undo history of whole-image states, at most 20 entries. Turns and mirrors are
// kept as the step that undoes them (no pixels); every other entry holds the frame before the
// step. Frames of dropped entries are kept for reuse, so a long session allocates no new
// 100 MB buffers.
#include <cstdint>
#include <deque>
#include <vector>

#include "client/library/image.h"

namespace brimvale {

enum class UndoKind { kFrame, kRotate, kFlipHorizontal, kFlipVertical, kAdd };

struct UndoEntry {
  int layer = 0;
  UndoKind kind = UndoKind::kFrame;
  int degrees = 0;         // kRotate: the turn that was made
  Image frame;             // kFrame: the picture before the step
  int add[3] = {0, 0, 0};  // kAdd: the amounts added to red, green, blue
  // kAdd: in picture order, the value before the add of every value the add left at its
  // bound (255 for a positive amount, 0 for a negative one); the rest subtract back exactly.
  std::vector<std::uint8_t> atBoundWas;
};

class UndoHistory {
 public:
  static constexpr int kDefaultLimit = 20;

  explicit UndoHistory(int limit = kDefaultLimit) : limit_(limit) {}

  int Count() const { return static_cast<int>(entries_.size()); }
  int Limit() const { return limit_; }
  // A limit of 0 keeps nothing (a one-way run that never steps back).
  void SetLimit(int limit);
  bool Empty() const { return entries_.empty(); }
  const UndoEntry& At(int p) const { return entries_[static_cast<std::size_t>(p)]; }

  // Saves a copy of the layer's picture before a pixel step.
  void PushFrame(int layer, const Image& before);
  // Notes an add of r, g, b about to be made to before: undoing subtracts it again and puts
  // back the few values the add clamped, so no frame is kept.
  void PushAdd(int layer, const Image& before, int r, int g, int b);
  // Notes a turn or mirror of the layer; undoing makes the opposite move.
  void PushMove(int layer, UndoKind kind, int degrees = 0);

  // Undoes the newest entry on layers (indexed by entry layer); false when empty.
  bool Undo(std::vector<Image*> layers);

  // Makes entry p's picture current on its layer, leaving the history as it is. Moves are
  // first turned into frames, since they depend on the picture they were made from.
  bool Restore(int p, std::vector<Image*> layers);

  void Clear();
  // The newest frame entry's picture (the state before the newest pixel step), or null.
  const Image* NewestFrame() const;

 private:
  Image TakeBuffer();
  void Recycle(Image&& image);
  void DropOldest();
  static void ApplyInverse(const UndoEntry& e, Image& image, Image& scratch);

  int limit_;
  std::deque<UndoEntry> entries_;
  std::vector<Image> spare_;  // buffers of dropped entries
  Image scratch_;
};

}  // namespace brimvale
