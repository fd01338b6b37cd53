/*
 * Decodes a sequential Huffman JPEG at one eighth of its size, using just the DC coefficient of
 * each block. ParseHeader has to succeed first: it stores the frame, the tables, the restart
 * interval and the scan start that DecodeEighth relies on. DecodeEighth strips the byte stuffing
 * inside the caller's buffer, runs DecodeBlock over the blocks to collect DC values in planes_,
 * and turns each luma block into one RGB pixel. AC symbols are decoded merely to find where a
 * block ends. A file outside the supported subset makes either method return false.
 */
#include "client/library/jpeg_dc_decoder.h"

#include <algorithm>
#include <cstring>

namespace brimvale {
namespace {

constexpr int kDcFastBits = 9;
constexpr int kAcFastBits = 11;
constexpr int kMultiBits = 12;
// A multi entry holds the bits used in bits 0 to 3, the coefficient advance in bits 4 to 9 and
// this end-of-block flag in bit 10. 0 means that not one whole symbol fits.
constexpr std::uint16_t kMultiEob = 1u << 10;
// AC lookup entries: kAcDone: code and magnitude bits together are (entry & 0xFF) bits and
// the coefficient index moves by (entry >> 8) & 0xFF (0: end of block). kAcCode: only the
// code fits, (entry & 0xFF) bits, symbol (entry >> 8) & 0xFF. 0: a code longer than the table.
constexpr std::uint32_t kAcDone = 1u << 30;
constexpr std::uint32_t kAcCode = 1u << 29;
// A DC entry has the code length in its low byte and the symbol, which is the number of difference
// bits, in the byte above.
constexpr std::uint32_t kDcFast = 1u << 30;
constexpr std::int64_t kMaxPlaneEntries = std::int64_t{1} << 24;

std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// Reads bits most significant first from unstuffed scan bytes; past the end it reads zeros and
// remembers that it did.
struct BitReader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  const std::uint8_t* start;
  // Unread bits sit at the top of buf, and nbits says how many of them count.
  std::uint64_t buf = 0;
  int nbits = 0;
  // Refill reads ahead, so padding alone is no error. Overrun subtracts the bits still unread
  // before it compares with the segment's length.
  std::int64_t padding = 0;  // zero bytes handed out past the end

  void Reset(const std::uint8_t* from, const std::uint8_t* to) {
    start = p = from;
    end = to;
    buf = 0;
    nbits = 0;
    padding = 0;
  }
  // Leaves at least 56 bits, enough for a 16-bit code and its magnitude bits. In the fast branch
  // with nbits 20, p moves (63 - 20) >> 3 = 5 bytes and nbits becomes 20 | 56 = 60. Bits loaded
  // beyond nbits are the same ones the next refill ORs in, so they do no harm.
  inline void Refill() {
    if (end - p >= 8) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      v = __builtin_bswap64(v);
      buf |= v >> nbits;
      p += (63 - nbits) >> 3;
      nbits |= 56;
    } else {
      while (nbits <= 56) {
        std::uint64_t b = 0;
        if (p < end)
          b = *p++;
        else
          ++padding;
        buf |= b << (56 - nbits);
        nbits += 8;
      }
    }
  }
  // n must be at least 1, because a shift by 64 is undefined. DecodeBlock therefore tests the size
  // before it peeks at magnitude bits.
  inline std::uint32_t Peek(int n) const { return static_cast<std::uint32_t>(buf >> (64 - n)); }
  inline void Skip(int n) {
    buf <<= n;
    nbits -= n;
  }
  // True when more bits were taken than the segment holds.
  bool Overrun() const { return (p - start + padding) * 8 - nbits > (end - start) * 8; }
};

// Canonical decoding of a code longer than the lookup table; -1 for an invalid code.
inline int SlowDecode(BitReader& br, const JpegDcDecoder::Huffman& t) {
  for (int l = 1; l <= 16; ++l) {
    std::int32_t code = static_cast<std::int32_t>(br.Peek(l));
    // A length without codes has maxcode -1, which no peeked value can match.
    if (code <= t.maxcode[l]) {
      br.Skip(l);
      return t.values[(t.valoffset[l] + code) & 0xFF];
    }
  }
  return -1;
}

// Turns s magnitude bits into a signed value; s must be at least 1. With s = 3, the bits 101 give
// 5, and 010 lies below 4 and gives 2 - 8 + 1 = -5.
inline int Extend(std::uint32_t v, int s) {
  return v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v);
}

