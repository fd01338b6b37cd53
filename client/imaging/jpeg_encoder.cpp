/*
 * Compresses RGB rows into a baseline JPEG on a stdio stream through libjpeg. A picture passes
 * through Begin, optional WriteMarker calls, WriteRows until every row is in, and Finish; active_
 * marks that span, and the later calls fail outside it. Begin, WriteMarker, WriteRows and Finish
 * each arm the trap's jump point before entering the library, and after a jump they keep the
 * message and abort. SaveJpegFile feeds an image through this row by row into a staged file.
 */
#include "client/imaging/jpeg_encoder.h"

#include <algorithm>
#include <vector>

#include "client/imaging/jpeg_error_trap.h"
#include "common/atomic_file.h"

namespace brimvale {

struct JpegEncoder::State {
  jpeg_compress_struct cinfo{};
  ErrorTrap trap{};
};

JpegEncoder::JpegEncoder() : s_(std::make_unique<State>()) {
  // The error table must be filled and attached before jpeg_create_compress, which already reports
  // its own errors through cinfo.err.
  InstallTrap(s_->trap);
  s_->cinfo.err = &s_->trap.pub;
  jpeg_create_compress(&s_->cinfo);
}

JpegEncoder::~JpegEncoder() {
  Abort();
  jpeg_destroy_compress(&s_->cinfo);
}

bool JpegEncoder::Begin(std::FILE* out, int width, int height, int quality) {
  // Returns an object left in the middle of a picture to its start state; libjpeg refuses to set
  // up a new one otherwise.
  Abort();
  error_.clear();
  if (!out || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
      height > JPEG_MAX_DIMENSION) {
    error_ = "cannot encode a picture of " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  jpeg_compress_struct& c = s_->cinfo;
  // setjmp gives 0 when called directly and 1 when a fatal error jumps back here. Each method arms
  // it anew, because a jump into a method that has already returned is undefined.
  if (setjmp(s_->trap.jump)) {
    error_ = std::string("cannot encode: ") + s_->trap.message;
    Abort();
    return false;
  }
  jpeg_stdio_dest(&c, out);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Picks the file's colour space from in_color_space, so the input fields come first; it also
  // resets the quality, so jpeg_set_quality comes after.
  jpeg_set_defaults(&c);  // baseline, 4:2:0, standard Huffman tables, JFIF header only
  jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
  c.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&c, TRUE);
  active_ = true;
  return true;
}

bool JpegEncoder::WriteRows(const std::uint8_t* const* rows, int count) {
  if (!active_) return false;
  jpeg_compress_struct& c = s_->cinfo;
  if (setjmp(s_->trap.jump)) {
    error_ = std::string("cannot encode: ") + s_->trap.message;
    Abort();
    return false;
  }
  int done = 0;
  while (done < count) {
    // One call may take fewer rows than offered, so the loop goes on from the first row not yet
    // taken.
    JDIMENSION n = jpeg_write_scanlines(&c, const_cast<JSAMPARRAY>(rows + done),
                                        static_cast<JDIMENSION>(count - done));
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return true;
}

bool JpegEncoder::WriteMarker(int code, const std::uint8_t* payload, std::size_t size) {
  // A segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 = 65533 for the
  // payload.
  if (!active_ || size > 65533 || !((code >= 0xE0 && code <= 0xEF) || code == 0xFE)) {
    if (error_.empty()) error_ = "cannot write this marker";
    return false;
  }
  if (setjmp(s_->trap.jump)) {
    error_ = std::string("cannot encode: ") + s_->trap.message;
    Abort();
    return false;
  }
  jpeg_write_marker(&s_->cinfo, code, payload, static_cast<unsigned int>(size));
  return true;
}

bool JpegEncoder::Finish() {
  if (!active_) return false;
  if (setjmp(s_->trap.jump)) {
    error_ = std::string("cannot encode: ") + s_->trap.message;
    Abort();
    return false;
  }
  jpeg_finish_compress(&s_->cinfo);
  active_ = false;
  return true;
}

void JpegEncoder::Abort() {
  jpeg_abort_compress(&s_->cinfo);
  active_ = false;
}

bool SaveJpegFile(const std::string& path, const Image& image, int quality, std::string* error) {
  if (image.Empty()) {
    if (error) *error = "empty picture";
    return false;
  }
  StagedFile file;
  if (!file.Open(path, error)) return false;
  JpegEncoder enc;
  if (!enc.Begin(file.File(), image.width, image.height, quality)) {
    if (error) *error = enc.Error();
    return false;
  }
  std::vector<std::uint8_t> rgb;
  const bool bgra = image.format == PixelFormat::kBgra32;
  if (bgra) rgb.resize(static_cast<std::size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.Row(y);
    if (bgra) {
      for (int x = 0; x < image.width; ++x) {
        // Swaps blue and red and skips alpha: for x = 2, rgb[6..8] come from row[10], row[9] and
        // row[8].
        rgb[3 * x + 0] = row[4 * x + 2];
        rgb[3 * x + 1] = row[4 * x + 1];
        rgb[3 * x + 2] = row[4 * x + 0];
      }
      row = rgb.data();
    }
    if (!enc.WriteRows(&row, 1)) {
      if (error) *error = enc.Error();
      return false;
    }
  }
  if (!enc.Finish()) {
    if (error) *error = enc.Error();
    return false;
  }
  // Reached only after Finish has succeeded, so a picture that failed to encode is not committed
  // to path.
  return file.Commit(error);
}

}  // namespace brimvale
