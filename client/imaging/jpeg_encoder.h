#pragma once
// JPEG encoding on libjpeg-turbo. Every libjpeg error ends in a false return with Error() set,
// never in an abort.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "client/imaging/image.h"

namespace brimvale {

class JpegEncoder {
 public:
  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // Starts a baseline JFIF JPEG of width x height RGB pixels at quality (1..100) into out.
  // No metadata of any source is written.
  bool Begin(std::FILE* out, int width, int height, int quality);
  // Writes a marker segment (code 0xE0..0xEF or 0xFE) with payload after the JFIF header;
  // only between Begin and the first rows. At most 65533 payload bytes.
  bool WriteMarker(int code, const std::uint8_t* payload, std::size_t size);
  // Writes the next rows, 3 bytes per pixel.
  bool WriteRows(const std::uint8_t* const* rows, int count);
  // Writes the end of the image and flushes the libjpeg buffer into out.
  bool Finish();
  void Abort();

  const std::string& Error() const { return error_; }

  struct State;

 private:
  std::unique_ptr<State> s_;
  std::string error_;
  bool active_ = false;
};

// Writes image (RGB or BGRA, alpha dropped) as a baseline JPEG at quality to path, through a
// temporary file beside it that is renamed into place. False with error set on failure.
bool SaveJpegFile(const std::string& path, const Image& image, int quality,
                  std::string* error = nullptr);

}  // namespace brimvale
