#pragma once
// TTWeb: a sizeable window with an embedded browser filling it. It keeps the address it was
// opened with and goes back to it every time it becomes the active window.
#include <QDialog>
#include <QUrl>
#include <functional>
#include <string>

class QWebEngineView;

namespace brimvale {

class TTWeb : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 525;
  static constexpr int kClientHeight = 390;

  // openInBrowser takes the downloads a page starts (none: they are dropped).
  TTWeb(QWidget* owner, std::function<void(const std::string&)> openInBrowser = {});

  // Outer size (frame included); 0 keeps the window's own client size.
  void SetOuterSize(int width, int height);
  void SetAddress(const QString& address);
  QUrl Address() const { return address_; }
  QWebEngineView* Browser() const { return browser_; }

  // The browser goes to the kept address (what every activation does).
  void NavigateToAddress();

 signals:
  void activated();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplySizeAndPlace();

  QWebEngineView* browser_ = nullptr;
  QUrl address_;
  QSize outer_;  // empty: client size kClientWidth x kClientHeight
  QMargins appliedFrame_{-1, -1, -1, -1};
  bool navigatedOnShow_ = false;
};

}  // namespace brimvale