// Decodes one block: returns false on a bad code; adds the DC difference to pred.
inline bool DecodeBlock(BitReader& br, const JpegDcDecoder::Huffman& dc,
                        const JpegDcDecoder::Huffman& ac, int& pred) {
  br.Refill();
  int s;
  std::uint32_t e = dc.fast[br.Peek(kDcFastBits)];
  if (e) {
    br.Skip(static_cast<int>(e & 0xFF));
    s = static_cast<int>((e >> 8) & 0xFF);
  } else {
    s = SlowDecode(br, dc);
  }
  // Catches the -1 of an invalid code as well as sizes beyond the 11 bits that a DC difference of
  // 8-bit samples can need.
  if (s < 0 || s > 11) return false;
  if (s) {
    pred += Extend(br.Peek(s), s);
    br.Skip(s);
  }
  // k is the index of the next coefficient; index 0 was the DC.
  int k = 1;
  while (k < 64) {
    br.Refill();
    // Several short symbols at once, unless they could run past the end of the block (where
    // the next bits are the next block's DC code).
    std::uint32_t m = ac.multi[br.Peek(kMultiBits)];
    int madv = static_cast<int>((m >> 4) & 63);
    if (m && k + madv <= 63) {
      br.Skip(static_cast<int>(m & 15));
      k += madv;
      if (m & kMultiEob) break;
      continue;
    }
    e = ac.fast[br.Peek(kAcFastBits)];
    if (e & kAcDone) {
      br.Skip(static_cast<int>(e & 0xFF));
      int adv = static_cast<int>((e >> 8) & 0xFF);
      // An advance of 0 marks the end of the block. Other entries have already counted the
      // magnitude bits in the skip.
      if (adv == 0) break;
      k += adv;
      continue;
    }
    int rs;
    if (e & kAcCode) {
      br.Skip(static_cast<int>(e & 0xFF));
      rs = static_cast<int>((e >> 8) & 0xFF);
    } else {
      rs = SlowDecode(br, ac);
      if (rs < 0) return false;
    }
    int r = rs >> 4, size = rs & 15;
    if (size) {
      // The magnitude bits are passed over unread, since AC values do not affect the result.
      br.Skip(size);
      k += r + 1;
    } else if (r == 15) {
      k += 16;
    } else {
      break;
    }
  }
  // A block may end at exactly 64. A run that leads further, such as k = 60 with r = 5 giving 66,
  // means damaged data.
  return k <= 64;
}

// YCbCr to RGB as libjpeg does it (16-bit fixed point, rounded).
struct ColourTables {
  // crR and cbB hold finished whole numbers. crG and cbG keep 16 fraction bits so that their sum
  // is rounded once; the half for that rounding is in cbG alone.
  int crR[256], cbB[256], crG[256], cbG[256];
  ColourTables() {
    constexpr int kBits = 16;
    constexpr std::int64_t kHalf = std::int64_t{1} << (kBits - 1);
    auto fix = [](double x) { return static_cast<std::int64_t>(x * (1 << 16) + 0.5); };
    for (int i = 0; i < 256; ++i) {
      std::int64_t x = i - 128;
      crR[i] = static_cast<int>((fix(1.40200) * x + kHalf) >> kBits);
      cbB[i] = static_cast<int>((fix(1.77200) * x + kHalf) >> kBits);
      crG[i] = static_cast<int>(-fix(0.71414) * x);
      cbG[i] = static_cast<int>(-fix(0.34414) * x + kHalf);
    }
  }
};

const ColourTables& Colours() {
  // Built on the first call and shared by later decodes.
  static const ColourTables tables;
  return tables;
}

