#pragma once
// The client's dark look for every window, message boxes included: the main window's
// colours as the application palette on the Fusion style.
class QApplication;

namespace brimvale {

void InstallDarkTheme(QApplication& app);

}  // namespace brimvale
