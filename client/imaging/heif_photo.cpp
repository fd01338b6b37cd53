/*
 * Reads HEIF photos through libheif, feeding it the file by callbacks and turning its pictures
 * into RGB images with a colour profile. Open comes first: it loads the library, creates the State
 * that the other methods share, and has libheif parse the file through the Reader functions.
 * FindThumbnail then leaves its choice in State for DecodeThumbnail, while Decode and Profile work
 * on the primary picture. The descriptor stays open after Open, because the picture data is read
 * only when something is decoded.
 */
#include "client/imaging/heif_photo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "client/imaging/heif_library.h"

namespace brimvale {
namespace {

// Loaded by HeifPhoto::Open before any handle exists.
const HeifLibrary& Heif() { return *LoadHeifLibrary(); }

// The deleters go through the function table, which is loaded before any handle can exist;
// unique_ptr does not call them for null.
struct HandleRelease {
  void operator()(heif_image_handle* h) const { Heif().image_handle_release(h); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { Heif().image_release(i); }
};
using HandlePtr = std::unique_ptr<heif_image_handle, HandleRelease>;
using ImagePtr = std::unique_ptr<heif_image, ImageRelease>;

// Prefers an ICC profile and falls back to the nclx values; with neither, the result keeps its
// default kind.
ColourProfile ProfileOf(const heif_image_handle* handle) {
  ColourProfile p;
  const heif_color_profile_type type = Heif().image_handle_get_color_profile_type(handle);
  if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
    const std::size_t size = Heif().image_handle_get_raw_color_profile_size(handle);
    // An empty profile, or one of 64 MiB or more, is passed over before anything is allocated, and
    // the nclx values are tried instead.
    if (size > 0 && size < (std::size_t{64} << 20)) {
      p.icc.resize(size);
      if (Heif().image_handle_get_raw_color_profile(handle, p.icc.data()).code == heif_error_Ok) {
        p.kind = ColourProfile::Kind::kIcc;
        return p;
      }
      // A failed read may have left bytes behind; an nclx result must not carry them.
      p.icc.clear();
    }
  }
  // The library allocates this struct, so it is freed here once its values are copied.
  heif_color_profile_nclx* nclx = nullptr;
  if (Heif().image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx) {
    p.kind = ColourProfile::Kind::kNclx;
    p.nclx.primaries = static_cast<std::uint16_t>(nclx->color_primaries);
    p.nclx.transfer = static_cast<std::uint16_t>(nclx->transfer_characteristics);
    p.nclx.matrix = static_cast<std::uint16_t>(nclx->matrix_coefficients);
    p.nclx.fullRange = nclx->full_range_flag != 0;
    Heif().nclx_color_profile_free(nclx);
  }
  return p;
}

}  // namespace

// Compares width-to-height ratios. For a 4032 x 3024 photo (1.333) a 320 x 240 thumbnail matches
// exactly, while 240 x 320 (0.75) is off by 0.44 against a tolerance of about 0.024.
bool HasPhotoShape(int w, int h, int tw, int th) {
  if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) return false;
  const double want = static_cast<double>(w) / h, have = static_cast<double>(tw) / th;
  // The second term allows for sizes rounded to whole pixels: one pixel on the shorter side shifts
  // the ratio by about that much, which matters more the smaller the thumbnail is.
  return std::fabs(have / want - 1.0) <= 0.02 + 1.0 / std::min(tw, th);
}

// What one open photo holds. Its address is the `user` pointer of the reader callbacks, so it must
// not move while the context lives; HeifPhoto keeps it on the heap for that.
struct HeifPhoto::State {
  heif_context* context = nullptr;
  HandlePtr primary;
  HandlePtr thumbnail;
  // The file, read where the library asks: its own file reader zero-fills and copies the whole
  // photo through a stream, several times the cost of reading it.
  int fd = -1;
  // The callbacks' own reading position, kept within 0 to `size`; pread does not use or move the
  // descriptor's offset.
  std::int64_t position = 0;
  std::int64_t size = 0;
  // The payloads of the top-level 'mdat' boxes, while the structure is read. This libheif copies
  // them whole into memory then, and reads every item's data again from the file when it is
  // decoded: for a phone's 24 MP photo that copy was a third of making its thumbnail. Whatever
  // it asks of them in one piece of at least kSkippedRead while the structure is read is left
  // unread (its buffer keeps its zeros).
  std::vector<std::pair<std::int64_t, std::int64_t>> payloads;
  bool readingStructure = false;
  // Members are destroyed only after this body, which would be after the context is freed, so the
  // handles are released by hand first. The descriptor goes last because the context reads through
  // it.
  ~State() {
    thumbnail.reset();
    primary.reset();
    if (context) Heif().context_free(context);
    if (fd >= 0) ::close(fd);
  }
};

