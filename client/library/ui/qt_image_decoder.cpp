#include "client/library/ui/qt_image_decoder.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstring>

namespace brimvale {

OtherImageDecoder QtImageDecoder() {
  // QImageReader and QImage are reentrant: the loader thread may use them on its own objects.
  return [](const std::string& path, Image& out) {
    QImageReader reader(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    reader.setDecideFormatFromContent(true);  // the name says jpg; the bytes say what it is
    reader.setAutoTransform(false);           // as stored, like every other picture here
    QImage picture = reader.read();
    if (picture.isNull()) return false;
    picture = picture.convertToFormat(QImage::Format_RGB888);
    out.Reset(picture.width(), picture.height(), PixelFormat::kRgb24);
    for (int y = 0; y < picture.height(); ++y)
      std::memcpy(out.Row(y), picture.constScanLine(y), out.Stride());
    return true;
  };
}

}  // namespace brimvale
