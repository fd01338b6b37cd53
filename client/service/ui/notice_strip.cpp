/*
 * Feeds the notices to a NoticeTicker and draws the frame it gives back. The ticker holds the
 * text's position and says whether the timer should run; the widget keeps the service's lists and
 * the offer apart and joins them in Restart when either changes. Ticks, hovering and new lists are
 * followed by SyncTimer, which brings the QTimer in line with the ticker. Mouse and keyboard meet
 * in OpenShowing.
 */
#include "client/service/ui/notice_strip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "common/ui/accessible_role.h"

namespace brimvale {

NoticeStrip::NoticeStrip(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pbScroll"));
  setFixedSize(NoticeTicker::kStripWidth, NoticeTicker::kStripHeight);
  setCursor(Qt::PointingHandCursor);
  // Return or Space opens the notice showing, as a click does.
  setFocusPolicy(Qt::TabFocus);
  SetAccessibleRole(this, QAccessible::Link);  // Return opens the notice showing
  setAccessibleName(QStringLiteral("공지사항"));
  QFont small = font();
  small.setPointSize(9);
  setFont(small);
  tmScroll = new QTimer(this);
  tmScroll->setObjectName(QStringLiteral("tmScroll"));
  tmScroll->setInterval(NoticeTicker::kTickMs);
  connect(tmScroll, &QTimer::timeout, this, &NoticeStrip::tmScrollTimer);
}

void NoticeStrip::SetNotices(std::vector<std::string> captions, std::vector<std::string> urls) {
  captions_ = std::move(captions);
  urls_ = std::move(urls);
  Restart();
}

void NoticeStrip::SetOffer(const QString& caption) {
  offer_ = caption;
  Restart();
}

void NoticeStrip::ClearOffer() {
  // Without this return, withdrawing an offer that is not there would restart the notices.
  if (offer_.isEmpty()) return;
  offer_.clear();
  Restart();
}

void NoticeStrip::Restart() {
  // Works on copies, so the offer never enters the service's lists and ClearOffer can go back to
  // them unchanged.
  std::vector<std::string> captions = captions_, urls = urls_;
  if (!offer_.isEmpty()) {
    captions.insert(captions.begin(), offer_.toStdString());
    // The empty address keeps both lists in step: the offer is index 0 in each, and notice n moves
    // to n + 1.
    urls.insert(urls.begin(), std::string());
  }
  ticker_.SetNotices(std::move(captions), std::move(urls));
  SyncTimer();
  update();
}

void NoticeStrip::tmScrollTimer() {
  // The tick works with the timer off, so ticks never pile up behind a slow paint.
  tmScroll->stop();
  ticker_.Tick();
  // Paints at once, where update() would only queue it, so the next interval starts after the
  // drawing is done.
  repaint();
  SyncTimer();
}

void NoticeStrip::SyncTimer() {
  // Starting an active timer would begin its interval again and delay the tick that is due.
  if (ticker_.TimerOn() && !tmScroll->isActive()) tmScroll->start();
  if (!ticker_.TimerOn()) tmScroll->stop();
}

bool NoticeStrip::TextInView() const {
  const NoticeTicker::Frame& frame = ticker_.LastFrame();
  // With a 12-pixel line, y = -11 still shows one row of pixels, while y = -12 shows none.
  return !frame.text.empty() && frame.y < height() && frame.y + fontMetrics().height() > 0;
}

void NoticeStrip::paintEvent(QPaintEvent*) {
  // The black strip shows only with a notice in it: between notices, and without any, the
  // title shows through instead of an empty box.
  // The focus frame shows in either case.
  QPainter p(this);
  const bool text = TextInView();
  if (text) p.fillRect(rect(), Qt::black);
  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 210, 120), 2));
    // The 2-pixel pen is centred on its line, so an inset of 1 keeps the whole frame inside the
    // widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  if (!text) return;
  const NoticeTicker::Frame& frame = ticker_.LastFrame();
  p.setClipRect(rect());
  p.setPen(Qt::white);
  const int lineHeight = fontMetrics().height();
  p.drawText(QRect(NoticeTicker::kTextLeft, frame.y, width() - NoticeTicker::kTextLeft, lineHeight),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(frame.text));
}

void NoticeStrip::enterEvent(QEnterEvent*) {
  ticker_.MouseEnter();
  SyncTimer();
}

void NoticeStrip::leaveEvent(QEvent*) {
  ticker_.MouseLeave();
  SyncTimer();
}

void NoticeStrip::mouseReleaseEvent(QMouseEvent* event) {
  // A release still arrives here when the button went down on the strip and the pointer then left
  // it; that click is dropped.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  OpenShowing();
}

void NoticeStrip::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      OpenShowing();
      event->accept();
      return;
    default:
      QFrame::keyPressEvent(event);
  }
}

void NoticeStrip::OpenShowing() {
  // Index 0 is the offer only while there is one; otherwise it is the first notice.
  const bool onOffer = !offer_.isEmpty() && ticker_.NoticeIndex == 0;
  std::optional<std::string> address = ticker_.Click();
  if (!address) return;
  tmScroll->stop();
  if (onOffer) {
    // Withdrawn before the signal, so an offer that a slot sets in answer is not cleared.
    ClearOffer();
    emit offerTaken();
    return;
  }
  emit noticeClicked(QString::fromStdString(*address));
  SyncTimer();
}

}  // namespace brimvale
