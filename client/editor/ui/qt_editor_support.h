#pragma once
// The editor's text drawing and its readers and writers for PNG and GIF, on Qt's painter and
// image plugins. InstallEditorQtSupport once before the editor or a stamp batch runs.
#include <QFont>
#include <QImage>

#include "client/editor/photo_file.h"
#include "client/editor/stamp_text.h"
#include "client/library/image.h"

namespace brimvale {

void InstallEditorQtSupport();

// PNG and GIF (and what else Qt's plugins read) for the editor's photo files.
OtherImageCodec QtEditorImageCodec();

// The font a text object is drawn with; the Windows font names fall back to a Korean font.
QFont StampQFont(const FontSpec& font);

// Views of a picture for painting: the QImage shares the buffer of image (RGB or BGRA).
QImage WrapImage(Image& image);
QImage CopyToQImage(const Image& image);

}  // namespace brimvale
