/*
 * Wraps libjpeg-turbo for decoding from a file or from memory into RGB rows, optionally scaled by
 * eighths. The calls go Open or OpenMemory, then ReadIccProfile if wanted, then Start, then
 * ReadRows until the rows run out; the library object is reused for the next input. libjpeg
 * reports fatal errors by jumping to the latest setjmp, so each method that calls into it for
 * decoding sets its own and turns the jump into a return value and an error text. DecodeJpegFile
 * runs the whole sequence for one file.
 */
#include "client/imaging/jpeg_decoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/imaging/jpeg_error_trap.h"

// After jpeglib.h (in the trap's header), which it needs.
#include <jerror.h>

namespace brimvale {
namespace {

constexpr std::size_t kReadChunk = 256 * 1024;
constexpr long kMaxLibraryMemory = 512L * 1024 * 1024;  // progressive files hold coefficients

// Source manager reading a file descriptor through one reused buffer.
struct FileSource {
  // Must stay the first member: libjpeg hands back a pointer to pub, which the callbacks cast to
  // FileSource.
  jpeg_source_mgr pub;
  int fd = -1;
  std::vector<JOCTET> buffer;
  bool readFailed = false;
  int readErrno = 0;
};

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

void SourceInit(j_decompress_ptr) {}

// libjpeg calls this when the buffer is used up. It either supplies at least one byte or leaves
// through ERREXIT, which does not return.
boolean SourceFill(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<FileSource*>(cinfo->src);
  ssize_t n;
  do {
    n = ::read(src->fd, src->buffer.data(), src->buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // Recorded before ERREXIT jumps away, so that ReadHeader can tell a failing disk from a bad
    // JPEG.
    src->readFailed = true;
    src->readErrno = errno;
    ERREXIT(cinfo, JERR_FILE_READ);
  }
  if (n == 0) {
    // A file cut short: hand libjpeg an end marker; it fills the rest of the picture.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->pub.next_input_byte = kFakeEoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  src->pub.next_input_byte = src->buffer.data();
  src->pub.bytes_in_buffer = static_cast<std::size_t>(n);
  return TRUE;
}

void SourceSkip(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<FileSource*>(cinfo->src);
  if (count <= 0) return;
  // A skip may be longer than what is buffered, so whole buffers are dropped and refilled until
  // the rest lies inside the current one. bytes_in_buffer is unsigned and would wrap if reduced by
  // more than it holds.
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    SourceFill(cinfo);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void SourceTerm(j_decompress_ptr) {}

}  // namespace

// cinfo points into trap and file, so this object must keep its address; holding it through a
// unique_ptr ensures that.
struct JpegDecoder::State {
  jpeg_decompress_struct cinfo{};
  ErrorTrap trap{};
  FileSource file{};
  bool fromFile = false;
  const std::uint8_t* memData = nullptr;
  std::size_t memSize = 0;
  jpeg_source_mgr* memSource = nullptr;  // made once by jpeg_mem_src, reset for each input
  bool started = false;
  std::vector<std::uint8_t> cmykRow;
};

JpegDecoder::JpegDecoder() : s_(std::make_unique<State>()) {
  InstallTrap(s_->trap);
  // The error handler has to be in place before jpeg_create_decompress, which may already report
  // through it. The memory limit comes after, because that call creates cinfo.mem.
  s_->cinfo.err = &s_->trap.pub;
  jpeg_create_decompress(&s_->cinfo);  // cannot fail short of memory exhaustion
  s_->cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
  s_->file.buffer.resize(kReadChunk);
  s_->file.pub.init_source = SourceInit;
  s_->file.pub.fill_input_buffer = SourceFill;
  s_->file.pub.skip_input_data = SourceSkip;
  s_->file.pub.resync_to_restart = jpeg_resync_to_restart;
  s_->file.pub.term_source = SourceTerm;
}

JpegDecoder::~JpegDecoder() {
  Close();
  jpeg_destroy_decompress(&s_->cinfo);
}

void JpegDecoder::SetError(const char* prefix) {
  error_ = prefix;
  error_ += s_->trap.message;
}

int JpegDecoder::Warnings() const { return static_cast<int>(s_->trap.pub.num_warnings); }

// Ends the current picture but keeps the libjpeg object for the next one. It leaves error_ alone,
// so the failure paths can set the text first and then close. A width of 0 afterwards makes Start
// refuse.
void JpegDecoder::Close() {
  jpeg_abort_decompress(&s_->cinfo);
  s_->started = false;
  if (s_->file.fd >= 0) {
    ::close(s_->file.fd);
    s_->file.fd = -1;
  }
  width_ = height_ = outWidth_ = outHeight_ = 0;
  scaleNum_ = 8;
  cmyk_ = false;
}

JpegOpenStatus JpegDecoder::Open(const std::string& path) {
  Close();
  error_.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, since building the message may change errno.
    int err = errno;
    error_ = path + ": " + std::strerror(err);
    return (err == ENOENT || err == ENOTDIR) ? JpegOpenStatus::kNoFile : JpegOpenStatus::kReadError;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  s_->file.fd = fd;
  s_->file.readFailed = false;
  s_->file.readErrno = 0;
  s_->file.pub.next_input_byte = nullptr;
  // An empty buffer makes libjpeg call SourceFill for the first byte.
  s_->file.pub.bytes_in_buffer = 0;
  s_->cinfo.src = &s_->file.pub;
  s_->fromFile = true;
  return ReadHeader();
}

JpegOpenStatus JpegDecoder::OpenMemory(const std::uint8_t* data, std::size_t size) {
  Close();
  error_.clear();
  if (size == 0) {
    error_ = "empty input";
    return JpegOpenStatus::kNotDecodable;
  }
  // Only the pointer is kept, so the caller's bytes must stay valid and unchanged until decoding
  // is finished or the decoder is closed.
  s_->memData = data;
  s_->memSize = size;
  s_->fromFile = false;
  return ReadHeader();
}

JpegOpenStatus JpegDecoder::ReadHeader() {
  s_->trap.pub.num_warnings = 0;
  // Any libjpeg error below lands here. The message is taken before Close, and a failed read is
  // reported apart from undecodable data.
  if (setjmp(s_->trap.jump)) {
    bool readFailed = s_->fromFile && s_->file.readFailed;
    SetError(readFailed ? "read error: " : "not a decodable JPEG: ");
    if (readFailed) error_ += std::string(" (") + std::strerror(s_->file.readErrno) + ")";
    Close();
    return readFailed ? JpegOpenStatus::kReadError : JpegOpenStatus::kNotDecodable;
  }
  if (!s_->fromFile) {
    // jpeg_mem_src makes its manager only when cinfo->src is null and refuses a foreign one.
    s_->cinfo.src = s_->memSource;
    jpeg_mem_src(&s_->cinfo, s_->memData, static_cast<unsigned long>(s_->memSize));
    // Remembered because Open points cinfo.src at the file source; the next memory input then
    // reuses this manager.
    s_->memSource = s_->cinfo.src;
  }
  // ICC profiles travel in APP2 markers. The setting outlasts a picture, so 0 is passed explicitly
  // to switch saving off again.
  jpeg_save_markers(&s_->cinfo, JPEG_APP0 + 2, keepIcc_ ? 0xFFFF : 0);
  jpeg_read_header(&s_->cinfo, TRUE);
  width_ = static_cast<int>(s_->cinfo.image_width);
  height_ = static_cast<int>(s_->cinfo.image_height);
  return JpegOpenStatus::kOk;
}

bool JpegDecoder::ReadIccProfile(std::vector<std::uint8_t>& icc) {
  icc.clear();
  if (!keepIcc_ || width_ <= 0) return false;
  JOCTET* data = nullptr;
  unsigned int length = 0;
  // An error here costs only the profile: unlike in the other methods, the picture stays open and
  // can still be decoded.
  if (setjmp(s_->trap.jump)) return false;
  if (!jpeg_read_icc_profile(&s_->cinfo, &data, &length) || !data) return false;
  icc.assign(data, data + length);
  // jpeg_read_icc_profile allocates the block with malloc and leaves it to the caller to free.
  std::free(data);
  return true;
}

bool JpegDecoder::Start(int minWidth, int minHeight, bool fast) {
  if (width_ <= 0 || height_ <= 0 || s_->started) {
    if (error_.empty()) error_ = "no picture to decode";
    return false;
  }
  jpeg_decompress_struct& c = s_->cinfo;
  int m = 8;
  if (minWidth > 0 || minHeight > 0) {
    // Picks the smallest scale that still covers both minimums: 4000x3000 with at least 1200x900
    // fails at 2/8 (1000x750) and stops at 3/8 (1500x1125). If the picture is smaller than asked,
    // m ends at 8, full size.
    for (m = 1; m < 8; ++m) {
      // libjpeg rounds scaled sizes up.
      std::int64_t ow = (std::int64_t{width_} * m + 7) / 8;
      std::int64_t oh = (std::int64_t{height_} * m + 7) / 8;
      if (ow >= minWidth && oh >= minHeight) break;
    }
  }
  scaleNum_ = m;
  c.scale_num = static_cast<unsigned>(m);
  c.scale_denom = 8;
  // libjpeg turns YCCK into CMYK but neither into RGB, so these files are read as CMYK and
  // converted row by row in ReadRows.
  cmyk_ = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
  // The faster, coarser settings apply only to a reduced picture; at full size the quality
  // settings stay.
  bool quick = fast && m < 8;
  c.dct_method = quick ? JDCT_IFAST : JDCT_ISLOW;
  c.do_fancy_upsampling = quick ? FALSE : TRUE;
  c.do_block_smoothing = quick ? FALSE : TRUE;

  if (setjmp(s_->trap.jump)) {
    SetError("cannot decode: ");
    Close();
    return false;
  }
  // Works out the output size without starting, so an oversized picture is refused before
  // jpeg_start_decompress allocates its buffers.
  jpeg_calc_output_dimensions(&c);
  if (std::int64_t{c.output_width} * c.output_height > kMaxOutputPixels) {
    error_ = "picture too large to decode (" + std::to_string(c.output_width) + "x" +
             std::to_string(c.output_height) + ")";
    Close();
    return false;
  }
  jpeg_start_decompress(&c);
  s_->started = true;
  outWidth_ = static_cast<int>(c.output_width);
  outHeight_ = static_cast<int>(c.output_height);
  if (cmyk_) s_->cmykRow.resize(static_cast<std::size_t>(outWidth_) * 4);
  return true;
}

// Returns the number of rows written, which is below count at the bottom of the picture and 0 once
// all are out, or -1 on an error or without a successful Start.
int JpegDecoder::ReadRows(std::uint8_t* const* rows, int count) {
  if (!s_->started) return -1;
  jpeg_decompress_struct& c = s_->cinfo;
  // Set anew because the frame that called setjmp in Start has returned. The branch must not use
  // done, whose value is indeterminate after a jump if it changed since.
  if (setjmp(s_->trap.jump)) {
    SetError("cannot decode: ");
    Close();
    return -1;
  }
  int done = 0;
  while (done < count && c.output_scanline < c.output_height) {
    // CMYK needs four bytes per pixel and does not fit the caller's RGB rows, so each line goes
    // through cmykRow, which holds just one.
    if (cmyk_) {
      JSAMPROW row = s_->cmykRow.data();
      if (jpeg_read_scanlines(&c, &row, 1) != 1) break;
      ConvertCmykRows(rows + done, 1);
      ++done;
    } else {
      JDIMENSION got = jpeg_read_scanlines(&c, const_cast<JSAMPARRAY>(rows + done),
                                           static_cast<JDIMENSION>(count - done));
      if (got == 0) break;
      done += static_cast<int>(got);
    }
  }
  return done;
}

void JpegDecoder::ConvertCmykRows(std::uint8_t* const* rows, int n) {
  // Photoshop-style CMYK JPEGs store inverted inks: R = C * K / 255 and so on.
  for (int r = 0; r < n; ++r) {
    const std::uint8_t* in = s_->cmykRow.data();
    std::uint8_t* out = rows[r];
    for (int x = 0; x < outWidth_; ++x, in += 4, out += 3) {
      int k = in[3];
      // Rounded to nearest: ink 200 with k 128 gives (25600 + 127) / 255 = 100, and 255 with 255
      // stays 255.
      out[0] = static_cast<std::uint8_t>((in[0] * k + 127) / 255);
      out[1] = static_cast<std::uint8_t>((in[1] * k + 127) / 255);
      out[2] = static_cast<std::uint8_t>((in[2] * k + 127) / 255);
    }
  }
}

// On a failure after out.Reset, out already has its final size and may be partly filled, so the
// caller must go by the return value.
bool DecodeJpegFile(const std::string& path, int minWidth, int minHeight, Image& out,
                    std::string* error) {
  JpegDecoder dec;
  if (dec.Open(path) != JpegOpenStatus::kOk || !dec.Start(minWidth, minHeight)) {
    if (error) *error = dec.Error();
    return false;
  }
  out.Reset(dec.OutputWidth(), dec.OutputHeight(), PixelFormat::kRgb24);
  std::vector<std::uint8_t*> rows(static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) rows[static_cast<std::size_t>(y)] = out.Row(y);
  int total = 0;
  while (total < out.height) {
    int n = dec.ReadRows(rows.data() + total, std::min(16, out.height - total));
    if (n <= 0) {
      // Zero rows is no libjpeg error, so there is no decoder message to pass on and a fixed text
      // is used.
      if (error) *error = n < 0 ? dec.Error() : "picture ended early";
      return false;
    }
    total += n;
  }
  return true;
}

}  // namespace brimvale
