/*
 * Builds a one-eighth-size RGB image from the DC coefficients of a JPEG, without an inverse DCT.
 * ParseHeader must succeed first: it resets the per-file state and reads markers up to the first
 * scan. DecodeEighth then loops: Unstuff cleans a scan in place and notes its restart points,
 * DecodeScan writes one DC value per block into planes_, and ReadMarkers moves on to the next scan
 * until each component has its DC. After that the planes are dequantized and converted to RGB.
 * Huffman tables and buffers outlive a photo, so one decoder object serves many files cheaply.
 */
#include "client/imaging/jpeg_dc_decoder.h"

#include <algorithm>
#include <cstring>

#include "client/metadata/jpeg_segments.h"

namespace brimvale {
namespace {

constexpr int kDcFastBits = 9;
constexpr int kAcFastBits = 11;
constexpr int kMultiBits = 12;
// A multi entry packs bits taken into bits 0 to 3 (at most 12), the index advance into bits 4 to 9
// (at most 62) and this flag into bit 10, so it fits 16 bits.
constexpr std::uint16_t kMultiEob = 1u << 10;
// AC lookup entries: kAcDone: code and magnitude bits together are (entry & 0xFF) bits and
// the coefficient index moves by (entry >> 8) & 0xFF (0: end of block). kAcCode: only the
// code fits, (entry & 0xFF) bits, symbol (entry >> 8) & 0xFF. 0: a code longer than the table.
constexpr std::uint32_t kAcDone = 1u << 30;
constexpr std::uint32_t kAcCode = 1u << 29;
constexpr std::uint32_t kDcFast = 1u << 30;
// Limit per component plane: 2^24 entries of two bytes, 32 MiB. DecodeEighth declines anything
// larger before allocating it.
constexpr std::int64_t kMaxPlaneEntries = std::int64_t{1} << 24;

std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// Reads bits most significant first from unstuffed scan bytes; past the end it reads zeros and
// remembers that it did.
struct BitReader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  const std::uint8_t* start;
  // The next unread bit is always the top bit of buf, and nbits counts the bits that may be
  // consumed. Bits below that count may already hold the stream's following bits, never anything
  // else.
  std::uint64_t buf = 0;
  int nbits = 0;
  // Reading ahead past the end is normal; consuming those bits is not. With a 3-byte segment,
  // Refill takes 3 real and 5 padding bytes, so Overrun computes 64 - 64 = 0 bits used. After 25
  // bits are skipped it computes 64 - 39 = 25, more than 24, and reports true.
  std::int64_t padding = 0;  // zero bytes handed out past the end

