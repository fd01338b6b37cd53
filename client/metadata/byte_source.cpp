/*
 * Serves byte ranges from memory or a file, clipped to the source's size, so a short count rather
 * than an error tells the caller that bytes are lacking. The file source answers small reads from
 * one buffered window and refills it on a miss. The cursor sits on either source and turns short
 * counts into all-or-nothing reads.
 */
#include "client/metadata/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brimvale {
namespace {
constexpr std::size_t kWindowBytes = 8192;
}

std::size_t MemoryByteSource::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) {
  if (offset >= size_) return 0;
  std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
  std::memcpy(out, data_ + offset, count);
  return count;
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileByteSource::Open(const std::string& path, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = "cannot open " + path + ": " + why;
    return false;
  };
  // Non-blocking so that a named pipe cannot hold the open; only regular files are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, since close may overwrite errno.
    int err = errno;
    ::close(fd);
    return fail(std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::size_t FileByteSource::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) {
  if (fd_ < 0 || offset >= size_) return 0;
  // Clipped to the size taken at Open. With 10000 bytes, a read of 4096 at 9000 becomes 1000.
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
  std::size_t done = 0;
  while (done < n) {
    std::uint64_t at = offset + done;
    // An empty window contains no offset, so the first read always lands here.
    if (at < windowStart_ || at >= windowStart_ + window_.size()) {
      if (n - done >= kWindowBytes) {  // large reads go straight through
        ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
        continue;
      }
      window_.resize(kWindowBytes);
      ssize_t got = ::pread(fd_, window_.data(), kWindowBytes, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // The buffer was already resized for the refill and no longer matches windowStart_;
        // emptying it keeps later reads from taking its bytes as file content.
        window_.clear();
        break;
      }
      // A short pread leaves a shorter window; the loop refills from where it ends.
      window_.resize(static_cast<std::size_t>(got));
      windowStart_ = at;
    }
    std::size_t from = static_cast<std::size_t>(at - windowStart_);
    std::size_t count = std::min(n - done, window_.size() - from);
    std::memcpy(out + done, window_.data() + from, count);
    done += count;
  }
  return done;
}

bool ByteCursor::Read(std::uint8_t* out, std::size_t n) {
  if (pos_ < 0) return false;
  if (n == 0) return true;
  std::uint64_t at = static_cast<std::uint64_t>(pos_);
  // Subtracting after the first test avoids the overflow that at + n could have.
  if (at >= source_.Size() || source_.Size() - at < n) return false;
  if (source_.ReadAt(at, out, n) != n) return false;
  pos_ += static_cast<std::int64_t>(n);
  return true;
}

bool ByteCursor::ReadBigEndianWord(std::uint16_t& w) {
  std::uint8_t b[2];
  if (!Read(b, 2)) return false;
  w = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
  return true;
}

}  // namespace brimvale
