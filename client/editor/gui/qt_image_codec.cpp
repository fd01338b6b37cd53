/*
 * Reads and writes picture files through QImage and hands the two functions out together as one
 * OtherImageCodec.
 */
#include "client/editor/gui/qt_image_codec.h"

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstring>

#include "client/editor/gui/qt_text_painter.h"

namespace brimvale {
namespace {

bool LoadWithQt(const std::string& path, Image& out) {
  QImage q(QString::fromStdString(path));
  if (q.isNull()) return false;
  if (q.hasAlphaChannel()) {
    q = q.convertToFormat(QImage::Format_ARGB32);
    out.Reset(q.width(), q.height(), PixelFormat::kBgra32);
  } else {
    q = q.convertToFormat(QImage::Format_RGB888);
    out.Reset(q.width(), q.height(), PixelFormat::kRgb24);
  }
  // Copied row by row, because QImage pads its scan lines to a multiple of four bytes, which the
  // destination's stride need not match.
  for (int y = 0; y < q.height(); ++y) std::memcpy(out.Row(y), q.constScanLine(y), out.Stride());
  return true;
}

bool SaveWithQt(const std::string& path, const Image& image, std::string* error) {
  const QString name = QString::fromStdString(path);
  const QByteArray suffix = name.section(QLatin1Char('.'), -1).toLower().toLatin1();
  QSaveFile file(name);
  QImage q = CopyToQImage(image);
  // QSaveFile collects the data in a temporary file until commit(), so a failure in an earlier
  // step leaves a file already under that name unchanged.
  if (!file.open(QIODevice::WriteOnly) || !q.save(&file, suffix.constData()) || !file.commit()) {
    if (error) *error = path + ": " + file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace

OtherImageCodec QtImageCodec() { return {LoadWithQt, SaveWithQt}; }

}  // namespace brimvale
