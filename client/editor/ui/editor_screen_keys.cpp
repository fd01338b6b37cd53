// The editor screen's keys (save, undo, photo steps, zoom, Escape) and the photo read off the
// window thread with its wait picture.
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "client/editor/ui/editor_screen.h"
#include "client/editor/ui/editor_strip.h"
#include "client/editor/ui/editor_view.h"
#include "client/editor/ui/navigator_view.h"
#include "client/editor/ui/tool_pages.h"

namespace brimvale {
namespace {
constexpr int kBusyDelayMs = 150;  // a quick read shows no wait picture
}  // namespace

void EditorScreen::WireDecoding() {
  busyDelay_ = new QTimer(this);
  busyDelay_->setSingleShot(true);
  busyDelay_->setInterval(kBusyDelayMs);
  connect(busyDelay_, &QTimer::timeout, this, [this] {
    busyShown_ = true;
    if (ctx_.showBusy) ctx_.showBusy();
  });
  workflow_->runDecode = [this](std::function<DecodedPhoto()> decode,
                                std::function<void(DecodedPhoto)> done) {
    decoder_.Run<DecodedPhoto>(
        [decode = std::move(decode)](const CancelToken&, const RequestRunner::Progress&) {
          return decode();
        },
        std::move(done));
  };
  workflow_->onDecoding = [this](bool busy) { OnDecoding(busy); };
}

void EditorScreen::OnDecoding(bool busy) {
  if (busy) {
    // The window answers while the photo is read, but takes no input meant for the photo
    // still showing; the wait picture comes only when the read is not quick.
    if (ctx_.blockInput) ctx_.blockInput();
    if (!busyDelay_->isActive() && !busyShown_) busyDelay_->start();
    return;
  }
  busyDelay_->stop();
  busyShown_ = false;
  if (ctx_.hideBusy) ctx_.hideBusy();
}

void EditorScreen::WireKeys() {
  const auto key = [this](QWidget* context, std::initializer_list<QKeySequence> keys,
                          std::function<void()> act) {
    auto* s = new QShortcut(context);
    s->setKeys(QList<QKeySequence>(keys));
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, std::move(act));
  };
  key(this, {QKeySequence::Save}, [this] { btnSave_->click(); });
  key(this, {QKeySequence::Undo}, [this] { btnUndo_->click(); });
  key(this, {QKeySequence(Qt::Key_PageUp)}, [this] { strip_->btnPre->click(); });
  key(this, {QKeySequence(Qt::Key_PageDown)}, [this] { strip_->btnNextEdit->click(); });
  key(strip_, {QKeySequence(Qt::Key_Left)}, [this] { strip_->btnPre->click(); });
  key(strip_, {QKeySequence(Qt::Key_Right)}, [this] { strip_->btnNextEdit->click(); });
  // "+" is shifted on most layouts, so "=" on the same key counts too.
  key(this, {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn},
      [this] { view_->ZoomStep(true); });
  key(this, {QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut},
      [this] { view_->ZoomStep(false); });
  key(this, {QKeySequence(Qt::Key_Escape)}, [this] {
    if (pnAsk_->isVisible())
      pnAsk_->close->click();
    else if (navigator_->isVisible())
      HideNavigator();
  });
}

}  // namespace brimvale
