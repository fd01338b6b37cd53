#pragma once
// JPEG decoding on libjpeg-turbo. Every libjpeg error ends in a false return with Error() set,
// never in an abort; warnings (damaged entropy data) are tolerated and counted. A decoder keeps
// its buffers between files, so one serves a whole folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

// Why Open failed: the file could not be read, or its bytes are not a JPEG we can decode.
enum class JpegOpenStatus { kOk, kNoFile, kReadError, kNotDecodable };

class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Opens a file (or bytes that must outlive the decoding) and reads the header.
  JpegOpenStatus Open(const std::string& path);
  JpegOpenStatus OpenMemory(const std::uint8_t* data, std::size_t size);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Starts decoding at the smallest scale M/8 (M = 1..8) whose output is still at least
  // minWidth x minHeight; 0 x 0 (or a size above the photo's) decodes at full size.
  // fast trades a little accuracy of scaled decodes for speed (never at full size).
  bool Start(int minWidth, int minHeight, bool fast = false);
  int OutputWidth() const { return outWidth_; }
  int OutputHeight() const { return outHeight_; }
  int ScaleNum() const { return scaleNum_; }  // M of the chosen M/8

  // Reads up to count next rows, RGB 3 bytes per pixel, each OutputWidth() * 3 bytes.
  // Returns the number read (0 once all are read), -1 on an error.
  int ReadRows(std::uint8_t* const* rows, int count);

  // Ends the current file (after success or an error); the buffers stay for the next.
  void Close();

  // Whether Open keeps the file's ICC profile (APP2 segments) for ReadIccProfile; off unless
  // asked, since it costs the copying of those segments.
  void KeepIccProfile(bool keep) { keepIcc_ = keep; }
  // The ICC profile of the opened file (with KeepIccProfile on); false when it has none.
  bool ReadIccProfile(std::vector<std::uint8_t>& icc);

  const std::string& Error() const { return error_; }
  int Warnings() const;

  // Biggest output this decoder agrees to produce, in pixels; larger images fail cleanly.
  static constexpr std::int64_t kMaxOutputPixels = std::int64_t{1} << 28;  // 268 MP

  struct State;  // libjpeg objects and the error trampoline

 private:
  JpegOpenStatus ReadHeader();
  void ConvertCmykRows(std::uint8_t* const* rows, int n);
  void SetError(const char* prefix);

  std::unique_ptr<State> s_;
  std::string error_;
  int width_ = 0;
  int height_ = 0;
  int outWidth_ = 0;
  int outHeight_ = 0;
  int scaleNum_ = 8;
  bool cmyk_ = false;
  bool keepIcc_ = false;
};

// Decodes a whole file into an RGB image at the smallest scale that keeps at least
// minWidth x minHeight (0 x 0: full size). False with error set on failure.
bool DecodeJpegFile(const std::string& path, int minWidth, int minHeight, Image& out,
                    std::string* error = nullptr);

}  // namespace brimvale
