#pragma once
// What the editor's commands draw and read with Qt, handed over by the module
// brimvale-tool-qt.so. Qt lives in that module alone so that every other command of the tool
// starts without loading Qt and the forty-odd libraries it brings; the editor's commands load
// the module when a stamp is drawn or a file neither JPEG nor BMP is read or written.
#include <cstddef>

#include "client/editor/editor_session.h"
#include "client/editor/photo_file.h"

namespace brimvale::tool {

// The std::function objects below cross between module and tool, so both must come from one
// build: the version and the compiler, set by the build for both (BRIMVALE_TOOL_QT_BUILD).
inline constexpr char kQtDrawingBuild[] = BRIMVALE_TOOL_QT_BUILD;

struct QtDrawing {
  const char* build;  // the module's kQtDrawingBuild; first, so any module can be checked
  std::size_t size;   // sizeof(QtDrawing) in the module
  // Files neither JPEG nor BMP (GIF, PNG) on Qt's image plugins.
  OtherImageCodec (*imageCodec)();
  // Stamps' text. Starts the font database (a QGuiApplication on the offscreen platform unless
  // QT_QPA_PLATFORM says otherwise), which lives as long as the painter or a copy of it.
  TextPainter (*textPainter)();
};

// The module's one exported function: `extern "C" const QtDrawing* brimvale_tool_qt_drawing()`.
inline constexpr char kQtDrawingEntry[] = "brimvale_tool_qt_drawing";
using QtDrawingEntry = const QtDrawing* (*)();

}  // namespace brimvale::tool
