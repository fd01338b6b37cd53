#include "client/service/ui/tt_web.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "client/service/ui/service_web_page.h"

namespace brimvale {

TTWeb::TTWeb(QWidget* owner, std::function<void(const std::string&)> openInBrowser,
             std::shared_ptr<ServiceWebRules> rules)
    : QDialog(owner) {
  setObjectName(QStringLiteral("TTWeb"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QWebEngineView(this);
  browser_->setObjectName(QStringLiteral("ewbWeb"));
  browser_->setAccessibleName(QStringLiteral("웹 페이지"));
  page_ = new ServiceWebPage(std::move(rules), std::move(openInBrowser), browser_);
  browser_->setPage(page_);
  page_->WatchUserInput(browser_);
  layout->addWidget(browser_);
  resize(kClientWidth, kClientHeight);
  // Escape closes the window wherever the keyboard is, the page included: the page's widget
  // takes every key itself, so Escape is caught before it gets there.
  qApp->installEventFilter(this);
}

void TTWeb::SetOuterSize(int width, int height) {
  // A size that is not a size leaves the window its own.
  outer_ = width > 0 && height > 0 ? QSize(width, height) : QSize();
  appliedFrame_ = QMargins(-1, -1, -1, -1);
  if (outer_.isEmpty()) resize(kClientWidth, kClientHeight);
  if (isVisible()) ApplySizeAndPlace();
}

void TTWeb::SetAddress(const QString& address) {
  address_ = QUrl::fromUserInput(address);
  page_->Rules().Trust(address_.toString());
}

void TTWeb::NavigateToAddress() {
  if (IsWebUrl(address_)) browser_->load(address_);
}

bool TTWeb::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && isVisible()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this) {
      if (event->type() == QEvent::KeyPress) reject();
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TTWeb::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    ApplySizeAndPlace();  // the frame is known once the window is up
    // The first activation follows the showing, which has navigated already.
    if (!std::exchange(navigatedOnShow_, false)) NavigateToAddress();
    emit activated();
  }
  return QDialog::event(event);
}

void TTWeb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ApplySizeAndPlace();
  // Not every desktop activates a new window (a bare display server does not): the page
  // loads when the window shows.
  NavigateToAddress();
  navigatedOnShow_ = true;
}

void TTWeb::ApplySizeAndPlace() {
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (frame == appliedFrame_) return;
  appliedFrame_ = frame;
  if (!outer_.isEmpty()) {
    resize(std::max(100, outer_.width() - frame.left() - frame.right()),
           std::max(60, outer_.height() - frame.top() - frame.bottom()));
  }
  // Centred on the main window, or on the screen without one.
  QRect around;
  if (parentWidget() && parentWidget()->isVisible())
    around = parentWidget()->window()->frameGeometry();
  else if (screen())
    around = screen()->availableGeometry();
  if (around.isEmpty()) return;
  const QSize full = size().grownBy(frame);
  move(around.center() - QPoint(full.width() / 2, full.height() / 2));
}

}  // namespace brimvale
