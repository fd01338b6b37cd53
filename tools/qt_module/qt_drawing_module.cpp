// brimvale-tool-qt.so: the tool's Qt drawing (see qt_drawing.h), loaded by the editor's commands.
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "client/editor/gui/qt_image_codec.h"
#include "client/editor/gui/qt_text_painter.h"
#include "tools/qt_module/qt_drawing.h"

namespace brimvale::tool {
namespace {

// Text needs the font database, which lives in a GUI application; no display is used.
std::shared_ptr<QGuiApplication> StartFonts() {
  if (QGuiApplication::instance()) return nullptr;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "brimvale-tool";
  static char* argv[] = {name, nullptr};
  return std::make_shared<QGuiApplication>(argc, argv);
}

TextPainter FontsAndPainter() {
  auto fonts = StartFonts();
  TextPainter paint = QtTextPainter();
  return [fonts, paint](Image& image, const TextObject& object) { paint(image, object); };
}

const QtDrawing kDrawing = {kQtDrawingBuild, sizeof(QtDrawing), QtImageCodec, FontsAndPainter};

}  // namespace
}  // namespace brimvale::tool

extern "C" __attribute__((visibility("default"))) const brimvale::tool::QtDrawing*
brimvale_tool_qt_drawing() {
  return &brimvale::tool::kDrawing;
}