inline std::uint8_t Clamp255(int v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Fills t.multi from the canonical code: for every kMultiBits-bit string, the whole AC
// symbols it starts with.
void BuildMulti(JpegDcDecoder::Huffman& t) {
  t.multi.assign(std::size_t{1} << kMultiBits, 0);
  // With code 00 for symbol 0x01 and 1010 for end of block, the string 0010001010xx holds two
  // coefficients of 3 bits each and the end code. Its entry is 10 bits, advance 2 and the end
  // flag.
  for (std::uint32_t bits = 0; bits < (1u << kMultiBits); ++bits) {
    int pos = 0, adv = 0;
    bool eob = false;
    int symbols = 0;
    while (pos < kMultiBits) {
      int sym = -1, len = 0;
      for (int l = 1; l <= kMultiBits - pos; ++l) {
        std::int32_t code =
            static_cast<std::int32_t>((bits >> (kMultiBits - pos - l)) & ((1u << l) - 1));
        if (code <= t.maxcode[l]) {
          sym = t.values[(t.valoffset[l] + code) & 0xFF];
          len = l;
          break;
        }
      }
      if (sym < 0) break;
      int r = sym >> 4, s = sym & 15;
      if (s == 0 && r != 15) {  // end of block
        pos += len;
        eob = true;
        ++symbols;
        break;
      }
      // A symbol whose magnitude bits reach beyond the window is left for the next lookup.
      if (pos + len + s > kMultiBits) break;
      int step = s == 0 ? 16 : r + 1;
      // From k = 1 an advance of 62 reaches index 63, the furthest DecodeBlock accepts from this
      // table. It also fits the six-bit field.
      if (adv + step > 62) break;
      pos += len + s;
      adv += step;
      ++symbols;
    }
    if (symbols > 0)
      t.multi[bits] = static_cast<std::uint16_t>(pos | (adv << 4) | (eob ? kMultiEob : 0));
  }
}

}  // namespace

// Builds the lookup tables from the 16 code counts per length and the symbols in code order. The
// caller has checked that count is the sum of those counts, at most 256, and that vals holds that
// many.
bool JpegDcDecoder::BuildTable(Huffman& t, const std::uint8_t* bits, const std::uint8_t* vals,
                               int count, bool ac) {
  const int fastBits = ac ? kAcFastBits : kDcFastBits;
  t.fast.assign(std::size_t{1} << fastBits, 0);
  std::memset(t.values, 0, sizeof t.values);
  std::memcpy(t.values, vals, static_cast<std::size_t>(count));
  std::int32_t code = 0;
  int k = 0;
  for (int l = 1; l <= 16; ++l) {
    int n = bits[l - 1];
    // Added to a code of this length, it gives the symbol's index. With two codes of length 2 and
    // then one of length 3, that third code is 4 and the offset 2 - 4 = -2, so the index is 2.
    t.valoffset[l] = k - code;
    for (int i = 0; i < n; ++i, ++k, ++code) {
      if (code >= (1 << l)) return false;  // more codes than this length holds (or all ones)
      // Longer codes still advance k and code. Their slots in fast stay 0, which sends DecodeBlock
      // to SlowDecode.
      if (l > fastBits) continue;
      std::uint32_t entry = 0;
      int sym = vals[k];
      if (!ac) {
        entry = kDcFast | static_cast<std::uint32_t>(l) | (static_cast<std::uint32_t>(sym) << 8);
      } else {
        // Symbol 0x23 means two zeros and a 3-bit value. With a 5-bit code the entry skips 8 bits
        // and moves 3 coefficients.
        int r = sym >> 4, s = sym & 15;
        if (sym == 0x00)
          entry = kAcDone | static_cast<std::uint32_t>(l);
        else if (sym == 0xF0)
          entry = kAcDone | static_cast<std::uint32_t>(l) | (16u << 8);
        else if (s != 0 && l + s <= fastBits)
          entry = kAcDone | static_cast<std::uint32_t>(l + s) |
                  (static_cast<std::uint32_t>(r + 1) << 8);
        else
          entry = kAcCode | static_cast<std::uint32_t>(l) | (static_cast<std::uint32_t>(sym) << 8);
      }
      // A short code owns every slot that begins with it: the 3-bit code 100 in a 9-bit table
      // fills slots 256 to 319.
      std::uint32_t first = static_cast<std::uint32_t>(code) << (fastBits - l);
      std::uint32_t span = 1u << (fastBits - l);
      std::fill(t.fast.begin() + first, t.fast.begin() + first + span, entry);
    }
    t.maxcode[l] = n ? code - 1 : -1;
    if (n && code >= (1 << l)) return false;  // no code may be all ones, as libjpeg insists
    code <<= 1;
  }
  t.maxcode[17] = 0x7FFFFFFF;
  t.defined = true;
  // Has to come last, because it reads maxcode, valoffset and values.
  if (ac) BuildMulti(t);
  return true;
}

