#pragma once
// Positional reads over a file or a buffer, never outside it: the image-metadata readers
// work on this so that files and fuzzed bytes take the same path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brimvale {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies the bytes [offset, offset + n) that exist into `out`; returns how many did.
  virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) = 0;
};

class MemoryByteSource : public ByteSource {
 public:
  MemoryByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// A read-only file with a small read-ahead window, for readers that take a byte at a time.
class FileByteSource : public ByteSource {
 public:
  FileByteSource() = default;
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  // False with `error` set when the file cannot be opened (a folder counts as unopenable).
  bool Open(const std::string& path, std::string* error);
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) override;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowStart_ = 0;
};

// A read position over a source that may stand anywhere, even past the end; reads there
// deliver nothing.
class ByteCursor {
 public:
  explicit ByteCursor(ByteSource& source) : source_(source) {}
  std::int64_t Position() const { return pos_; }
  void Seek(std::int64_t pos) { pos_ = pos; }
  void Skip(std::int64_t n) { pos_ += n; }
  // Reads exactly n bytes and moves past them; false (position unchanged) when they are not
  // all there.
  bool Read(std::uint8_t* out, std::size_t n);
  bool ReadByte(std::uint8_t& b) { return Read(&b, 1); }
  // Two bytes, the first the high byte.
  bool ReadBigEndianWord(std::uint16_t& w);

 private:
  ByteSource& source_;
  std::int64_t pos_ = 0;
};

}  // namespace brimvale
