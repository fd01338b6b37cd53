#pragma once
// The quick road to a thumbnail: a JPEG decoded at one eighth of its size from its DC
// coefficients alone. In a baseline file the AC coefficients are only skipped over, which is
// most of the work of a scaled decode, through lookup tables that take a code and its
// magnitude bits in one step; a progressive file gives its DC in its first scans, and the rest
// is passed over unread. Anything outside the common layouts (arithmetic coding, 12 bits,
// CMYK, unusual sampling) or any damage makes it decline; the caller then uses libjpeg.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/imaging/image.h"

namespace brimvale {

class JpegDcDecoder {
 public:
  // Reads the markers up to the scan. False when the file is not one this decoder takes.
  bool ParseHeader(const std::uint8_t* data, std::size_t size);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Decodes the scan into an RGB image of ceil(width / 8) x ceil(height / 8) pixels, as
  // libjpeg's 1/8 scale would. The scan bytes of data are rewritten in place (byte stuffing
  // removed), so data cannot be decoded a second time. False on damaged data.
  bool DecodeEighth(std::uint8_t* data, std::size_t size, Image& out);

  struct Huffman {
    // Lookup by the next kFastBits bits. DC: length | size << 8 (0: long code).
    // AC: see the .cpp; 0 means the code is longer than the table.
    std::vector<std::uint32_t> fast;
    // AC only: by the next kMultiBits bits, every whole symbol (code and magnitude) that fits:
    // bits taken | index advance << 4 | end of block << 10; 0 when not even one fits.
    std::vector<std::uint16_t> multi;
    std::int32_t maxcode[18];
    std::int32_t valoffset[18];
    std::uint8_t values[256];
    bool defined = false;
    std::vector<std::uint8_t> source;  // the table as the file gave it: same bytes, no rebuild
  };

 private:
  struct Component {
    int id = 0;
    int h = 1, v = 1;
    int quant = 0;
    int dcTable = 0, acTable = 0;
  };
  struct Scan {
    int count = 0;
    int comps[3] = {0, 0, 0};  // frame component indices, in scan order
    int ss = 0, se = 0, ah = 0, al = 0;
  };
  enum class Next { kScan, kEnd, kFail };

  // Reads markers from pos up to the next scan (pos then at its entropy-coded data) or EOI.
  Next ReadMarkers(const std::uint8_t* data, std::size_t size, std::size_t& pos);
  bool ReadFrame(const std::uint8_t* seg, std::size_t len, bool progressive);
  bool ReadScanHeader(const std::uint8_t* seg, std::size_t len);
  bool BuildTable(Huffman& t, const std::uint8_t* bits, const std::uint8_t* vals, int count,
                  bool ac);
  // Removes byte stuffing of the scan at data + pos in place (or only finds its end), noting
  // restart positions; returns false on damage. end gets the offset of the closing marker.
  bool Unstuff(std::uint8_t* data, std::size_t size, std::size_t pos, bool copy,
               std::size_t& cleanLen, std::size_t& end);
  bool DecodeScan(const std::uint8_t* clean, std::size_t cleanLen, bool withAc);

  int width_ = 0;
  int height_ = 0;
  int ncomp_ = 0;
  bool progressive_ = false;
  bool jfif_ = false;
  bool adobeTransform0_ = false;
  Component comp_[3];
  Scan scan_;
  std::uint16_t dcQuant_[4] = {0, 0, 0, 0};
  bool quantDefined_[4] = {false, false, false, false};
  Huffman dc_[4], ac_[4];
  int restartInterval_ = 0;
  std::size_t scanStart_ = 0;
  int hmax_ = 1, vmax_ = 1, mcusX_ = 0, mcusY_ = 0;
  int stride_[3] = {0, 0, 0};

  // Reused between photos.
  std::vector<std::int16_t> planes_[3];
  std::vector<std::size_t> restarts_;
};

}  // namespace brimvale