namespace {

std::int64_t ReaderPosition(void* user) { return static_cast<HeifPhoto::State*>(user)->position; }

constexpr std::size_t kSkippedRead = std::size_t{1} << 20;

// The whole range must lie in one payload. A read that crosses its edge also covers box headers,
// which the library needs, so it is done for real.
bool InPayload(const HeifPhoto::State& s, std::int64_t from, std::int64_t to) {
  for (const auto& [begin, end] : s.payloads)
    if (from >= begin && to <= end) return true;
  return false;
}

// All or nothing: returns 0 with the position moved past the bytes, or 1 with the position
// unchanged.
int ReaderRead(void* data, std::size_t size, void* user) {
  auto* s = static_cast<HeifPhoto::State*>(user);
  // Comparing with what is left, rather than adding first, keeps a huge `size` from overflowing.
  // The earlier tests make the difference non-negative before it is cast.
  if (s->position < 0 || s->position > s->size ||
      size > static_cast<std::uint64_t>(s->size - s->position))
    return 1;
  const std::int64_t end = s->position + static_cast<std::int64_t>(size);
  // Reports success without touching the buffer, but still moves the position, as the next read
  // goes on from there. With no payloads listed this branch is never taken.
  if (s->readingStructure && size >= kSkippedRead && InPayload(*s, s->position, end)) {
    s->position = end;
    return 0;
  }
  auto* out = static_cast<std::uint8_t*>(data);
  std::size_t got = 0;
  // pread may return fewer bytes than asked or be interrupted by a signal, so it is repeated. Zero
  // means the file has become shorter than when it was opened, and the read fails.
  while (got < size) {
    const ssize_t n = ::pread(s->fd, out + got, size - got, static_cast<off_t>(s->position + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    got += static_cast<std::size_t>(n);
  }
  s->position += static_cast<std::int64_t>(size);
  return 0;
}

// The end of the file itself is a valid position; only an empty read succeeds there.
int ReaderSeek(std::int64_t position, void* user) {
  auto* s = static_cast<HeifPhoto::State*>(user);
  if (position < 0 || position > s->size) return 1;
  s->position = position;
  return 0;
}

// The file is complete from the start, so the answer is immediate: the size asked for is either
// there or never will be.
heif_reader_grow_status ReaderWait(std::int64_t size, void* user) {
  return size <= static_cast<HeifPhoto::State*>(user)->size
             ? heif_reader_grow_status_size_reached
             : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader kFileReader = {1, ReaderPosition, ReaderRead, ReaderSeek, ReaderWait};

// The payload ranges of the file's top-level 'mdat' boxes, from their headers.
void FindPayloads(HeifPhoto::State& s) {
  // Start of the current box. A box at 24 with length 400 and an 8-byte header has its payload
  // from 32 up to, not including, 424, and the next box starts at 424.
  std::int64_t at = 0;
  for (int boxes = 0; boxes < 64 && s.size - at >= 8; ++boxes) {
    // Sixteen bytes take in the 64-bit length of a large box in the same read; near the end of the
    // file, 8 are enough for a plain header.
    std::uint8_t h[16];
    const ssize_t n = ::pread(s.fd, h, sizeof h, static_cast<off_t>(at));
    if (n < 8) return;
    std::uint64_t length = static_cast<std::uint64_t>(h[0]) << 24 | h[1] << 16 | h[2] << 8 | h[3];
    std::int64_t header = 8;
    // A length of 1 means the real one follows as 64 bits; 0 means the box runs to the end of the
    // file.
    if (length == 1) {
      if (n < 16) return;
      length = 0;
      for (int i = 8; i < 16; ++i) length = length << 8 | h[i];
      header = 16;
    } else if (length == 0) {
      length = static_cast<std::uint64_t>(s.size - at);
    }
    // A length shorter than its header could keep the walk from advancing, and one past the end
    // would give a false range. The walk stops there and keeps the payloads already found.
    if (length < static_cast<std::uint64_t>(header) ||
        length > static_cast<std::uint64_t>(s.size - at))
      return;
    if (std::memcmp(h + 4, "mdat", 4) == 0)
      s.payloads.emplace_back(at + header, at + static_cast<std::int64_t>(length));
    at += static_cast<std::int64_t>(length);
  }
}

}  // namespace

// Read here, not by the library: listing a folder loads no decoder.
bool LooksLikeHeif(const std::uint8_t* head, std::size_t size) {
  // An ftyp box holds its length, its type, the major brand at 8, a minor version at 12 and the
  // compatible brands from 16 on.
  if (size < 16 || std::memcmp(head + 4, "ftyp", 4) != 0) return false;
  static constexpr const char* kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm",
                                            "hevs", "mif1", "msf1", "mif2", "avif", "avis"};
  auto known = [](const std::uint8_t* brand) {
    for (const char* b : kBrands)
      if (std::memcmp(brand, b, 4) == 0) return true;
    return false;
  };
  if (known(head + 8)) return true;
  // The compatible brands, as far as the box and the bytes given go.
  const std::size_t box =
      static_cast<std::size_t>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
  // A box length of 24 gives brands at 16 and 20. The smallest of the three bounds keeps the loop
  // inside the bytes given, whatever length the file claims.
  const std::size_t end = std::min(std::min(box, size), std::size_t{64});
  for (std::size_t at = 16; at + 4 <= end; at += 4)
    if (known(head + at)) return true;
  return false;
}

// Defined here because unique_ptr needs State complete to destroy it, and the header only declares
// it.
HeifPhoto::HeifPhoto() = default;
HeifPhoto::~HeifPhoto() = default;

bool HeifPhoto::Open(const std::string& path) {
  // Lets the object be opened again: the previous photo's handles, context and descriptor are let
  // go first.
  s_.reset();
  width_ = height_ = 0;
  error_.clear();
  // Must come before the first use of Heif(), which dereferences the table unchecked.
  if (!LoadHeifLibrary(&error_)) {
    error_ = path + ": " + error_;
    return false;
  }
  s_ = std::make_unique<State>();
  s_->context = Heif().context_alloc();
  if (!s_->context) {
    error_ = "out of memory";
    return false;
  }
  s_->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (s_->fd < 0 || ::fstat(s_->fd, &st) != 0) {
    // The error text is made before the reset, whose close could change errno.
    error_ = path + ": " + std::strerror(errno);
    s_.reset();
    return false;
  }
  s_->size = st.st_size;
  // For other releases the payload list stays empty, so every read is done in full.
  if (Heif().structureCopyUnused) FindPayloads(*s_);
  // Raised for this one call only: decoding later reads the same ranges and needs their real
  // bytes.
  s_->readingStructure = true;
  heif_error e = Heif().context_read_from_reader(s_->context, &kFileReader, s_.get(), nullptr);
  s_->readingStructure = false;
  heif_image_handle* primary = nullptr;
  if (e.code == heif_error_Ok) e = Heif().context_get_primary_image_handle(s_->context, &primary);
  if (e.code != heif_error_Ok) {
    error_ = path + ": " + (e.message ? e.message : "not a HEIF file");
    s_.reset();
    return false;
  }
  s_->primary.reset(primary);
  width_ = Heif().image_handle_get_width(primary);
  height_ = Heif().image_handle_get_height(primary);
  if (width_ <= 0 || height_ <= 0) {
    error_ = path + ": the photo has no size";
    s_.reset();
    return false;
  }
  return true;
}

// The choice stays in State for DecodeThumbnail. When nothing fits, `width` and `height` are left
// untouched.
bool HeifPhoto::FindThumbnail(int minWidth, int minHeight, int& width, int& height) {
  if (!s_) return false;
  const int n = Heif().image_handle_get_number_of_thumbnails(s_->primary.get());
  if (n <= 0) return false;
  std::vector<heif_item_id> ids(static_cast<std::size_t>(n));
  Heif().image_handle_get_list_of_thumbnail_IDs(s_->primary.get(), ids.data(), n);
  HandlePtr best;
  for (heif_item_id id : ids) {
    heif_image_handle* h = nullptr;
    if (Heif().image_handle_get_thumbnail(s_->primary.get(), id, &h).code != heif_error_Ok || !h)
      continue;
    // Takes ownership at once, so a thumbnail that is skipped or later replaced is released
    // without further code.
    HandlePtr handle(h);
    const int tw = Heif().image_handle_get_width(h), th = Heif().image_handle_get_height(h);
    // A thumbnail turned otherwise than the photo (or of another crop) is no picture of it.
    if (tw < minWidth || th < minHeight || !HasPhotoShape(width_, height_, tw, th)) continue;
    // Widths alone are enough to compare, as the candidates share the photo's shape. With a
    // minimum of 160 x 120, a 512 x 384 thumbnail gives way to a 320 x 240 one, and 128 x 96 was
    // already skipped. Equal widths keep the first.
    if (!best || tw < Heif().image_handle_get_width(best.get())) best = std::move(handle);
  }
  if (!best) return false;
  width = Heif().image_handle_get_width(best.get());
  height = Heif().image_handle_get_height(best.get());
  s_->thumbnail = std::move(best);
  return true;
}

namespace {

bool DecodeHandle(const heif_image_handle* handle, Image& rgb, std::string& error) {
  heif_decoding_options* options = Heif().decoding_options_alloc();
  // Zero has the library apply the file's rotation, mirror and crop, so the pixels come out as
  // shown. Deeper pictures are brought to 8 bits to fit three bytes a pixel.
  options->ignore_transformations = 0;
  options->convert_hdr_to_8bit = 1;
  heif_image* raw = nullptr;
  const heif_error e =
      Heif().decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGB, options);
  // Freed before the result is looked at, so both outcomes are covered.
  Heif().decoding_options_free(options);
  if (e.code != heif_error_Ok || !raw) {
    error = e.message ? e.message : "cannot decode the picture";
    return false;
  }
  // Owns the decoded picture until return; `plane` points into it, so the pixels are copied out
  // before then.
  ImagePtr image(raw);
  const int w = Heif().image_get_width(raw, heif_channel_interleaved);
  const int h = Heif().image_get_height(raw, heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane =
      Heif().image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
  if (!plane || w <= 0 || h <= 0 || stride < w * 3) {
    error = "the decoded picture has no pixels";
    return false;
  }
  rgb.Reset(w, h, PixelFormat::kRgb24);
  // Copied row by row because the library may pad its rows: 5 pixels take 15 bytes, but the stride
  // may be 16 or more.
  for (int y = 0; y < h; ++y)
    std::memcpy(rgb.Row(y), plane + static_cast<std::size_t>(stride) * y, rgb.Stride());
  return true;
}

}  // namespace

// Needs an earlier FindThumbnail that returned true. `profile` is written only once the picture
// has been decoded.
bool HeifPhoto::DecodeThumbnail(Image& rgb, ColourProfile& profile) {
  if (!s_ || !s_->thumbnail) return false;
  if (!DecodeHandle(s_->thumbnail.get(), rgb, error_)) return false;
  // A thumbnail is a picture of the photo: its own ICC profile holds, else the photo's colours
  // (encoders give thumbnails a default nclx box even when the photo has an ICC profile).
  const ColourProfile own = ProfileOf(s_->thumbnail.get());
  if (own.kind == ColourProfile::Kind::kIcc) {
    profile = own;
  } else {
    profile = ProfileOf(s_->primary.get());
    // The thumbnail's own nclx values count only when the photo has no profile at all.
    if (profile.kind == ColourProfile::Kind::kNone) profile = own;
  }
  return true;
}

bool HeifPhoto::Decode(Image& rgb, ColourProfile& profile) {
  if (!s_) return false;
  if (!DecodeHandle(s_->primary.get(), rgb, error_)) return false;
  profile = ProfileOf(s_->primary.get());
  return true;
}

// Without an open photo this is a default profile, not an error.
ColourProfile HeifPhoto::Profile() const {
  return s_ ? ProfileOf(s_->primary.get()) : ColourProfile{};
}

}  // namespace brimvale
