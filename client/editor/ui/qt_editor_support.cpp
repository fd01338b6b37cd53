#include "client/editor/ui/qt_editor_support.h"

#include "client/editor/gui/qt_image_codec.h"
#include "client/editor/photo_file.h"

namespace brimvale {

void InstallEditorQtSupport() { SetEditorImageCodec(QtImageCodec()); }

}  // namespace brimvale
