#pragma once
// The editor's undo history of whole-image states, at most 20 entries. Turns and mirrors are
// kept as the step that undoes them (no pixels), adds as their amounts; every other entry
// holds the frame before the step until the step is sealed, then its packed difference to the
// picture after it (see frame_packer.h). Buffers of dropped entries are kept for reuse, so a
// long session allocates no new 100 MB buffers.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "client/editor/frame_packer.h"
#include "client/imaging/image.h"

namespace brimvale {

// kPacked entries hold the difference to the picture after their step, so they undo only
// on that picture: undo is last in, first out, and Restore gives the layer's newest entry the
// difference to the picture it restores.
enum class UndoKind { kFrame, kRotate, kFlipHorizontal, kFlipVertical, kAdd, kPacked };

// Makes a turn (kRotate by degrees, positive counter-clockwise) or a mirror on image, with
// scratch as working room; any other kind is no move and leaves image as it is. The one place
// moves are made: a step makes its move, its undo the same kind by -degrees (a mirror undoes
// itself).
void MakeMove(UndoKind kind, int degrees, Image& image, Image& scratch);

struct UndoEntry {
  int layer = 0;
  UndoKind kind = UndoKind::kFrame;
  int degrees = 0;         // kRotate: the turn that was made
  Image frame;             // kFrame: the picture before the step
  int add[3] = {0, 0, 0};  // kAdd: the amounts added to red, green, blue
  // kAdd: in picture order, the value before the add of every value the add left at its
  // bound (255 for a positive amount, 0 for a negative one); the rest subtract back exactly.
  std::vector<std::uint8_t> atBoundWas;
  std::shared_ptr<PackedFrame> packed;  // kPacked

  // Bytes this entry keeps in memory.
  std::size_t HeldBytes() const;
};

class UndoHistory {
 public:
  static constexpr int kDefaultLimit = 20;

  explicit UndoHistory(int limit = kDefaultLimit) : limit_(limit) {}
  ~UndoHistory() { Clear(); }
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  int Count() const { return static_cast<int>(entries_.size()); }
  int Limit() const { return limit_; }
  // A limit of 0 keeps nothing (a one-way run that never steps back).
  void SetLimit(int limit);
  bool Empty() const { return entries_.empty(); }
  const UndoEntry& At(int p) const { return entries_[static_cast<std::size_t>(p)]; }

  // Saves a copy of the layer's picture before a pixel step.
  void PushFrame(int layer, const Image& before);
  // After that step: keeps only the packed difference between the saved copy and after (the
  // layer's picture now). Does nothing unless the newest entry is that copy.
  void Seal(int layer, const Image& after);
  // Waits until sealed entries are packed (tests and benchmarks).
  void WaitForPacking() const { packer_.WaitIdle(); }
  // Notes an add of r, g, b about to be made to before: undoing subtracts it again and puts
  // back the few values the add clamped, so no frame is kept.
  void PushAdd(int layer, const Image& before, int r, int g, int b);
  // Notes a turn or mirror of the layer; undoing makes the opposite move.
  void PushMove(int layer, UndoKind kind, int degrees = 0);

  // Undoes the newest entry on layers (indexed by entry layer); false when empty.
  bool Undo(std::vector<Image*> layers);

  // Makes entry p's picture current on its layer, leaving the history as it is: undoing
  // afterwards still gives back each state in turn. Only the layer's newest entry depends on
  // the picture that changes; it becomes the packed difference to the restored picture, so
  // the history stays packed (a frame only when the sizes differ).
  bool Restore(int p, std::vector<Image*> layers);

  void Clear();
  // The newest frame entry's picture (the state before the newest pixel step), or null.
  const Image* NewestFrame() const;

 private:
  void Push(UndoEntry&& e);
  void Drop(UndoEntry& e);
  void DropOldest();
  void ApplyInverse(const UndoEntry& e, Image& image, Image& scratch);

  int limit_;
  std::deque<UndoEntry> entries_;
  bool sealable_ = false;  // the newest entry is a frame pushed for the step under way
  Image scratch_;
  mutable FramePacker packer_;  // last: stops its worker before the entries go
};

}  // namespace brimvale
