/*
 * Opens service pages in a single modal window and passes outside addresses to the system browser.
 * Show hands the page to the presenter if there is one, else reuses the open window, else creates
 * one and blocks until it closes. The trusted-host rules are one object shared with that window.
 */
#include "client/service/ui/web_window.h"

#include <QApplication>
#include <QWebEngineView>
#include <utility>

#include "client/service/document_paths.h"
#include "client/service/ui/service_web_rules.h"
#include "client/service/ui/tt_web.h"
#include "common/service_url.h"

namespace brimvale {

ServicePages::ServicePages(QWidget* owner, BrowserOpener openInBrowser,
                           WebWindowPresenter presenter)
    : owner_(owner),
      openInBrowser_(std::move(openInBrowser)),
      presenter_(std::move(presenter)),
      rules_(std::make_shared<ServiceWebRules>()) {}

void ServicePages::TrustAddresses(const std::vector<std::string>& addresses) {
  rules_->Trust(addresses);
}

void ServicePages::OpenInSystemBrowser(const std::string& address) const {
  if (address == "none") return;
  if (openInBrowser_) openInBrowser_(address);
}

void ServicePages::Show(const QString& caption, const QString& address, int height, int width) {
  if (presenter_) {
    presenter_(caption, address, height, width);
    return;
  }
  // exec() below runs its own event loop, so a second call can arrive while the first still waits.
  // It returns at once here and leaves the window's size alone.
  if (TTWeb* open = current_) {
    // One web window at a time: the open one shows the new page.
    open->setWindowTitle(caption);
    open->Browser()->setAccessibleName(caption);
    open->SetAddress(address);
    open->NavigateToAddress();
    open->raise();
    open->activateWindow();
    return;
  }
  QWidget* owner = owner_ ? owner_.data() : QApplication::activeWindow();
  // The callback holds this, so the ServicePages object has to outlive the window.
  QPointer<TTWeb> web = new TTWeb(
      owner, [this](const std::string& address) { OpenInSystemBrowser(address); }, rules_);
  current_ = web;
  if (width != 0) web->SetOuterSize(width, height);
  web->setWindowTitle(caption);
  web->Browser()->setAccessibleName(caption);
  web->SetAddress(address);
  web->exec();
  // Deleting the window also clears current_, a QPointer, so the next Show creates a new one.
  delete web.data();  // already gone when its owner went away meanwhile
}

TTWeb* ServicePages::Current() const { return current_; }

void ServicePages::OpenPricePage(const std::string& serviceUrl) {
  rules_->Trust(QString::fromStdString(WithoutTrailingSlashes(serviceUrl)));
  // Show takes height before width.
  Show(QStringLiteral("가격정보"),
       QString::fromStdString(JoinServiceUrl(serviceUrl, kPriceInfoPath)), 510, 670);
}

}  // namespace brimvale