// Walks the marker segments up to the start of the scan and refuses what DecodeEighth cannot
// handle. The state is cleared first, so tables of an earlier picture cannot serve this one.
// scanStart_ stays 0 until all checks have passed, and DecodeEighth refuses to run on 0.
bool JpegDcDecoder::ParseHeader(const std::uint8_t* data, std::size_t size) {
  width_ = height_ = ncomp_ = 0;
  restartInterval_ = 0;
  scanStart_ = 0;
  adobeRgb_ = false;
  for (int i = 0; i < 4; ++i) {
    dc_[i].defined = ac_[i].defined = false;
    quantDefined_[i] = false;
  }
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  bool jfif = false, adobeTransform0 = false;
  std::size_t pos = 2;
  while (true) {
    if (pos >= size || data[pos] != 0xFF) return false;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos >= size) return false;
    const int marker = data[pos++];
    // These markers carry no length field, so they cannot be walked over as segments.
    if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
      return false;
    if (pos + 2 > size) return false;
    // The length counts its own two bytes, hence the minimum of 2.
    const std::size_t len = Be16(data + pos);
    if (len < 2 || pos + len > size) return false;
    const std::uint8_t* seg = data + pos + 2;
    const std::size_t segLen = len - 2;

    if (marker == 0xC0 || marker == 0xC1) {
      if (ncomp_ || segLen < 6 || seg[0] != 8) return false;
      height_ = static_cast<int>(Be16(seg + 1));
      width_ = static_cast<int>(Be16(seg + 3));
      int nf = seg[5];
      if (width_ == 0 || height_ == 0 || (nf != 1 && nf != 3) || segLen < 6 + 3u * nf) return false;
      for (int c = 0; c < nf; ++c) {
        const std::uint8_t* f = seg + 6 + 3 * c;
        comp_[c].id = f[0];
        comp_[c].h = f[1] >> 4;
        comp_[c].v = f[1] & 15;
        comp_[c].quant = f[2];
        if (comp_[c].quant > 3 || comp_[c].h < 1 || comp_[c].v < 1 || comp_[c].h > 4 ||
            comp_[c].v > 4)
          return false;
      }
      ncomp_ = nf;
      if (nf == 3) {
        // Luma 1x1 to 2x2 blocks per chroma block; chroma one block each.
        if (comp_[0].h > 2 || comp_[0].v > 2) return false;
        for (int c = 1; c < 3; ++c)
          if (comp_[c].h != 1 || comp_[c].v != 1) return false;
      }
    } else if ((marker >= 0xC2 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC) {
      return false;  // progressive, lossless, arithmetic: libjpeg's job
    } else if (marker == 0xCC) {
      return false;  // arithmetic-coding conditioning
    } else if (marker == 0xC4) {
      std::size_t i = 0;
      while (i < segLen) {
        if (i + 17 > segLen) return false;
        int tc = seg[i] >> 4, th = seg[i] & 15;
        if (tc > 1 || th > 3) return false;
        int count = 0;
        for (int l = 0; l < 16; ++l) count += seg[i + 1 + l];
        // The symbols must lie inside the segment before BuildTable copies them.
        if (count > 256 || i + 17 + count > segLen) return false;
        if (!BuildTable(tc ? ac_[th] : dc_[th], seg + i + 1, seg + i + 17, count, tc == 1))
          return false;
        i += 17 + static_cast<std::size_t>(count);
      }
    } else if (marker == 0xDB) {
      std::size_t i = 0;
      while (i < segLen) {
        int pq = seg[i] >> 4, tq = seg[i] & 15;
        if (pq > 1 || tq > 3) return false;
        // A table takes 65 bytes with 8-bit entries or 129 with 16-bit ones. Its first entry is
        // the DC step, the one value kept.
        std::size_t bytes = 1 + 64u * (pq + 1);
        if (i + bytes > segLen) return false;
        dcQuant_[tq] = static_cast<std::uint16_t>(pq ? Be16(seg + i + 1) : seg[i + 1]);
        quantDefined_[tq] = true;
        i += bytes;
      }
    } else if (marker == 0xDD) {
      if (segLen < 2) return false;
      restartInterval_ = static_cast<int>(Be16(seg));
    } else if (marker == 0xE0) {
      if (segLen >= 5 && std::memcmp(seg, "JFIF\0", 5) == 0) jfif = true;
    } else if (marker == 0xEE) {
      if (segLen >= 12 && std::memcmp(seg, "Adobe", 5) == 0) adobeTransform0 = seg[11] == 0;
    } else if (marker == 0xDA) {
      if (!ncomp_ || segLen < 1) return false;
      int ns = seg[0];
      // All components must share one scan, because DecodeEighth reads a single interleaved scan.
      if (ns != ncomp_ || segLen < 1 + 2u * ns + 3) return false;
      for (int c = 0; c < ns; ++c) {
        // Interleaved blocks come in scan order; we take scans listing the frame's order.
        int id = seg[1 + 2 * c], tables = seg[2 + 2 * c];
        if (comp_[c].id != id) return false;
        comp_[c].dcTable = tables >> 4;
        comp_[c].acTable = tables & 15;
        if (comp_[c].dcTable > 3 || comp_[c].acTable > 3) return false;
        // Tables must come before the scan that uses them, so DecodeBlock does not meet an empty
        // lookup table.
        if (!dc_[comp_[c].dcTable].defined || !ac_[comp_[c].acTable].defined ||
            !quantDefined_[comp_[c].quant])
          return false;
      }
      const std::uint8_t* tail = seg + 1 + 2 * ns;
      // A sequential scan covers coefficients 0 to 63 without successive approximation.
      if (tail[0] != 0 || tail[1] != 63 || tail[2] != 0) return false;
      if (ncomp_ == 3) {
        bool rgbIds = comp_[0].id == 'R' && comp_[1].id == 'G' && comp_[2].id == 'B';
        // A JFIF marker outweighs the signs of RGB. Pictures judged to be RGB are refused, since
        // the final step converts from YCbCr.
        adobeRgb_ = !jfif && (adobeTransform0 || rgbIds);
        if (adobeRgb_) return false;
      }
      scanStart_ = pos + len;
      return true;
    }
    pos += len;
  }
}

