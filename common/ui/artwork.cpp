/*
 * Loads a picture, trying its double-size version first when the screen's ratio is above 1.
 */
#include "common/ui/artwork.h"

#include <QFile>
#include <QGuiApplication>

namespace brimvale {

QPixmap ArtworkPixmap(const QString& path, qreal ratio) {
  if (ratio <= 0) ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  if (ratio > 1.0) {
    QString sharp = path;
    const qsizetype dot = sharp.lastIndexOf(QLatin1Char('.'));
    sharp.insert(dot < 0 ? sharp.size() : dot, QStringLiteral("@2x"));
    if (QFile::exists(sharp)) {
      QPixmap pm(sharp);
      if (!pm.isNull()) {
        pm.setDevicePixelRatio(2.0);
        return pm;
      }
    }
  }
  QPixmap pm(path);
  pm.setDevicePixelRatio(1.0);
  return pm;
}

}  // namespace brimvale
