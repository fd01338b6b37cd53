#pragma once
// TTWeb: a sizeable window with an embedded browser filling it. It keeps the address it was
// opened with and goes back to it every time it becomes the active window. Its page stays on
// the trusted hosts (ServiceWebPage).
#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "client/service/ui/service_web_rules.h"

class QWebEngineView;

namespace brimvale {

class ServiceWebPage;

class TTWeb : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 525;
  static constexpr int kClientHeight = 390;

  // openInBrowser takes what the user chose to open outside (none: nothing opens); rules:
  // the trusted hosts, shared by the windows of one program (none: the window's own).
  TTWeb(QWidget* owner, std::function<void(const std::string&)> openInBrowser = {},
        std::shared_ptr<ServiceWebRules> rules = {});

  // Outer size (frame included); 0 keeps the window's own client size.
  void SetOuterSize(int width, int height);
  // The address is the program's choice, so its host is trusted from then on.
  void SetAddress(const QString& address);
  QUrl Address() const { return address_; }
  QWebEngineView* Browser() const { return browser_; }
  ServiceWebPage* Page() const { return page_; }

  // The browser goes to the kept address (what every activation does).
  void NavigateToAddress();

 signals:
  void activated();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplySizeAndPlace();

  QWebEngineView* browser_ = nullptr;
  ServiceWebPage* page_ = nullptr;
  QUrl address_;
  QSize outer_;  // empty: client size kClientWidth x kClientHeight
  QMargins appliedFrame_{-1, -1, -1, -1};
  bool navigatedOnShow_ = false;
};

}  // namespace brimvale
