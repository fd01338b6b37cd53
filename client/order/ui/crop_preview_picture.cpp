#include "client/order/ui/crop_preview_picture.h"

#include <QImageReader>
#include <vector>

#include "client/library/jpeg_codec.h"
#include "client/library/orient_image.h"
#include "client/library/thumbnail.h"
#include "client/metadata/exif.h"
#include "client/metadata/orientation.h"
#include "client/order/crop_math.h"

namespace brimvale {
namespace {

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
  if (image.isNull()) return out;
  out.decodedWidth = image.width();
  out.decodedHeight = image.height();
  out.picture = image.convertToFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace

PreviewPicture DecodePreviewPicture(const std::string& path) {
  PreviewPicture out;
  JpegDecoder decoder;
  if (decoder.Open(path) != JpegOpenStatus::kOk) return DecodeOther(path);
  out.orientation = ReadPhotoOrientation(path);
  const GridSize shown = ShownSize(decoder.Width(), decoder.Height(), out.orientation);
  out.photoWidth = shown.width;
  out.photoHeight = shown.height;
  const PixelSize preview = PreviewSize(out.photoWidth, out.photoHeight);
  const GridSize decodeAtLeast = StoredSize(preview.width, preview.height, out.orientation);
  // fast: at these scales the picture shows no difference, and it saves the fancy upsampling.
  if (!decoder.Start(decodeAtLeast.width, decodeAtLeast.height, true)) return out;
  Image rgb;
  rgb.Reset(decoder.OutputWidth(), decoder.OutputHeight(), PixelFormat::kRgb24);
  std::vector<std::uint8_t*> rows(static_cast<std::size_t>(rgb.height));
  for (int y = 0; y < rgb.height; ++y) rows[static_cast<std::size_t>(y)] = rgb.Row(y);
  int done = 0;
  while (done < rgb.height) {
    const int n = decoder.ReadRows(rows.data() + done, rgb.height - done);
    if (n <= 0) break;
    done += n;
  }
  decoder.Close();
  if (done < rgb.height) return out;
  out.decodedWidth = rgb.width;
  out.decodedHeight = rgb.height;
  OrientImage(rgb, out.orientation);
  if ((rgb.width != preview.width || rgb.height != preview.height) &&
      !ScaleImageTo(rgb, preview.width, preview.height))
    return out;
  out.picture = ToQImage(rgb).convertToFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace brimvale
