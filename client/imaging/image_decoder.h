#pragma once
// One interface for every picture format a photo may come in.
//
// Adding a format: write client/imaging/<name>_format.cpp with a class derived from
// ImageDecoder and a function that makes one (declared in image_formats.h), then add one line
// to the table in image_formats.cpp: the format's name, a test of the file's first bytes, and
// that function. Nothing else in the program names a format: the thumbnail maker, the crop
// preview and the tool find decoders through the table.
//
// A decoder hands out pictures in one grid, the same for the full picture, a reduced decode
// and the embedded preview; ImageInfo::orientation says how that grid is turned to be shown
// upright. For JPEG it is the EXIF Orientation; a format whose decoder applies the format's own
// transforms (rotation, mirroring, crop) reports 1, so that no caller turns it a second time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/imaging/image.h"
#include "client/metadata/orientation.h"

namespace brimvale {

enum class DecodeStatus {
  kOk,
  kNoFile,         // nothing at the path
  kReadError,      // the file is there but could not be read (Error() says why)
  kNotThisFormat,  // the bytes are not a picture this decoder takes
  kNotDecodable,   // this decoder's format, but damaged or too large to decode
};

// What a decoder knows of a picture without decoding it.
struct ImageInfo {
  int width = 0;  // full size in the decoder's grid; 0 x 0 when the header does not say
  int height = 0;
  int orientation = kOrientationUpright;  // the turn from the decoder's grid to upright
};

// The colour the pixels are in. kNone means sRGB (no profile, or one that says sRGB).
struct ColourProfile {
  enum class Kind { kNone, kIcc, kNclx, kPrimaries };
  Kind kind = Kind::kNone;
  std::vector<std::uint8_t> icc;  // kIcc: the ICC profile's bytes
  // kNclx: the code points of ITU-T H.273 (2 means unspecified).
  struct Nclx {
    std::uint16_t primaries = 2;
    std::uint16_t transfer = 2;
    std::uint16_t matrix = 2;
    bool fullRange = true;
  } nclx;
  // kPrimaries: chromaticities (x, y) of white and the three primaries and a power-law gamma
  // (the decoded value is linear light to the power 1 / gamma), as a PNG's cHRM and gAMA say.
  struct Primaries {
    double white[2] = {0.3127, 0.3290};
    double red[2] = {0.64, 0.33};
    double green[2] = {0.30, 0.60};
    double blue[2] = {0.15, 0.06};
    double gamma = 2.2;
  } primaries;
};

// The photo a decoder reads: its path, and its first bytes as far as they were read. The
// caller reads a short head once; a decoder that needs more of it extends it, and every later
// look (the preview, the profile) finds the longer head.
class ImageSource {
 public:
  // head: a buffer kept by the caller between photos; emptied here.
  ImageSource(std::string path, std::vector<std::uint8_t>& head);

  const std::string& Path() const { return path_; }
  // Reads the head up to `bytes` (less when the file is shorter). kNoFile or kReadError on
  // failure (Error() then says why); reads nothing when the head is long enough already.
  DecodeStatus ReadHead(std::size_t bytes);
  const std::uint8_t* Head() const { return head_.data(); }
  std::size_t HeadSize() const { return head_.size(); }
  // True when the head holds the whole file.
  bool HeadIsWhole() const { return whole_; }
  const std::string& Error() const { return error_; }
  // This reading of a photo, unique in the process: with HeadSize() it names the bytes a
  // decoder learned something from, so that it reads them once.
  std::uint64_t Serial() const { return serial_; }

 private:
  std::uint64_t serial_;
  std::string path_;
  std::vector<std::uint8_t>& head_;
  bool whole_ = false;
  std::string error_;
};

// Takes a decoded picture row by row, in the decoder's grid, RGB 8 bits per channel.
class ImageSink {
 public:
  virtual ~ImageSink() = default;
  // The smallest output wanted of this picture, asked once its header is read; 0 x 0 asks for
  // the full size. A decoder that can reduce while decoding gives the smallest reduction that
  // still covers it (any larger size is allowed).
  virtual GridSize Wanted(const ImageInfo& info) = 0;
  // The output's size, before its first row; false ends the decoding (status kNotDecodable).
  virtual bool Begin(int width, int height) = 0;
  // Row y (0 .. height - 1, in order) of width x 3 bytes.
  virtual void Row(int y, const std::uint8_t* rgb) = 0;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;

  // The picture's size and orientation from its header. kOk may still give 0 x 0 when the
  // header does not tell the size before the picture is decoded.
  virtual DecodeStatus Probe(ImageSource& source, ImageInfo& info) = 0;

  // Decodes the picture into sink, reduced as sink.Wanted allows. A reduced decode may trade
  // a little accuracy for speed. info (when given) gets what the decoder learned of the whole
  // file, which may be more than Probe saw in the head.
  virtual DecodeStatus Decode(ImageSource& source, ImageSink& sink, ImageInfo* info) = 0;

  // The small picture the file carries for quick showing (a camera's EXIF preview, a HEIF
  // thumbnail), in the decoder's grid, any letterbox bars trimmed, and only when it has the
  // shape of the photo described by info. False when there is none that qualifies.
  virtual bool ReadEmbeddedPreview(ImageSource& source, const ImageInfo& info, Image& rgb) {
    (void)source, (void)info, (void)rgb;
    return false;
  }

  // Whether the embedded preview is the format's own reduced picture of the photo (an image the
  // file ties to the photo and that is written with it) rather than a block other programs carry
  // along unchanged through an edit: such a preview needs no check against the photo's pixels.
  virtual bool PreviewIsFaithful() const { return false; }

  // The colour profile the file carries; kind kNone (sRGB) when it carries none. False only
  // when the file cannot be read.
  virtual bool ReadColourProfile(ImageSource& source, ColourProfile& profile) {
    (void)source;
    profile = {};
    return true;
  }

  const std::string& Error() const { return error_; }

 protected:
  std::string error_;
};

// The size a picture is wanted at, given what the decoder learned of it (0 x 0: full size).
using WantedSize = std::function<GridSize(const ImageInfo& info)>;

// Takes the rows into a whole picture (RGB), as wanted(info) asks (no function: full size).
class ImageCollector final : public ImageSink {
 public:
  // Both are kept by reference.
  ImageCollector(const WantedSize& wanted, Image& out);
  GridSize Wanted(const ImageInfo& info) override;
  bool Begin(int width, int height) override;
  void Row(int y, const std::uint8_t* rgb) override;

 private:
  const WantedSize& wanted_;
  Image& out_;
};

// Decodes into a whole picture (RGB, the decoder's grid), reduced no further than wanted(info)
// allows (no function, or 0 x 0: full size). info gets the decoder's view of the whole file.
DecodeStatus DecodeImage(ImageDecoder& decoder, ImageSource& source, const WantedSize& wanted,
                         Image& rgb, ImageInfo* info = nullptr);

}  // namespace brimvale