// data must hold the bytes ParseHeader read. It is overwritten from the scan start on, so a second
// decode needs the file's bytes afresh.
bool JpegDcDecoder::DecodeEighth(std::uint8_t* data, std::size_t size, Image& out) {
  if (!ncomp_ || scanStart_ == 0 || scanStart_ > size) return false;

  // Remove byte stuffing in place and note where each restart interval begins.
  restarts_.clear();
  std::uint8_t* const scan = data + scanStart_;
  std::uint8_t* const end = data + size;
  std::uint8_t* r = scan;
  std::uint8_t* w = scan;
  int expectRst = 0;
  while (r < end) {
    std::uint8_t* ff =
        static_cast<std::uint8_t*>(std::memchr(r, 0xFF, static_cast<std::size_t>(end - r)));
    std::uint8_t* stop = ff ? ff : end;
    // Source and target may overlap, hence memmove; nothing is copied until the first byte has
    // been dropped.
    if (w != r) std::memmove(w, r, static_cast<std::size_t>(stop - r));
    w += stop - r;
    r = stop;
    if (!ff || r + 1 >= end) break;
    std::uint8_t b = r[1];
    if (b == 0x00) {
      *w++ = 0xFF;
      r += 2;
    } else if (b == 0xFF) {
      r += 1;  // fill byte before a marker
    } else if (b >= 0xD0 && b <= 0xD7) {
      // Restart markers count 0 to 7 and start over. One out of turn means that data was lost.
      if ((b & 7) != expectRst) return false;
      expectRst = (expectRst + 1) & 7;
      // The position is counted in the cleaned bytes, where the next interval will begin.
      restarts_.push_back(static_cast<std::size_t>(w - scan));
      r += 2;
    } else {
      break;  // end of the scan (EOI or another marker)
    }
  }
  const std::size_t cleanLen = static_cast<std::size_t>(w - scan);
  if (restartInterval_ == 0 && !restarts_.empty()) return false;

  // A scan of one component is not interleaved, so its sampling factors are ignored and each MCU
  // is one block.
  const bool single = ncomp_ == 1;
  const int hmax = single ? 1 : comp_[0].h;
  const int vmax = single ? 1 : comp_[0].v;
  const int w8 = (width_ + 7) / 8, h8 = (height_ + 7) / 8;
  // With width 100 and hmax 2 there are 7 MCUs, or 14 luma blocks per row, while the output is 13
  // pixels wide. The extra column is decoded but not shown.
  const int mcusX = (width_ + 8 * hmax - 1) / (8 * hmax);
  const int mcusY = (height_ + 8 * vmax - 1) / (8 * vmax);
  int stride[3];
  for (int c = 0; c < ncomp_; ++c) {
    int bh = single ? 1 : comp_[c].h, bv = single ? 1 : comp_[c].v;
    stride[c] = mcusX * bh;
    std::int64_t entries = std::int64_t{stride[c]} * mcusY * bv;
    // Bounds the memory that a header's claimed size can ask for, before the plane is resized.
    if (entries > kMaxPlaneEntries) return false;
    planes_[c].resize(static_cast<std::size_t>(entries));
  }

  BitReader br;
  auto segmentEnd = [&](std::size_t index) {
    return scan + (index < restarts_.size() ? restarts_[index] : cleanLen);
  };
  br.Reset(scan, segmentEnd(0));
  int pred[3] = {0, 0, 0};
  std::int64_t mcu = 0;
  for (int my = 0; my < mcusY; ++my) {
    for (int mx = 0; mx < mcusX; ++mx, ++mcu) {
      if (restartInterval_ && mcu > 0 && mcu % restartInterval_ == 0) {
        // With an interval of 4, MCU 4 begins at restarts_[0] and MCU 8 at restarts_[1].
        std::size_t index = static_cast<std::size_t>(mcu / restartInterval_) - 1;
        // Overrun is asked before Reset, which clears the counts it needs.
        if (br.Overrun() || index >= restarts_.size()) return false;
        br.Reset(scan + restarts_[index], segmentEnd(index + 1));
        // DC prediction starts from zero in each restart interval.
        pred[0] = pred[1] = pred[2] = 0;
      }
      for (int c = 0; c < ncomp_; ++c) {
        const Component& cp = comp_[c];
        const Huffman& dct = dc_[cp.dcTable];
        const Huffman& act = ac_[cp.acTable];
        const int bh = single ? 1 : cp.h, bv = single ? 1 : cp.v;
        std::int16_t* plane = planes_[c].data();
        for (int by = 0; by < bv; ++by)
          for (int bx = 0; bx < bh; ++bx) {
            if (!DecodeBlock(br, dct, act, pred[c])) return false;
            // Keeps the running sum within the 16-bit plane entries.
            if (pred[c] < -32768 || pred[c] > 32767) return false;
            plane[static_cast<std::size_t>(my * bv + by) * stride[c] +
                  static_cast<std::size_t>(mx * bh + bx)] = static_cast<std::int16_t>(pred[c]);
          }
      }
    }
  }
  // The last interval has no restart after it, so its overrun is checked here.
  if (br.Overrun()) return false;

  // One pixel per luma block: the block's mean, as libjpeg's 1x1 inverse DCT gives it.
  out.Reset(w8, h8, PixelFormat::kRgb24);
  auto level = [](int dc, int q) {
    // The DC coefficient is eight times the block's mean around 128: dc 20 with step 16 gives (320
    // + 4) >> 3 = 40, so level 168. Clamping to -1..256 first lets the value fit an int and still
    // saturate.
    std::int64_t v = ((std::int64_t{dc} * q + 4) >> 3) + 128;
    return Clamp255(static_cast<int>(std::clamp<std::int64_t>(v, -1, 256)));
  };
  const ColourTables& ct = Colours();
  const int qy = dcQuant_[comp_[0].quant];
  for (int y = 0; y < h8; ++y) {
    std::uint8_t* o = out.Row(y);
    const std::int16_t* yr = planes_[0].data() + static_cast<std::size_t>(y) * stride[0];
    if (single) {
      for (int x = 0; x < w8; ++x, o += 3) o[0] = o[1] = o[2] = level(yr[x], qy);
      continue;
    }
    const int qb = dcQuant_[comp_[1].quant], qr = dcQuant_[comp_[2].quant];
    // Luma blocks of one MCU share a chroma block: with vmax 2, output rows 4 and 5 both read
    // chroma row 2.
    const std::int16_t* cbr = planes_[1].data() + static_cast<std::size_t>(y / vmax) * stride[1];
    const std::int16_t* crr = planes_[2].data() + static_cast<std::size_t>(y / vmax) * stride[2];
    for (int x = 0; x < w8; ++x, o += 3) {
      int Y = level(yr[x], qy);
      int cb = level(cbr[x / hmax], qb), cr = level(crr[x / hmax], qr);
      o[0] = Clamp255(Y + ct.crR[cr]);
      o[1] = Clamp255(Y + ((ct.cbG[cb] + ct.crG[cr]) >> 16));
      o[2] = Clamp255(Y + ct.cbB[cb]);
    }
  }
  return true;
}

}  // namespace brimvale
