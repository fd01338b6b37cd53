/*
 * Finds out how a JPEG was encoded from its header alone, and encodes pictures with settings of
 * that kind. Reading goes through libjpeg, which exposes the quantization tables and sampling
 * factors; the tables are compared with the standard ones at each quality from 1 to 100. Writing
 * goes through TurboJPEG, which takes a quality and a sampling directly. JpegEncoding carries the
 * settings between the two halves.
 */
#include "client/editor/jpeg_encoding.h"

#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace brimvale {
namespace {

// The example tables of the JPEG standard (Annex K), natural order.
constexpr std::uint16_t kStandardLuma[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::uint16_t kStandardChroma[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The worst difference between a table and the standard one scaled for quality q, as the
// reference encoder scales it (baseline: at most 255). A photo turned by a quarter without
// loss carries its tables transposed, so that reading counts too.
int Distance(const std::uint16_t* table, const std::uint16_t* standard, int q) {
  // The scale is a percentage: 200 at quality 25, 100 at 50, 10 at 95. At 95 the first luma value,
  // 16, becomes (16 * 10 + 50) / 100 = 2.
  const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
  int worst = 0, worstTransposed = 0;
  for (int i = 0; i < 64; ++i) {
    const int want = std::clamp((standard[i] * scale + 50) / 100, 1, 255);
    worst = std::max(worst, std::abs(want - static_cast<int>(table[i])));
    // Swaps row and column: i = 1 (row 0, column 1) reads index 8 (row 1, column 0).
    const int transposed = (i % 8) * 8 + i / 8;
    worstTransposed =
        std::max(worstTransposed, std::abs(want - static_cast<int>(table[transposed])));
  }
  // Each reading keeps its own worst value, so a table must fit wholly one way; matches from the
  // two are not mixed.
  return std::min(worst, worstTransposed);
}

// pub must stay the first member: libjpeg holds only a pointer to it, and TrapExit casts that back
// to the whole struct.
struct HeaderTrap {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default one ends the process; the jump
// hands control back to ReadHeader instead.
void TrapExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<HeaderTrap*>(cinfo->err)->jump, 1);
}
// Replaces the default handler, which may print warnings to stderr.
void Quiet(j_common_ptr, int) {}

// Apart, so no local of the caller lives across the jump.
bool ReadHeader(jpeg_decompress_struct* d, HeaderTrap* trap) {
  if (setjmp(trap->jump)) return false;
  return jpeg_read_header(d, TRUE) == JPEG_HEADER_OK;
}

// The factors only mean something relative to each other. With both chroma components at 1x1, the
// luma factors give the reduction directly: 2x2 is 4:2:0 and 2x1 is 4:2:2.
ChromaSubsampling SamplingOf(const jpeg_decompress_struct& d) {
  if (d.num_components == 1) return ChromaSubsampling::kGrey;
  if (d.num_components != 3) return ChromaSubsampling::k444;
  const jpeg_component_info* c = d.comp_info;
  for (int i = 1; i < 3; ++i)
    if (c[i].h_samp_factor != 1 || c[i].v_samp_factor != 1) return ChromaSubsampling::k444;
  const int h = c[0].h_samp_factor, v = c[0].v_samp_factor;
  if (h == 1 && v == 1) return ChromaSubsampling::k444;
  if (h == 2 && v == 1) return ChromaSubsampling::k422;
  if (h == 2 && v == 2) return ChromaSubsampling::k420;
  if (h == 1 && v == 2) return ChromaSubsampling::k440;
  if (h == 4 && v == 1) return ChromaSubsampling::k411;
  return ChromaSubsampling::k444;  // an unusual layout: keep every colour sample
}

int TurboSampling(ChromaSubsampling s) {
  switch (s) {
    case ChromaSubsampling::k444:
      return TJSAMP_444;
    case ChromaSubsampling::k422:
      return TJSAMP_422;
    case ChromaSubsampling::k420:
      return TJSAMP_420;
    case ChromaSubsampling::k440:
      return TJSAMP_440;
    case ChromaSubsampling::k411:
      return TJSAMP_411;
    case ChromaSubsampling::kGrey:
      return TJSAMP_GRAY;
  }
  return TJSAMP_420;
}

// Asks whether the three colour bytes are equal, so RGB and BGRA order give the same answer; alpha
// is ignored.
bool IsGrey(const Image& image) {
  const int bpp = image.BytesPerPixel();
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* p = image.Row(y);
    for (int x = 0; x < image.width; ++x, p += bpp)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}

}  // namespace

int EstimateJpegQuality(const std::uint16_t* luma, const std::uint16_t* chroma) {
  // Starting at 2 lets through only distances 0 and 1. The strict comparison below keeps the
  // lowest quality among equals, while an exact match still replaces an earlier one that is off by
  // one.
  int best = 0, bestDistance = 2;
  for (int q = 1; q <= 100; ++q) {
    int d = Distance(luma, kStandardLuma, q);
    // Both tables have to fit at the same quality, so the worse of the two counts.
    if (chroma) d = std::max(d, Distance(chroma, kStandardChroma, q));
    if (d < bestDistance) {
      best = q;
      bestDistance = d;
    }
  }
  return best;
}

std::optional<JpegEncoding> ReadJpegEncoding(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  jpeg_decompress_struct d{};
  HeaderTrap trap{};
  d.err = jpeg_std_error(&trap.pub);
  // Set after jpeg_std_error, which fills in all the handlers and would overwrite these.
  trap.pub.error_exit = TrapExit;
  trap.pub.emit_message = Quiet;
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  std::optional<JpegEncoding> out;
  if (ReadHeader(&d, &trap)) {
    JpegEncoding e;
    e.sampling = SamplingOf(d);
    const auto table = [&d](int component) -> const JQUANT_TBL* {
      // The table number comes from the file, so it is checked before it indexes the array; a slot
      // whose table was not defined is null.
      const int n = d.comp_info[component].quant_tbl_no;
      return n >= 0 && n < NUM_QUANT_TBLS ? d.quant_tbl_ptrs[n] : nullptr;
    };
    const JQUANT_TBL* luma = table(0);
    const JQUANT_TBL* chroma = d.num_components == 3 ? table(1) : nullptr;
    // A missing luma table gives 0, the same as tables that fit no quality, and both end in
    // kEditorJpegQuality.
    const int q =
        luma ? EstimateJpegQuality(luma->quantval, chroma ? chroma->quantval : nullptr) : 0;
    e.quality = q > 0 ? q : kEditorJpegQuality;
    out = e;
  }
  // Reached whether or not the header could be read, so the decoder and the file are released
  // either way.
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return out;
}

bool EncodeJpeg(const Image& image, const JpegEncoding& encoding, std::string& bytes,
                std::string* error) {
  if (image.Empty()) {
    if (error) *error = "empty picture";
    return false;
  }
  ChromaSubsampling sampling = encoding.sampling;
  if (sampling == ChromaSubsampling::kGrey && !IsGrey(image)) sampling = ChromaSubsampling::k444;
  tjhandle h = tjInitCompress();
  if (!h) {
    if (error) *error = "cannot start the JPEG encoder";
    return false;
  }
  // A null buffer of size 0 makes TurboJPEG allocate the output itself, which is why tjFree
  // releases it below.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int format = image.format == PixelFormat::kBgra32 ? TJPF_BGRA : TJPF_RGB;
  const bool ok = tjCompress2(h, image.pixels.data(), image.width, static_cast<int>(image.Stride()),
                              image.height, format, &out, &size, TurboSampling(sampling),
                              std::clamp(encoding.quality, 1, 100), TJFLAG_ACCURATEDCT) == 0;
  // The error text is fetched from the handle, so this must come before tjDestroy. On failure
  // bytes keeps its earlier content.
  if (ok)
    bytes.assign(reinterpret_cast<const char*>(out), size);
  else if (error)
    *error = std::string("cannot encode: ") + tjGetErrorStr2(h);
  tjFree(out);
  tjDestroy(h);
  return ok;
}

}  // namespace brimvale
