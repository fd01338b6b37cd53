/*
 * Keeps earlier pictures as byte differences to the picture that followed and deflates them on one
 * worker thread. Pack subtracts and queues, Run takes frames in order, and PackOne swaps the raw
 * difference for zlib bytes. Unpack adds the difference back from whichever form the frame holds.
 * mutex_ guards the queue, current_ and the spare buffers, while each frame's own mutex guards the
 * change of form. Emptied buffers go back to a small stock for reuse.
 */
#include "client/editor/frame_packer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace brimvale {
namespace {
constexpr std::size_t kSpareBuffers = 2;
// Bounds the raw differences waiting: with two queued, a further Pack blocks until the worker
// takes one or one is abandoned.
constexpr std::size_t kMaxQueued = 2;
constexpr std::size_t kChunk = 1 << 20;

// Deflates data at the fastest level, a chunk at a time so that an abandoned frame stops
// early. Empty when abandoned or when zlib fails (the raw difference is kept then).
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data,
                                  const std::atomic<bool>& abandoned) {
  std::vector<std::uint8_t> out;
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return out;
  std::vector<std::uint8_t> buffer(kChunk);
  std::size_t offset = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (abandoned.load(std::memory_order_relaxed)) {
      out.clear();
      break;
    }
    // 2.5 MiB of data goes in as 1, 1 and 0.5 MiB, the last with Z_FINISH. Empty data finishes on
    // the first pass.
    const std::size_t take = std::min(kChunk, data.size() - offset);
    z.next_in = const_cast<Bytef*>(data.data() + offset);
    z.avail_in = static_cast<uInt>(take);
    offset += take;
    const int flush = offset == data.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&z);
        return {};
      }
      out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  out.shrink_to_fit();
  return out;
}

bool Inflate(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>& out) {
  // zlib counts available bytes in a uInt, so larger sizes would be cut short by the casts below.
  if (packed.size() > UINT_MAX || out.size() > UINT_MAX) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  // out must already have the expected size: a stream that ends early, runs over or leaves input
  // unread counts as failed.
  return rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
}

void AddInto(std::vector<std::uint8_t>& image, const std::vector<std::uint8_t>& delta) {
  std::uint8_t* p = image.data();
  const std::uint8_t* d = delta.data();
  const std::size_t n = image.size();
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(p[i] + d[i]);
}
}  // namespace

std::size_t PackedFrame::HeldBytes() {
  std::lock_guard lock(mutex);
  return packed ? bytes.capacity() : delta.pixels.capacity();
}

FramePacker::~FramePacker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Lets a deflate in progress stop at its next chunk, so that the join below does not wait for
    // a whole frame.
    for (auto& f : queue_) f->abandoned = true;
    if (current_) current_->abandoned = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<PackedFrame> FramePacker::Pack(Image&& before, const Image& after) {
  auto frame = std::make_shared<PackedFrame>();
  frame->width = before.width;
  frame->height = before.height;
  frame->format = before.format;
  std::uint8_t* p = before.pixels.data();
  const std::uint8_t* a = after.pixels.data();
  const std::size_t n = std::min(before.pixels.size(), after.pixels.size());
  // Wraps modulo 256 and loses nothing: 10 before and 250 after store 16, and 250 + 16 wraps back
  // to 10 in AddInto.
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(p[i] - a[i]);
  frame->delta = std::move(before);

  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queue_.size() < kMaxQueued; });
  queue_.push_back(frame);
  // The worker starts with the first frame; the lock held here keeps a second one from being
  // started.
  if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  lock.unlock();
  wake_.notify_one();
  return frame;
}

void FramePacker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<PackedFrame> frame = queue_.front();
    queue_.pop_front();
    current_ = frame;
    // Released while deflating, so that Pack and Abandon need not wait for the compression.
    lock.unlock();
    done_.notify_all();  // room in the queue
    PackOne(*frame);
    frame.reset();
    lock.lock();
    current_.reset();
    // The second notice is for WaitIdle, which also needs current_ to be empty.
    done_.notify_all();
  }
}

void FramePacker::PackOne(PackedFrame& frame) {
  // A frame out of the queue is changed by this thread alone, so delta is read without the
  // lock; undo may read it meanwhile, under the lock.
  std::vector<std::uint8_t> bytes = Deflate(frame.delta.pixels, frame.abandoned);
  if (bytes.empty() && !frame.abandoned) return;  // zlib failed: the raw difference stays
  Image raw;
  {
    // Both forms change under one lock, so Unpack sees either the raw difference or the finished
    // bytes. An abandoned frame may end with neither.
    std::lock_guard lock(frame.mutex);
    if (!bytes.empty()) {
      frame.bytes = std::move(bytes);
      frame.packed = true;
    }
    raw = std::move(frame.delta);
    frame.delta = Image{};
  }
  Recycle(std::move(raw));
}

// For a frame that will not be unpacked again, as its difference may be gone afterwards.
void FramePacker::Abandon(const std::shared_ptr<PackedFrame>& frame) {
  if (!frame) return;
  frame->abandoned = true;
  Image raw;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find(queue_.begin(), queue_.end(), frame);
    // If the worker has it, the flag set above stops the deflate and PackOne recycles the buffer.
    if (it == queue_.end()) return;  // being packed, or packed already
    queue_.erase(it);
  }
  done_.notify_all();
  {
    std::lock_guard lock(frame->mutex);
    raw = std::move(frame->delta);
    frame->delta = Image{};
  }
  Recycle(std::move(raw));
}

// image must hold the picture that followed the frame and receives the earlier one. Packed bytes
// are inflated into a separate buffer first, so a failure leaves image unchanged.
bool FramePacker::Unpack(PackedFrame& frame, Image& image) {
  if (!frame.Fits(image)) return false;
  // The packer's lock is never taken inside a frame's lock.
  Image delta = TakeBuffer();
  bool ok = true;
  {
    std::lock_guard lock(frame.mutex);
    if (!frame.packed) {
      AddInto(image.pixels, frame.delta.pixels);
    } else {
      delta.Reset(image.width, image.height, image.format);
      ok = Inflate(frame.bytes, delta.pixels);
      if (ok) AddInto(image.pixels, delta.pixels);
    }
  }
  Recycle(std::move(delta));
  return ok;
}

void FramePacker::WaitIdle() {
  std::unique_lock lock(mutex_);
  // The queue alone is not enough: the last frame leaves it before it is packed.
  done_.wait(lock, [this] { return queue_.empty() && !current_; });
}

Image FramePacker::TakeBuffer() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return Image{};
  Image b = std::move(spare_.back());
  spare_.pop_back();
  return b;
}

void FramePacker::Recycle(Image&& image) {
  if (image.pixels.capacity() == 0) return;
  std::lock_guard lock(mutex_);
  // Beyond the limit nothing is moved, and the buffer is freed with the caller's variable.
  if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(image));
}

}  // namespace brimvale
