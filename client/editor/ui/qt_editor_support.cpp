/*
 * Joins the editor's Image to Qt: a QImage is laid over an Image's pixels, text objects are
 * painted through it, and files are read and written with Qt's image formats.
 * InstallEditorQtSupport registers the text painter, and QtEditorImageCodec hands out the load and
 * save pair. StampQFont also serves the text item on screen, so both draw with one font setup.
 */
#include "client/editor/ui/qt_editor_support.h"

#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cstring>

#include "client/editor/editor_session.h"
#include "client/editor/photo_file.h"

namespace brimvale {

// Integer division drops the fraction: size 12 gives 16 pixels, size 10 gives 13. The floor of 1
// is there because Qt takes only pixel sizes above zero.
QFont StampQFont(const FontSpec& font) {
  QFont f;
  f.setFamilies({QString::fromStdString(font.name), QStringLiteral("NanumGothic"),
                 QStringLiteral("NanumBarunGothic"), QStringLiteral("Noto Sans CJK KR"),
                 QStringLiteral("DejaVu Sans")});
  // Points at the 96 dots per inch of the desktops the stamps were sized for.
  f.setPixelSize(std::max(1, font.size * 96 / 72));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// The QImage borrows the pixels and owns nothing, so the Image must outlive it and must not be
// resized meanwhile.
QImage WrapImage(Image& image) {
  if (image.format == PixelFormat::kRgb24)
    return QImage(image.pixels.data(), image.width, image.height,
                  static_cast<qsizetype>(image.Stride()), QImage::Format_RGB888);
  return QImage(image.pixels.data(), image.width, image.height,
                static_cast<qsizetype>(image.Stride()), QImage::Format_ARGB32);
}

// copy() makes a deep copy, so the const pixels are only read and the result may outlive the
// Image.
QImage CopyToQImage(const Image& image) { return WrapImage(const_cast<Image&>(image)).copy(); }

namespace {

void PaintText(Image& image, const TextObject& o) {
  if (image.Empty() || o.text.empty()) return;
  // Painting writes straight into image.pixels through this wrapper; nothing has to be copied
  // back.
  QImage target = WrapImage(image);
  QPainter p(&target);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(StampQFont(o.font));
  p.setPen(QColor(o.colour.r, o.colour.g, o.colour.b));
  const QRect box(o.box.left, o.box.top, o.box.width, o.box.height);
  p.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
             QString::fromStdString(o.text));
}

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
  // Copied row by row because QImage pads its lines to four bytes: three RGB pixels take 9 bytes
  // in a line of 12.
  for (int y = 0; y < q.height(); ++y) std::memcpy(out.Row(y), q.constScanLine(y), out.Stride());
  return true;
}

bool SaveWithQt(const std::string& path, const Image& image, std::string* error) {
  const QString name = QString::fromStdString(path);
  const QByteArray suffix = name.section(QLatin1Char('.'), -1).toLower().toLatin1();
  // QSaveFile replaces the target only in commit(), so a save that fails earlier leaves an
  // existing file as it was.
  QSaveFile file(name);
  QImage q = CopyToQImage(image);
  if (!file.open(QIODevice::WriteOnly) || !q.save(&file, suffix.constData()) || !file.commit()) {
    if (error) *error = path + ": " + file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace

void InstallEditorQtSupport() { SetTextPainter(PaintText); }

OtherImageCodec QtEditorImageCodec() { return {LoadWithQt, SaveWithQt}; }

}  // namespace brimvale
