#pragma once
// The service's pages inside the program: ServicePages opens the one modal web window
// (TTWeb) over the main window; addresses that belong outside go to the system browser.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace brimvale {

class TTWeb;
class ServiceWebRules;

// Hands an address to the system browser.
using BrowserOpener = std::function<void(const std::string& address)>;

// Shows a page in place of the web window (tests of the callers).
using WebWindowPresenter =
    std::function<void(const QString& caption, const QString& address, int height, int width)>;

class ServicePages {
 public:
  // owner: the main window the web windows belong to (none: the active window);
  // openInBrowser: how an address reaches the system browser (none: nothing opens);
  // presenter: none, the real web window.
  ServicePages(QWidget* owner, BrowserOpener openInBrowser, WebWindowPresenter presenter = {});

  // Hands an address to the system browser ("none" opens nothing).
  void OpenInSystemBrowser(const std::string& address) const;

  // The hosts of these addresses (the service and what its documents name) are where the
  // web windows may go; see ServiceWebAddresses.
  void TrustAddresses(const std::vector<std::string>& addresses);
  ServiceWebRules& Rules() const { return *rules_; }

  // Opens the web window modally with the caption and address and returns when it closes.
  // width 0: the window's own client size (525 x 390); otherwise width and height are its
  // outer size. While a web window is open, a further call shows its page in that window.
  void Show(const QString& caption, const QString& address, int height = 0, int width = 0);

  // The price list of the service host (scheme, host and port), at 670 x 510.
  void OpenPricePage(const std::string& serviceUrl);

  // The web window showing now, if any.
  TTWeb* Current() const;

 private:
  QPointer<QWidget> owner_;
  BrowserOpener openInBrowser_;
  WebWindowPresenter presenter_;
  std::shared_ptr<ServiceWebRules> rules_;
  QPointer<TTWeb> current_;
};

}  // namespace brimvale
