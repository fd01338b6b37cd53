#include "client/service/ui/web_window.h"

#include <QApplication>
#include <QPointer>
#include <utility>

#include "client/service/document_paths.h"
#include "client/service/ui/tt_web.h"

namespace brimvale {
namespace {

struct ServicePages {
  QPointer<QWidget> owner;
  std::function<void(const std::string&)> openInBrowser;
  QPointer<TTWeb> current;
  WebWindowPresenter presenter;
};

ServicePages& Pages() {
  static ServicePages pages;
  return pages;
}

}  // namespace

void InstallServicePages(QWidget* mainWindow,
                         std::function<void(const std::string&)> openInBrowser) {
  Pages().owner = mainWindow;
  Pages().openInBrowser = std::move(openInBrowser);
}

void OpenInSystemBrowser(const std::string& address) {
  if (address == "none") return;
  if (Pages().openInBrowser) Pages().openInBrowser(address);
}

WebWindowPresenter SetWebWindowPresenter(WebWindowPresenter presenter) {
  return std::exchange(Pages().presenter, std::move(presenter));
}

TTWeb* CurrentWebWindow() { return Pages().current; }

void ShowWebWindow(const QString& caption, const QString& address, int height, int width) {
  ServicePages& pages = Pages();
  if (pages.presenter) {
    WebWindowPresenter presenter = pages.presenter;  // it may replace itself
    presenter(caption, address, height, width);
    return;
  }
  if (TTWeb* open = pages.current) {
    // One web window at a time: the open one shows the new page.
    open->setWindowTitle(caption);
    open->SetAddress(address);
    open->NavigateToAddress();
    open->raise();
    open->activateWindow();
    return;
  }
  QWidget* owner = pages.owner ? pages.owner.data() : QApplication::activeWindow();
  QPointer<TTWeb> web = new TTWeb(owner);
  pages.current = web;
  if (width != 0) web->SetOuterSize(width, height);
  web->setWindowTitle(caption);
  web->SetAddress(address);
  web->exec();
  delete web.data();  // already gone when its owner went away meanwhile
}

void OpenPricePage(const std::string& serviceUrl) {
  std::string base = serviceUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  ShowWebWindow(QStringLiteral("가격정보"), QString::fromStdString(base + kPriceInfoPath), 510,
                670);
}

}  // namespace brimvale
