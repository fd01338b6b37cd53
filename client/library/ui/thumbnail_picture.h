#pragma once
// A record's thumbnail as a picture to draw. A thumbnail made for a scaled screen holds more
// pixels than the thumbnail box; its pixel ratio says so, and it is drawn at the box's size
// in layout pixels, sharp.
#include <QImage>
#include <cstdint>
#include <vector>

namespace brimvale {

// The BMP bytes of a thumbnail as an ARGB32 picture (null when they do not decode), its pixel
// ratio set as ThumbnailPixelRatio says.
QImage ThumbnailPicture(const std::vector<std::uint8_t>& bmp);
// How many pixels of a w x h thumbnail make one layout pixel: 1 for a picture inside the
// 100 x 75 box, else what brings it back into the box.
qreal ThumbnailPixelRatio(int width, int height);

}  // namespace brimvale
