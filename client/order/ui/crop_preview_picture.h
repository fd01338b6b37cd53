#pragma once
// The crop preview's picture of a photo (LoadCropPreview: the thumbnail cache's x-large entry,
// else one decode at a reduced DCT scale), upright, at exactly the preview size. A 400 x 300
// preview of a 24-megapixel photo never decodes the photo at full size.
#include <QImage>
#include <string>

#include "client/library/thumbnail.h"

namespace brimvale {

struct PreviewPicture {
  QImage picture;      // exactly the preview size; null when the photo cannot be read
  int photoWidth = 0;  // the photo's size upright (its own size, turned as its tag says)
  int photoHeight = 0;
  int decodedWidth = 0;  // what the decoder produced before scaling (stored grid)
  int decodedHeight = 0;
  int orientation = 1;  // the photo's EXIF Orientation
};

// The cache is the maker's.
PreviewPicture DecodePreviewPicture(const ThumbnailMaker& maker, const std::string& path);

}  // namespace brimvale
