#pragma once
// The editor window's Qt support: the PNG and GIF codec installed for the editor, and the
// painting helpers of client/editor/gui the views share.
#include "client/editor/gui/qt_text_painter.h"

namespace brimvale {

// Installs the Qt codec for PNG and GIF; call once before the editor or a stamp batch runs.
void InstallEditorQtSupport();

}  // namespace brimvale