  void Reset(const std::uint8_t* from, const std::uint8_t* to) {
    start = p = from;
    end = to;
    buf = 0;
    nbits = 0;
    padding = 0;
  }
  // Leaves at least 56 usable bits, enough for the longest code (16 bits) with its magnitude (at
  // most 15), so callers refill once per symbol.
  inline void Refill() {
    if (end - p >= 8) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      v = __builtin_bswap64(v);
      // OR-ing the whole word may set more bits than are counted. The next refill ORs the same
      // stream bits into the same places, so this changes nothing.
      buf |= v >> nbits;
      // Only whole bytes are counted as taken: with nbits = 10, p moves by 53 >> 3 = 6 bytes and
      // nbits becomes 10 | 56 = 58, which is 10 + 48.
      p += (63 - nbits) >> 3;
      nbits |= 56;
    } else {
      // Within the last 8 bytes an eight-byte load would read past the segment, so bytes are added
      // one at a time.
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
  // n must be 1 to 32: a zero would shift a 64-bit value by 64, which is undefined. Callers
  // therefore test for a zero size first.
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
  // Tries each length in turn. maxcode is -1 for a length without codes, so such a length never
  // matches; the mask keeps the index inside values[256]. Nothing is skipped when no code matches.
  for (int l = 1; l <= 16; ++l) {
    std::int32_t code = static_cast<std::int32_t>(br.Peek(l));
    if (code <= t.maxcode[l]) {
      br.Skip(l);
      return t.values[(t.valoffset[l] + code) & 0xFF];
    }
  }
  return -1;
}

// Turns s magnitude bits into a signed value; s must be at least 1. For s = 3, 4 to 7 stand for
// themselves and 0 to 3 mean -7 to -4, so v = 2 gives 2 - 8 + 1 = -5.
inline int Extend(std::uint32_t v, int s) {
  return v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v);
}

// The DC difference of one block: all a DC-only (progressive first) scan holds of it.
inline bool DecodeDcOnly(BitReader& br, const JpegDcDecoder::Huffman& dc, int& pred) {
  br.Refill();
  int s;
  std::uint32_t e = dc.fast[br.Peek(kDcFastBits)];
  // A zero entry means the next bits do not start a code of nine bits or fewer, so the slow search
  // takes over.
  if (e) {
    br.Skip(static_cast<int>(e & 0xFF));
    s = static_cast<int>((e >> 8) & 0xFF);
  } else {
    s = SlowDecode(br, dc);
  }
  // Differences of 8-bit samples need at most 11 magnitude bits. This also catches the -1 of
  // SlowDecode.
  if (s < 0 || s > 11) return false;
  if (s) {
    pred += Extend(br.Peek(s), s);
    br.Skip(s);
  }
  return true;
}

// Decodes one block: returns false on a bad code; adds the DC difference to pred.
inline bool DecodeBlock(BitReader& br, const JpegDcDecoder::Huffman& dc,
                        const JpegDcDecoder::Huffman& ac, int& pred) {
  if (!DecodeDcOnly(br, dc, pred)) return false;
  // k is the index of the next coefficient; 0 was the DC.
  int k = 1;
  while (k < 64) {
    br.Refill();
    // Several short symbols at once, unless they could run past the end of the block (where
    // the next bits are the next block's DC code).
    std::uint32_t m = ac.multi[br.Peek(kMultiBits)];
    // With k = 60, an entry advancing by 3 is taken, since index 63 is still to come. One
    // advancing by 4 is refused, because the block would be complete and the entry might already
    // contain bits of the next block. The single-symbol path below then decides.
    int madv = static_cast<int>((m >> 4) & 63);
    if (m && k + madv <= 63) {
      br.Skip(static_cast<int>(m & 15));
      k += madv;
      if (m & kMultiEob) break;
      continue;
    }
    // Reached when no whole symbol fits in 12 bits or the multi entry could cross the block's end.
    // This table takes exactly one symbol.
    const std::uint32_t e = ac.fast[br.Peek(kAcFastBits)];
    if (e & kAcDone) {
      br.Skip(static_cast<int>(e & 0xFF));
      int adv = static_cast<int>((e >> 8) & 0xFF);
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
    // The high nibble is a run of zero coefficients, the low nibble the magnitude size: 0x53 skips
    // 5 zeros and one 3-bit value, so k moves by 6.
    int r = rs >> 4, size = rs & 15;
    if (size) {
      // The magnitude bits are dropped unread, since only the position in the stream matters for
      // AC coefficients.
      br.Skip(size);
      k += r + 1;
    } else if (r == 15) {
      // Symbol 0xF0 stands for 16 zero coefficients with no value after them.
      k += 16;
    } else {
      break;
    }
  }
  // Exactly 64 is a full block without an end code. More means a run went past the last
  // coefficient, for example k = 60 with run 5 giving 66, and the data is damaged.
  return k <= 64;
}

// YCbCr to RGB as libjpeg does it (16-bit fixed point, rounded).
struct ColourTables {
  // The red and blue tables hold finished offsets. The green ones stay in 16-bit fixed point so
  // that their two parts are added before the one shift; the rounding half is in cbG only, so it
  // counts once.
  int crR[256], cbB[256], crG[256], cbG[256];
  ColourTables() {
    constexpr int kBits = 16;
    constexpr std::int64_t kHalf = std::int64_t{1} << (kBits - 1);
    auto fix = [](double x) { return static_cast<std::int64_t>(x * (1 << 16) + 0.5); };
    for (int i = 0; i < 256; ++i) {
      std::int64_t x = i - 128;
      // For i = 255, x is 127: (91881 * 127 + 32768) >> 16 = 178.
      crR[i] = static_cast<int>((fix(1.40200) * x + kHalf) >> kBits);
      cbB[i] = static_cast<int>((fix(1.77200) * x + kHalf) >> kBits);
      crG[i] = static_cast<int>(-fix(0.71414) * x);
      cbG[i] = static_cast<int>(-fix(0.34414) * x + kHalf);
    }
  }
};

// Built on the first call and shared from then on; C++ guarantees that initialization of a local
// static happens once, even with several threads.
const ColourTables& Colours() {
  static const ColourTables tables;
  return tables;
}

inline std::uint8_t Clamp255(int v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Fills t.multi from the canonical code: for every kMultiBits-bit string, the whole AC
// symbols it starts with.
void BuildMulti(JpegDcDecoder::Huffman& t) {
  // Needs maxcode, valoffset and values complete, so BuildTable calls this last. Each index is
  // decoded as if it were the start of a stream.
  t.multi.assign(std::size_t{1} << kMultiBits, 0);
  for (std::uint32_t bits = 0; bits < (1u << kMultiBits); ++bits) {
    int pos = 0, adv = 0;
    bool eob = false;
    int symbols = 0;
    while (pos < kMultiBits) {
      int sym = -1, len = 0;
      // Only codes that end within the remaining bits are tried; a code cut off by the window is
      // left for the next lookup.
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
      // The same test as in DecodeBlock: a size of 0 with any run but 15 ends the block. The bits
      // after it belong to the next block, so the search stops here.
      if (s == 0 && r != 15) {  // end of block
        pos += len;
        eob = true;
        ++symbols;
        break;
      }
      // A symbol counts only when its magnitude bits fit too, because the entry must leave the
      // reader at the start of a code.
      if (pos + len + s > kMultiBits) break;
      int step = s == 0 ? 16 : r + 1;
      // Several 16-zero symbols in a row could outgrow the six-bit advance field. Stopping early
      // is harmless: the next lookup continues from there.
      if (adv + step > 62) break;
      pos += len + s;
      adv += step;
      ++symbols;
    }
    // Example: if 01 codes symbol 0x01 and 00 ends the block, bits starting 01 1 00 take 2 + 1 + 2
    // = 5 bits and advance by 1, giving 5 | 1 << 4 | 1 << 10 = 1045.
    if (symbols > 0)
      t.multi[bits] = static_cast<std::uint16_t>(pos | (adv << 4) | (eob ? kMultiEob : 0));
  }
}

}  // namespace

// Expects count to be the sum of the 16 bytes at bits and at most 256, both ensured by
// ReadMarkers. Otherwise the copy into values or the reads from vals would leave their arrays.
bool JpegDcDecoder::BuildTable(Huffman& t, const std::uint8_t* bits, const std::uint8_t* vals,
                               int count, bool ac) {
  // Most cameras write the same tables into every photo: keep what was built for them.
  std::vector<std::uint8_t>& source = t.source;
  // The key is one byte for the table class, 16 code counts and the symbols. The class matters
  // because DC and AC entries are laid out differently.
  const std::size_t keyBytes = 1 + 16 + static_cast<std::size_t>(count);
  if (!t.fast.empty() && source.size() == keyBytes && source[0] == (ac ? 1 : 0) &&
      std::memcmp(source.data() + 1, bits, 16) == 0 &&
      std::memcmp(source.data() + 17, vals, static_cast<std::size_t>(count)) == 0) {
    t.defined = true;
    return true;
  }
  // Cleared before anything is overwritten and filled again only on success, so a table that
  // failed halfway cannot match a later key.
  source.clear();
  const int fastBits = ac ? kAcFastBits : kDcFastBits;
  t.fast.assign(std::size_t{1} << fastBits, 0);
  std::memset(t.values, 0, sizeof t.values);
  std::memcpy(t.values, vals, static_cast<std::size_t>(count));
  std::int32_t code = 0;
  int k = 0;
  for (int l = 1; l <= 16; ++l) {
    int n = bits[l - 1];
    // Maps a code to its place in values. With two codes of length 2 (00 and 01), length 3 starts
    // at code 100 binary with k = 2, so the offset is 2 - 4 = -2 and code 4 finds values[2].
    t.valoffset[l] = k - code;
    for (int i = 0; i < n; ++i, ++k, ++code) {
      if (code >= (1 << l)) return false;  // more codes than this length holds (or all ones)
      // Longer codes leave their entries at 0, which sends the decoder to SlowDecode.
      if (l > fastBits) continue;
      std::uint32_t entry = 0;
      int sym = vals[k];
      if (!ac) {
        entry = kDcFast | static_cast<std::uint32_t>(l) | (static_cast<std::uint32_t>(sym) << 8);
      } else {
        // With 11 table bits, symbol 0x21 with a 4-bit code becomes a finished entry: 5 bits,
        // advance 3. Symbol 0x05 with an 8-bit code needs 13 bits, so only its code is stored and
        // DecodeBlock skips the magnitude itself.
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
      // Every index that begins with the code gets the entry: the 3-bit code 101 in the 9-bit DC
      // table fills 5 << 6 = 320 up to 383.
      std::uint32_t first = static_cast<std::uint32_t>(code) << (fastBits - l);
      std::uint32_t span = 1u << (fastBits - l);
      std::fill(t.fast.begin() + first, t.fast.begin() + first + span, entry);
    }
    t.maxcode[l] = n ? code - 1 : -1;
    if (n && code >= (1 << l)) return false;  // no code may be all ones, as libjpeg insists
    // Canonical codes of the next length continue from the last code plus one, with a zero bit
    // appended.
    code <<= 1;
  }
  t.maxcode[17] = 0x7FFFFFFF;
  t.defined = true;
  if (ac) BuildMulti(t);
  source.push_back(ac ? 1 : 0);
  source.insert(source.end(), bits, bits + 16);
  source.insert(source.end(), vals, vals + count);
  return true;
}

bool JpegDcDecoder::ReadFrame(const std::uint8_t* seg, std::size_t len, bool progressive) {
  // A nonzero ncomp_ means a frame header was already accepted, so a second one is refused. Sample
  // precision must be 8 bits.
  if (ncomp_ || len < 6 || seg[0] != 8) return false;
  height_ = static_cast<int>(Be16(seg + 1));
  width_ = static_cast<int>(Be16(seg + 3));
  int nf = seg[5];
  if (width_ == 0 || height_ == 0 || (nf != 1 && nf != 3) || len < 6 + 3u * nf) return false;
  for (int c = 0; c < nf; ++c) {
    const std::uint8_t* f = seg + 6 + 3 * c;
    comp_[c].id = f[0];
    comp_[c].h = f[1] >> 4;
    comp_[c].v = f[1] & 15;
    comp_[c].quant = f[2];
    // quant indexes the four-entry dcQuant_ and quantDefined_, so larger values must stop here.
    if (comp_[c].quant > 3 || comp_[c].h < 1 || comp_[c].v < 1 || comp_[c].h > 4 || comp_[c].v > 4)
      return false;
  }
  if (nf == 1) {
    // A lone component is one block per MCU whatever sampling factors it declares.
    comp_[0].h = comp_[0].v = 1;
  }
  if (nf == 3) {
    // Luma 1x1 to 2x2 blocks per chroma block; chroma one block each.
    if (comp_[0].h > 2 || comp_[0].v > 2) return false;
    for (int c = 1; c < 3; ++c)
      if (comp_[c].h != 1 || comp_[c].v != 1) return false;
  }
  // Set only after every check has passed, since ReadScanHeader takes a nonzero ncomp_ as proof of
  // a usable frame.
  ncomp_ = nf;
  progressive_ = progressive;
  return true;
}

bool JpegDcDecoder::ReadScanHeader(const std::uint8_t* seg, std::size_t len) {
  if (!ncomp_ || len < 1) return false;
  Scan s;
  s.count = seg[0];
  // One count byte, two bytes per component and three closing bytes must be present.
  if (s.count < 1 || s.count > ncomp_ || len < 1 + 2u * s.count + 3) return false;
  int last = -1;
  for (int i = 0; i < s.count; ++i) {
    int id = seg[1 + 2 * i], tables = seg[2 + 2 * i];
    int c = 0;
    while (c < ncomp_ && comp_[c].id != id) ++c;
    // Components appear in frame order (which also rules out repeats).
    if (c == ncomp_ || c <= last) return false;
    last = c;
    comp_[c].dcTable = tables >> 4;
    comp_[c].acTable = tables & 15;
    if (comp_[c].dcTable > 3 || comp_[c].acTable > 3) return false;
    s.comps[i] = c;
  }
  const std::uint8_t* tail = seg + 1 + 2 * s.count;
  s.ss = tail[0];
  s.se = tail[1];
  s.ah = tail[2] >> 4;
  s.al = tail[2] & 15;
  if (progressive_) {
    // The limit on al also bounds the shift in DecodeScan.
    if (s.ss > 63 || s.se > 63 || s.ah > 13 || s.al > 13) return false;
  } else if (s.ss != 0 || s.se != 63 || s.ah != 0 || s.al != 0) {
    return false;
  }
  if (ncomp_ == 3) {
    // A JFIF marker settles the colours as YCbCr. Without it, an Adobe transform of 0 or the
    // component ids R, G, B mean the samples are RGB, which the conversion in DecodeEighth cannot
    // handle.
    bool rgbIds = comp_[0].id == 'R' && comp_[1].id == 'G' && comp_[2].id == 'B';
    if (!jfif_ && (adobeTransform0_ || rgbIds)) return false;  // RGB, not YCbCr
  }
  scan_ = s;
  return true;
}

// Tables, restart interval and colour flags accumulate in members across calls, so tables sent
// between two scans apply to the later one. pos changes only when a scan is found.
JpegDcDecoder::Next JpegDcDecoder::ReadMarkers(const std::uint8_t* data, std::size_t size,
                                               std::size_t& pos) {
  MemoryByteSource source(data, size);
  JpegSegmentReader reader(source);
  reader.Seek(pos);
  while (true) {
    JpegSegment segment;
    const JpegStep step = reader.Next(segment);
    if (step == JpegStep::kEndOfImage) return Next::kEnd;
    // The code below reads the payload straight from data, so an incomplete segment must be turned
    // away first.
    if (step != JpegStep::kSegment || !reader.Whole(segment)) return Next::kFail;
    const int marker = segment.marker;
    const std::uint8_t* seg = data + segment.payloadAt;
    const std::size_t segLen = segment.payloadSize;

    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      if (!ReadFrame(seg, segLen, marker == 0xC2)) return Next::kFail;
    } else if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8) {
      return Next::kFail;  // lossless, hierarchical, arithmetic: libjpeg's job
    } else if (marker == 0xC4) {
      std::size_t i = 0;
      while (i < segLen) {
        // Each table starts with 17 bytes: class and slot, then the code counts for lengths 1 to
        // 16. One segment may hold several tables.
        if (i + 17 > segLen) return Next::kFail;
        int tc = seg[i] >> 4, th = seg[i] & 15;
        if (tc > 1 || th > 3) return Next::kFail;
        int count = 0;
        for (int l = 0; l < 16; ++l) count += seg[i + 1 + l];
        if (count > 256 || i + 17 + count > segLen) return Next::kFail;
        if (!BuildTable(tc ? ac_[th] : dc_[th], seg + i + 1, seg + i + 17, count, tc == 1))
          return Next::kFail;
        i += 17 + static_cast<std::size_t>(count);
      }
    } else if (marker == 0xDB) {
      std::size_t i = 0;
      while (i < segLen) {
        int pq = seg[i] >> 4, tq = seg[i] & 15;
        if (pq > 1 || tq > 3) return Next::kFail;
        std::size_t bytes = 1 + 64u * (pq + 1);
        if (i + bytes > segLen) return Next::kFail;
        // Only the first entry, the DC step, is kept. The other 63 are passed over, in one-byte
        // (65 in total) or two-byte (129 in total) form.
        dcQuant_[tq] = static_cast<std::uint16_t>(pq ? Be16(seg + i + 1) : seg[i + 1]);
        quantDefined_[tq] = true;
        i += bytes;
      }
    } else if (marker == 0xDD) {
      if (segLen < 2) return Next::kFail;
      restartInterval_ = static_cast<int>(Be16(seg));
    } else if (marker == 0xDC) {
      return Next::kFail;  // DNL: the height comes after the scan
    } else if (marker == 0xE0) {
      if (segLen >= 5 && std::memcmp(seg, "JFIF\0", 5) == 0) jfif_ = true;
    } else if (marker == 0xEE) {
      // The transform byte is at offset 11, after the 5-byte name and three 16-bit fields.
      if (segLen >= 12 && std::memcmp(seg, "Adobe", 5) == 0) adobeTransform0_ = seg[11] == 0;
    } else if (marker == 0xDA) {
      if (!ReadScanHeader(seg, segLen)) return Next::kFail;
      pos = segment.End();
      return Next::kScan;
    }
  }
}

bool JpegDcDecoder::ParseHeader(const std::uint8_t* data, std::size_t size) {
  width_ = height_ = ncomp_ = 0;
  progressive_ = jfif_ = adobeTransform0_ = false;
  restartInterval_ = 0;
  scanStart_ = 0;
  for (int i = 0; i < 4; ++i) {
    // Only the flags are cleared. The table contents stay so that BuildTable can recognise them in
    // the next file, yet a table this file never defines is not used.
    dc_[i].defined = ac_[i].defined = false;
    quantDefined_[i] = false;
  }
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  std::size_t pos = 2;
  if (ReadMarkers(data, size, pos) != Next::kScan) return false;
  scanStart_ = pos;
  return true;
}

// w never passes r, so cleaning in place is possible. FF 00 12 FF D0 34 FF D9 becomes FF 12 34
// with cleanLen 3, a restart at 2 and end at pos + 6. Without copy the same counts come out but
// data stays unchanged.
bool JpegDcDecoder::Unstuff(std::uint8_t* data, std::size_t size, std::size_t pos, bool copy,
                            std::size_t& cleanLen, std::size_t& end) {
  restarts_.clear();
  std::uint8_t* const scan = data + pos;
  std::uint8_t* const stopAt = data + size;
  std::uint8_t* r = scan;
  std::uint8_t* w = scan;
  int expectRst = 0;
  while (r < stopAt) {
    std::uint8_t* ff =
        static_cast<std::uint8_t*>(std::memchr(r, 0xFF, static_cast<std::size_t>(stopAt - r)));
    std::uint8_t* stop = ff ? ff : stopAt;
    if (copy && w != r) std::memmove(w, r, static_cast<std::size_t>(stop - r));
    w += stop - r;
    r = stop;
    // No further FF, or a lone one as the last byte: the scan runs to the end of the data.
    if (!ff || r + 1 >= stopAt) {
      r = stopAt;
      break;
    }
    std::uint8_t b = r[1];
    if (b == 0x00) {
      if (copy) *w = 0xFF;
      ++w;
      r += 2;
    } else if (b == 0xFF) {
      r += 1;  // fill byte before a marker
    } else if (b >= 0xD0 && b <= 0xD7) {
      // Restart markers count 0 to 7 and wrap. A gap in the sequence means a segment is lost, and
      // later blocks would land in the wrong place.
      if ((b & 7) != expectRst) return false;
      expectRst = (expectRst + 1) & 7;
      restarts_.push_back(static_cast<std::size_t>(w - scan));
      r += 2;
    } else {
      break;  // the marker after the scan
    }
  }
  if (restartInterval_ == 0 && !restarts_.empty()) return false;
  cleanLen = static_cast<std::size_t>(w - scan);
  end = static_cast<std::size_t>(r - data);
  return true;
}

bool JpegDcDecoder::DecodeScan(const std::uint8_t* clean, std::size_t cleanLen, bool withAc) {
  const Scan& s = scan_;
  // A scan of one component is not interleaved: one block per MCU, over that component's own
  // block grid. Otherwise MCUs of every component's h x v blocks, as in the frame.
  const bool single = s.count == 1;
  int mcusX = mcusX_, mcusY = mcusY_;
  if (single) {
    const Component& cp = comp_[s.comps[0]];
    // The component's own size, rounded up. At width 17 with 2x1 luma, cw is 17 and a lone luma
    // scan has 3 blocks per row, although stride_ is 4: the filler column exists only in
    // interleaved scans.
    int cw = (width_ * cp.h + hmax_ - 1) / hmax_, ch = (height_ * cp.v + vmax_ - 1) / vmax_;
    mcusX = (cw + 7) / 8;
    mcusY = (ch + 7) / 8;
  }
  BitReader br;
  auto segmentEnd = [&](std::size_t index) {
    return clean + (index < restarts_.size() ? restarts_[index] : cleanLen);
  };
  br.Reset(clean, segmentEnd(0));
  int pred[3] = {0, 0, 0};
  std::int64_t mcu = 0;
  for (int my = 0; my < mcusY; ++my) {
    for (int mx = 0; mx < mcusX; ++mx, ++mcu) {
      if (restartInterval_ && mcu > 0 && mcu % restartInterval_ == 0) {
        // Segment 0 starts at the scan itself, so with an interval of 4, MCU 4 uses restarts_[0]
        // and MCU 8 uses restarts_[1].
        std::size_t index = static_cast<std::size_t>(mcu / restartInterval_) - 1;
        // Overrun must be asked before Reset, which clears the counts it works from.
        if (br.Overrun() || index >= restarts_.size()) return false;
        br.Reset(clean + restarts_[index], segmentEnd(index + 1));
        // DC prediction starts afresh after each restart marker. pred is indexed by position in
        // the scan, not by component.
        pred[0] = pred[1] = pred[2] = 0;
      }
      for (int i = 0; i < s.count; ++i) {
        const int c = s.comps[i];
        const Component& cp = comp_[c];
        const Huffman& dct = dc_[cp.dcTable];
        const Huffman& act = ac_[cp.acTable];
        const int bh = single ? 1 : cp.h, bv = single ? 1 : cp.v;
        std::int16_t* plane = planes_[c].data();
        for (int by = 0; by < bv; ++by)
          for (int bx = 0; bx < bh; ++bx) {
            if (withAc ? !DecodeBlock(br, dct, act, pred[i]) : !DecodeDcOnly(br, dct, pred[i]))
              return false;
            // A progressive first scan sends the DC without its low al bits: pred -3 with al = 1
            // gives -6. It multiplies because pred may be negative.
            std::int64_t value = std::int64_t{pred[i]} * (std::int64_t{1} << s.al);
            // Keeps the value within the 16-bit plane, and since every block is checked, pred
            // cannot creep towards overflow either.
            if (value < -32768 || value > 32767) return false;
            const std::size_t at = static_cast<std::size_t>(my * bv + by) * stride_[c] +
                                   static_cast<std::size_t>(mx * bh + bx);
            if (at >= planes_[c].size()) return false;
            plane[at] = static_cast<std::int16_t>(value);
          }
      }
    }
  }
  return !br.Overrun();
}

bool JpegDcDecoder::DecodeEighth(std::uint8_t* data, std::size_t size, Image& out) {
  if (!ncomp_ || scanStart_ == 0 || scanStart_ > size) return false;

  // ReadFrame allows only 1x1 chroma, so the luma factors are the largest.
  hmax_ = ncomp_ == 1 ? 1 : comp_[0].h;
  vmax_ = ncomp_ == 1 ? 1 : comp_[0].v;
  const int w8 = (width_ + 7) / 8, h8 = (height_ + 7) / 8;
  // MCUs are rounded up: width 100 with hmax_ 2 gives 7 MCUs, a luma stride of 14 blocks, of which
  // the output uses w8 = 13.
  mcusX_ = (width_ + 8 * hmax_ - 1) / (8 * hmax_);
  mcusY_ = (height_ + 8 * vmax_ - 1) / (8 * vmax_);
  for (int c = 0; c < ncomp_; ++c) {
    int bh = ncomp_ == 1 ? 1 : comp_[c].h, bv = ncomp_ == 1 ? 1 : comp_[c].v;
    stride_[c] = mcusX_ * bh;
    std::int64_t entries = std::int64_t{stride_[c]} * mcusY_ * bv;
    if (entries > kMaxPlaneEntries) return false;
    // Old values may remain from an earlier photo; the output reads only entries that the scans
    // below have written.
    planes_[c].resize(static_cast<std::size_t>(entries));
  }

  // Scan after scan until every component has its DC: one scan in a baseline file; the first
  // (DC) scans of a progressive one, whose later scans are passed over unread.
  bool haveDc[3] = {false, false, false};
  std::size_t pos = scanStart_;
  while (true) {
    const Scan& s = scan_;
    // Only a first DC scan counts. AC scans and DC refinements are passed over, so the low al bits
    // of a progressive DC stay zero.
    const bool givesDc = s.ss == 0 && s.ah == 0;
    std::size_t cleanLen = 0, end = 0;
    if (!Unstuff(data, size, pos, givesDc, cleanLen, end)) return false;
    if (givesDc) {
      if (progressive_ && s.se != 0) return false;  // DC and AC never share a progressive scan
      for (int i = 0; i < s.count; ++i) {
        const Component& cp = comp_[s.comps[i]];
        // Tables may arrive just before any scan, so they are checked here rather than in the
        // header. A progressive DC scan needs no AC table.
        if (!dc_[cp.dcTable].defined || (!progressive_ && !ac_[cp.acTable].defined)) return false;
      }
      if (!DecodeScan(data + pos, cleanLen, !progressive_)) return false;
      for (int i = 0; i < s.count; ++i) haveDc[s.comps[i]] = true;
    }
    bool all = true;
    for (int c = 0; c < ncomp_; ++c) all = all && haveDc[c];
    if (all) break;
    pos = end;
    if (ReadMarkers(data, size, pos) != Next::kScan) return false;
  }
  for (int c = 0; c < ncomp_; ++c)
    if (!quantDefined_[comp_[c].quant]) return false;

  // One pixel per luma block: the block's mean, as libjpeg's 1x1 inverse DCT gives it.
  out.Reset(w8, h8, PixelFormat::kRgb24);
  auto level = [](int dc, int q) {
    // An 8x8 DCT's DC is eight times the block mean, hence the rounded division by 8; 128 undoes
    // the level shift. dc = -20 with q = 16 gives (-320 + 4) >> 3 = -40, so 88. Clamping to
    // -1..256 first keeps the cast to int in range.
    std::int64_t v = ((std::int64_t{dc} * q + 4) >> 3) + 128;
    return Clamp255(static_cast<int>(std::clamp<std::int64_t>(v, -1, 256)));
  };
  const ColourTables& ct = Colours();
  const int qy = dcQuant_[comp_[0].quant];
  const int hmax = hmax_, vmax = vmax_;
  for (int y = 0; y < h8; ++y) {
    std::uint8_t* o = out.Row(y);
    const std::int16_t* yr = planes_[0].data() + static_cast<std::size_t>(y) * stride_[0];
    if (ncomp_ == 1) {
      for (int x = 0; x < w8; ++x, o += 3) o[0] = o[1] = o[2] = level(yr[x], qy);
      continue;
    }
    const int qb = dcQuant_[comp_[1].quant], qr = dcQuant_[comp_[2].quant];
    // Chroma is repeated, not interpolated: with hmax 2, output pixels 6 and 7 both use chroma
    // block 3.
    const std::int16_t* cbr = planes_[1].data() + static_cast<std::size_t>(y / vmax) * stride_[1];
    const std::int16_t* crr = planes_[2].data() + static_cast<std::size_t>(y / vmax) * stride_[2];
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
