/*
 * Keeps a growing copy of a photo's first bytes and gathers a decoder's rows into one RGB picture.
 * DecodeImage gives the decoder a source, which it can ask for more bytes, and a collector, whose
 * Begin must size the picture before Row copies into it.
 */
#include "client/imaging/image_decoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace brimvale {
namespace {

std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  // Relaxed order is enough: the number only has to be unique and guards no other memory.
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ImageSource::ImageSource(std::string path, std::vector<std::uint8_t>& head)
    : serial_(NextSerial()), path_(std::move(path)), head_(head) {
  head_.clear();
}

// With 16 bytes held and 64 asked of a 40-byte file, reading starts at offset 16, stops when pread
// returns 0, and the head is trimmed to 40. Growing may move the buffer, so pointers from an
// earlier Head() go stale.
DecodeStatus ImageSource::ReadHead(std::size_t bytes) {
  if (whole_ || head_.size() >= bytes) return DecodeStatus::kOk;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error_ = path_ + ": " + std::strerror(err);
    return err == ENOENT || err == ENOTDIR ? DecodeStatus::kNoFile : DecodeStatus::kReadError;
  }
  // Only the part not read yet.
  std::size_t got = head_.size();
  head_.resize(bytes);
  while (got < bytes) {
    const ssize_t n = ::pread(fd, head_.data() + got, bytes - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      head_.resize(got);
      error_ = "read error: " + path_ + ": " + std::strerror(err);
      return DecodeStatus::kReadError;
    }
    if (n == 0) {
      // Set only once the end is met: a file exactly `bytes` long leaves it false.
      whole_ = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  head_.resize(got);
  return DecodeStatus::kOk;
}

ImageCollector::ImageCollector(const WantedSize& wanted, Image& out) : wanted_(wanted), out_(out) {}

GridSize ImageCollector::Wanted(const ImageInfo& info) {
  return wanted_ ? wanted_(info) : GridSize{0, 0};
}

bool ImageCollector::Begin(int width, int height) {
  out_.Reset(width, height, PixelFormat::kRgb24);
  return true;
}

void ImageCollector::Row(int y, const std::uint8_t* rgb) {
  std::memcpy(out_.Row(y), rgb, out_.Stride());
}

DecodeStatus DecodeImage(ImageDecoder& decoder, ImageSource& source, const WantedSize& wanted,
                         Image& rgb, ImageInfo* info) {
  // Decoded into a local picture, so a failure leaves the caller's rgb as it was.
  Image picture;
  ImageCollector sink(wanted, picture);
  const DecodeStatus status = decoder.Decode(source, sink, info);
  if (status == DecodeStatus::kOk) rgb = std::move(picture);
  return status;
}

}  // namespace brimvale
