#pragma once
// pbScroll: the black strip of the title bar through which the notices rise, with its
// 50 ms timer tmScroll. The mouse over it freezes the text; a click (or Return on it) opens
// the address of the notice showing (the owner hands it to the system browser). The strip is
// drawn only while a notice is in it. An offer of the program's own (a card to look at) rises
// through it before the notices until it is taken or withdrawn.
#include <QFrame>
#include <string>
#include <vector>

#include "client/service/notice_ticker.h"

class QTimer;

namespace brimvale {

class NoticeStrip : public QFrame {
  Q_OBJECT

 public:
  explicit NoticeStrip(QWidget* parent = nullptr);

  // The notices of the NoticeInfo document; the strip moves when there is at least one.
  void SetNotices(std::vector<std::string> captions, std::vector<std::string> urls);

  // Puts the offer first in the strip, at once; a click on it is offerTaken, not a notice.
  void SetOffer(const QString& caption);
  void ClearOffer();
  const QString& Offer() const { return offer_; }

  const NoticeTicker& Ticker() const { return ticker_; }
  QTimer* Timer() const { return tmScroll; }

  // One tick, as the timer runs it.
  void tmScrollTimer();

 signals:
  // A click chose this notice's address.
  void noticeClicked(const QString& address);
  // A click took the offer (it is withdrawn with that).
  void offerTaken();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Restart();
  void SyncTimer();
  void OpenShowing();
  bool TextInView() const;

  NoticeTicker ticker_;
  std::vector<std::string> captions_;  // the service's notices
  std::vector<std::string> urls_;
  QString offer_;
  QTimer* tmScroll = nullptr;
};

}  // namespace brimvale
