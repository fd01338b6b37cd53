#pragma once
// The editor window's Qt support: the painting helpers of client/editor/gui the views share,
// and the PNG and GIF codec the main window hands to the editor.
#include "client/editor/gui/qt_image_codec.h"
#include "client/editor/gui/qt_text_painter.h"
