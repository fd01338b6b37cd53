#pragma once
// Fonts of the client: the Windows Korean font names the windows ask for are mapped to the
// Korean fonts installed here (fonts-nanum), and the application font is set.
class QApplication;

namespace brimvale {

void InstallFonts(QApplication& app);

}  // namespace brimvale
