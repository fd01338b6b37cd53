#pragma once
// The busy overlay of the main window: the dimmer alone around modal dialogs, the dimmer
// with the wait picture around long work.
#include <QWidget>

namespace brimvale {

class TTDisable;

// The main window and its dimmer; the overlay does nothing until both are installed.
void InstallBusyOverlay(QWidget* mainWindow, TTDisable* dimmer);

// Makes the wait window (hidden) unless one exists.
void CreateWaitWindow(QWidget* owner);

void ShowBusy(QWidget* owner);
void HideBusy();
void ShowDimmer();
void HideDimmer();

// The wait window while it exists (tests look at it).
QWidget* CurrentWaitWindow();

}  // namespace brimvale
