/*
 * Turns a photo path into an RGB32 picture plus the sizes that go with it. LoadCropPreview is
 * tried first, and only its kOtherFormat answer leads to Qt's own readers. A failure on either
 * route comes back as a null picture.
 */
#include "client/order/ui/crop_preview_picture.h"

#include <QImageReader>

#include "client/library/crop_preview_source.h"
#include "client/order/crop_math.h"

namespace brimvale {
namespace {

// The QImage first borrows the pixels, so copy() is needed for the result to outlive rgb. The
// stride is passed because Qt would otherwise assume 32-bit aligned rows.
QImage ToQImage(const Image& rgb) {
  QImage view(rgb.pixels.data(), rgb.width, rgb.height, static_cast<qsizetype>(rgb.Stride()),
              QImage::Format_RGB888);
  return view.copy();
}

// Pictures that are not JPEG (a PNG or GIF named like a photo) go through Qt's readers,
// which scale while they read where the format allows it.
PreviewPicture DecodeOther(const std::string& path) {
  PreviewPicture out;
  QImageReader reader(QString::fromStdString(path));
  const QSize size = reader.size();
  if (!size.isValid()) return out;
  out.photoWidth = size.width();
  out.photoHeight = size.height();
  const PixelSize preview = PreviewSize(size.width(), size.height());
  reader.setScaledSize(QSize(preview.width, preview.height));
  QImage image = reader.read();
  // The photo size is already filled in here, so callers must test the picture, not the size, for
  // failure.
  if (image.isNull()) return out;
  out.decodedWidth = image.width();
  out.decodedHeight = image.height();
  out.picture = image.convertToFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace

PreviewPicture DecodePreviewPicture(const ThumbnailMaker& maker, const std::string& path) {
  PreviewPicture out;
  CropPreviewSource source;
  switch (LoadCropPreview(maker, path, source)) {
    case CropPreviewStatus::kOtherFormat:
      return DecodeOther(path);
    case CropPreviewStatus::kFailed:
      return out;
    case CropPreviewStatus::kOk:
      break;
  }
  out.photoWidth = source.photoWidth;
  out.photoHeight = source.photoHeight;
  out.decodedWidth = source.decodedWidth;
  out.decodedHeight = source.decodedHeight;
  out.orientation = source.orientation;
  out.picture = ToQImage(source.picture).convertToFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace brimvale
