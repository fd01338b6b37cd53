#pragma once
// Window tests: named controls looked up or the test program stops, and plain photos made by
// Qt's own JPEG writer.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <filesystem>

namespace brimvale::testing {

template <typename T>
T* Find(QWidget* root, const char* name) {
  T* w = root->findChild<T*>(QString::fromLatin1(name));
  if (!w) qFatal("no control named %s", name);
  return w;
}

inline void WriteSolidJpeg(const std::filesystem::path& file, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  if (!image.save(QString::fromStdString(file.string()), "JPG"))
    qFatal("cannot write a test photo");
}

}  // namespace brimvale::testing
