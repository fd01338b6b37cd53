#pragma once
// The stamps' text drawn with Qt's painter and fonts. QtGui only: it works in a
// QGuiApplication on the offscreen platform, so the tool draws stamps without widgets.
#include <QFont>
#include <QImage>

#include "client/editor/editor_session.h"
#include "client/editor/stamp_text.h"
#include "client/imaging/image.h"

namespace brimvale {

// Draws a text object right-aligned in its box; needs a Q(Gui)Application for the fonts.
TextPainter QtTextPainter();

// The font a text object is drawn with; the Windows font names fall back to a Korean font.
QFont StampQFont(const FontSpec& font);

// Views of a picture for painting: the QImage shares the buffer of image (RGB or BGRA).
QImage WrapImage(Image& image);
QImage CopyToQImage(const Image& image);

}  // namespace brimvale
