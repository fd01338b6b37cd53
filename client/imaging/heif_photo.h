#pragma once
// HEIC, HEIF and AVIF photos through libheif (HEVC and AV1 decoders). The file's own
// transforms (rotation, mirror, crop) are applied as the format says, so the picture and its
// size are the photo as shown; its EXIF Orientation is never applied on top.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "client/imaging/image.h"
#include "client/imaging/image_decoder.h"

namespace brimvale {

// The first bytes of a file (an "ftyp" box of a HEIF or AVIF brand).
bool LooksLikeHeif(const std::uint8_t* head, std::size_t size);

// Whether a tw x th thumbnail image has the shape of the w x h photo (within 2 %): one turned
// otherwise, or of another crop, is no picture of it.
bool HasPhotoShape(int w, int h, int tw, int th);

class HeifPhoto {
 public:
  HeifPhoto();
  ~HeifPhoto();
  HeifPhoto(const HeifPhoto&) = delete;
  HeifPhoto& operator=(const HeifPhoto&) = delete;

  // Reads the file's structure (not its pictures). False with Error() set when it is no HEIF
  // file libheif can read.
  bool Open(const std::string& path);
  int Width() const { return width_; }  // as shown
  int Height() const { return height_; }

  // The smallest thumbnail image of the photo's shape (within 2 %) that is at least
  // minWidth x minHeight; false when there is none.
  bool FindThumbnail(int minWidth, int minHeight, int& width, int& height);
  // Decodes the thumbnail FindThumbnail chose, RGB, upright, with its colour profile.
  bool DecodeThumbnail(Image& rgb, ColourProfile& profile);
  // Decodes the whole photo, RGB, upright, with its colour profile.
  bool Decode(Image& rgb, ColourProfile& profile);
  // The colour profile of the photo itself (an ICC profile, else its nclx box).
  ColourProfile Profile() const;

  const std::string& Error() const { return error_; }

  struct State;

 private:
  std::unique_ptr<State> s_;
  int width_ = 0;
  int height_ = 0;
  std::string error_;
};

}  // namespace brimvale
