#pragma once
// Finds and loads brimvale-tool-qt.so for the editor's commands, once per run.
#include <string>

#include "tools/qt_module/qt_drawing.h"

namespace brimvale::tool {

inline constexpr char kQtDrawingModule[] = "brimvale-tool-qt.so";

struct QtDrawingLoad {
  const QtDrawing* drawing = nullptr;  // null when it could not be loaded
  bool found = false;                  // a module file is there (loaded or not)
  std::string error;                   // why it is not loaded: names the file and the reason
};

// The module installed beside the tool: <tool's folder>/../lib/brimvale/ (the installed layout)
// and else the tool's own folder (the build tree). Loaded at the first call; later calls give
// the same answer.
const QtDrawingLoad& LoadQtDrawing();

}  // namespace brimvale::tool
