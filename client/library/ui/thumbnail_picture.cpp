#include "client/library/ui/thumbnail_picture.h"

#include <algorithm>
#include <cstring>

#include "client/imaging/bmp_image.h"
#include "client/library/thumbnail_box.h"

namespace brimvale {

qreal ThumbnailPixelRatio(int width, int height) {
  return std::max({1.0, qreal(width) / ThumbBoxWidth, qreal(height) / ThumbBoxHeight});
}

QImage ThumbnailPicture(const std::vector<std::uint8_t>& bmp) {
  Image picture;
  if (bmp.empty() || !DecodeBmp(bmp.data(), bmp.size(), picture) || picture.Empty()) return {};
  // Thumbnails are 32-bit BMPs with alpha, read by our own reader so that transparent edges
  // stay so; its BGRA rows are ARGB32 words on this byte order.
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y)
    memcpy(image.scanLine(y), picture.Row(y), picture.Stride());
  image.setDevicePixelRatio(ThumbnailPixelRatio(picture.width, picture.height));
  return image;
}

}  // namespace brimvale
