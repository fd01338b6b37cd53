#pragma once
// The crop preview's picture of a photo: from the desktop thumbnail cache's x-large entry
// when it holds a valid one, else decoded once at the smallest reduction that covers both the
// preview and that entry (which is then written), turned upright as the EXIF Orientation says,
// and scaled to exactly the preview size. A photo previewed once opens at once after that.
#include <string>

#include "client/imaging/image.h"
#include "client/library/thumbnail.h"

namespace brimvale {

struct CropPreviewSource {
  Image picture;       // RGB, upright, exactly PreviewSize of the upright photo
  int photoWidth = 0;  // the photo's size upright
  int photoHeight = 0;
  int decodedWidth = 0;  // what the decoder produced (stored grid); 0 x 0 from the cache
  int decodedHeight = 0;
  int orientation = 1;  // the photo's EXIF Orientation
  bool fromCache = false;
};

enum class CropPreviewStatus { kOk, kOtherFormat, kFailed };

// kOtherFormat: no format of client/imaging takes the file; the caller's own readers may.
// The cache is the maker's.
CropPreviewStatus LoadCropPreview(const ThumbnailMaker& maker, const std::string& path,
                                  CropPreviewSource& out);

}  // namespace brimvale
