#pragma once
// The arithmetic of the crop preview: the preview picture of a photo inside the 400 x 300
// image box, the paper laid out like the picture, the crop window and its centring, the
// drag rule, and the paper picture of image-full framing. Pixels are preview pixels.
#include <cstddef>
#include <optional>

#include "client/order/photo_item.h"

namespace brimvale {

constexpr int kImageBoxWidth = 400;
constexpr int kImageBoxHeight = 300;
constexpr int kPreviewSizeRows = 10;  // the preview offers the first ten sizes
constexpr int kImageFullBorderMargin = 3;

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The preview picture of a W x H photo: 300 high, or 400 wide when that would be wider.
PixelSize PreviewSize(int photoWidth, int photoHeight);
// preview width / W x 100, as the record's ScalePercent keeps it.
double PreviewScalePercent(int photoWidth, int previewWidth);
// Where the picture sits, centred, in the image box (integer halves truncate).
int PreviewTopFor(int previewHeight);
int PreviewLeftFor(int previewWidth);

// The paper laid out like the picture: long side across for a picture wider than tall,
// short side across otherwise (square included). Sides in hundredths of a centimetre.
struct PaperLayout {
  int across = 0;
  int down = 0;
};
PaperLayout LayPaper(int pictureWidth, int pictureHeight, int long100, int short100);

// The largest window of the paper's proportions inside a w x h picture.
PixelSize CropWindowSize(int w, int h, PaperLayout paper);
// Its centred position: (w - window width) / 2 and (h - window height) / 2, halves to even.
PixelRect CentredCropWindow(int w, int h, PaperLayout paper);

// A drag by (dx, dy) of the window (left, top, width, height) inside a w x h picture: the new
// position, each direction stopped at the picture's edge (a fast drag reaches the edge).
PixelRect DragCropWindow(const PixelRect& window, int dx, int dy, int w, int h);
// The pointer (image-box coordinates) is strictly inside the window shown at the offsets.
bool PointerOverWindow(int x, int y, int previewLeft, int previewTop, const PixelRect& window);

// Image-full framing: the white paper picture (300 high, or 400 wide) and the photo fitted
// into it, centred with halves to even.
PixelSize PaperPictureSize(PaperLayout paper);
PixelRect FitPhotoIntoPaper(int photoWidth, int photoHeight, PixelSize paper);

// The crop preview works on the photo upright. A window of that w x h picture, as the same
// preview pixels in the photo's stored grid (turned back by the inverse of the EXIF
// orientation; exact, no rounding), kept inside the picture.
PixelRect WindowInStoredGrid(const PixelRect& window, PixelSize preview, int orientation);

// The size row the preview opens on: the highest of the first ten (and of the table's rows)
// with prints; -1 when none has any.
int InitialPreviewRow(const SizeArray& quantity, int sizeRows);

// Width of the red label box for a size name of so many bytes.
int SizeLabelWidth(std::size_t nameBytes);

}  // namespace brimvale
