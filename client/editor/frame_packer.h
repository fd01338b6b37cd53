#pragma once
// Keeps the undo history's whole-frame entries small. An entry becomes the byte difference
// between the picture before its step and the picture after it (before - after, modulo 256),
// which a worker thread deflates: most steps leave a difference that is mostly zeros or small
// numbers, so twenty entries of a 24-megapixel photo fit in a few hundred megabytes where
// twenty frames would take 1.4 GB. The step itself does not wait for the packing.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

struct PackedFrame {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kRgb24;
  std::atomic<bool> abandoned{false};  // its entry is gone: the worker may stop

  std::mutex mutex;  // guards the two below
  Image delta;       // the raw difference, until packed
  std::vector<std::uint8_t> bytes;
  bool packed = false;

  bool Fits(const Image& image) const {
    return image.width == width && image.height == height && image.format == format;
  }
  std::size_t HeldBytes();
};

class FramePacker {
 public:
  FramePacker() = default;
  FramePacker(const FramePacker&) = delete;
  FramePacker& operator=(const FramePacker&) = delete;
  ~FramePacker();

  // Turns before into the difference to after (same size and format) and queues it for
  // packing. Waits while two others are still queued, so unpacked frames never pile up.
  std::shared_ptr<PackedFrame> Pack(Image&& before, const Image& after);

  // image holds the picture after the step; makes it the picture before. False (image left
  // as it was) when the sizes differ or the packed bytes are damaged.
  bool Unpack(PackedFrame& frame, Image& image);

  // The frame's entry is gone: a queued frame leaves the queue and gives its buffer back at
  // once; one being packed stops at its next chunk.
  void Abandon(const std::shared_ptr<PackedFrame>& frame);

  // Waits until everything queued is packed (tests and benchmarks).
  void WaitIdle();

  // Whole-frame buffers are reused: a fresh 70 MB allocation costs more than a step.
  Image TakeBuffer();
  void Recycle(Image&& image);

 private:
  void Run();
  void PackOne(PackedFrame& frame);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<PackedFrame>> queue_;
  std::shared_ptr<PackedFrame> current_;  // being packed
  bool stopping_ = false;
  std::vector<Image> spare_;
  std::thread worker_;
};

}  // namespace brimvale
