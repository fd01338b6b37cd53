#pragma once
// The service's pages inside the program: ShowWebWindow opens the one modal web window
// (TTWeb) over the main window; addresses that belong outside go to the system browser.
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace brimvale {

class TTWeb;

// The main window that owns web windows, and how an address reaches the system browser.
// Set once at start-up; without an owner the web window is centred on the active window.
void InstallServicePages(QWidget* mainWindow,
                         std::function<void(const std::string&)> openInBrowser);

// Hands an address to the system browser through the installed opener ("none" opens
// nothing; without an opener nothing opens).
void OpenInSystemBrowser(const std::string& address);

// Opens the web window modally with the caption and address and returns when it closes.
// width 0: the window's own client size (525 x 390); otherwise width and height are its
// outer size. While a web window is open, a further call shows its page in that window.
void ShowWebWindow(const QString& caption, const QString& address, int height = 0, int width = 0);

// Tests of the callers put their own presenter in place of the window; returns the one it
// replaces (none: the real window).
using WebWindowPresenter =
    std::function<void(const QString& caption, const QString& address, int height, int width)>;
WebWindowPresenter SetWebWindowPresenter(WebWindowPresenter presenter);

// The web window showing now, if any.
TTWeb* CurrentWebWindow();

// The price list of the service host (scheme, host and port), at 670 x 510.
void OpenPricePage(const std::string& serviceUrl);

}  // namespace brimvale
