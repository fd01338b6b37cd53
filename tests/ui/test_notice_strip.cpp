// The title strip pbScroll: its size, painting, the timer, hover and click.
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "client/service/ui/notice_strip.h"
#include "client/service/ui/web_window.h"

using namespace brimvale;

class TestNoticeStrip : public QObject {
  Q_OBJECT

 private slots:
  void init() { opened_.clear(); }

  void idleWithoutNotices() {
    NoticeStrip strip;
    Watch(strip);
    QCOMPARE(strip.objectName(), QStringLiteral("pbScroll"));
    QCOMPARE(strip.size(), QSize(436, 23));
    QCOMPARE(strip.cursor().shape(), Qt::PointingHandCursor);
    strip.SetNotices({}, {});
    QVERIFY(!strip.Timer()->isActive());
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(50, 10));
    QVERIFY(opened_.empty());
    // Without notices there is no empty black box: the strip paints nothing.
    QVERIFY(!strip.testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(!HasBlack(strip));
    QVERIFY(!strip.accessibleName().isEmpty());
  }

  void movesPaintsAndPausesUnderTheMouse() {
    NoticeStrip strip;
    Watch(strip);
    strip.SetNotices({"알림 하나"}, {"http://x/1"});
    QCOMPARE(strip.Timer()->interval(), 50);
    QVERIFY(strip.Timer()->isActive());
    for (int i = 0; i < 32; ++i) strip.tmScrollTimer();  // at the hold position
    QCOMPARE(strip.Ticker().LastFrame().y, 6);
    QImage shot = strip.grab().toImage();
    bool white = false;
    for (int x = 10; x < 120 && !white; ++x)
      for (int y = 6; y < 23 && !white; ++y) white = qGray(shot.pixel(x, y)) > 128;
    QVERIFY2(white, "the notice is painted in white");

    QVERIFY(HasBlack(strip));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&strip, &enter);
    QVERIFY(!strip.Timer()->isActive());
    // A click while the mouse rests there opens the address and the text moves again.
    QSignalSpy clicked(&strip, &NoticeStrip::noticeClicked);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(50, 10));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(opened_, std::vector<std::string>{"http://x/1"});
    QVERIFY(strip.Timer()->isActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&strip, &leave);
    QVERIFY(strip.Timer()->isActive());
  }

  void noEmptyBoxBetweenNotices() {
    NoticeStrip strip;
    strip.SetNotices({"하나", "둘"}, {"http://x/1", "http://x/2"});
    // 72 ticks a notice: after the first has risen out, the next is still below the strip.
    int emptyTicks = 0, shownTicks = 0;
    for (int i = 0; i < 2 * 72; ++i) {
      strip.tmScrollTimer();
      const int y = strip.Ticker().LastFrame().y;
      const bool inView = y < 23 && y + strip.fontMetrics().height() > 0;
      (inView ? shownTicks : emptyTicks)++;
      QCOMPARE(HasBlack(strip), inView);
    }
    QVERIFY(emptyTicks > 0 && shownTicks > 0);
  }

  void returnOpensTheNoticeShowing() {
    NoticeStrip strip;
    Watch(strip);
    strip.SetNotices({"알림"}, {"http://x/k"});
    QVERIFY(strip.focusPolicy() & Qt::TabFocus);
    QTest::keyClick(&strip, Qt::Key_Return);
    QCOMPARE(opened_, std::vector<std::string>{"http://x/k"});
  }

  void anOfferComesFirstAndIsTakenNotOpened() {
    NoticeStrip strip;
    Watch(strip);
    strip.SetNotices({"알림"}, {"http://x/1"});
    for (int i = 0; i < 40; ++i) strip.tmScrollTimer();
    QSignalSpy taken(&strip, &NoticeStrip::offerTaken);
    // The offer starts over at once, ahead of the notice that was showing.
    strip.SetOffer("메모리카드의 사진 보기");
    for (int i = 0; i < 32; ++i) strip.tmScrollTimer();
    QCOMPARE(strip.Ticker().LastFrame().text, std::string("메모리카드의 사진 보기"));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(50, 10));
    QCOMPARE(taken.count(), 1);
    QVERIFY(opened_.empty());
    // Taken, it is gone: the notices run as before.
    QVERIFY(strip.Offer().isEmpty());
    QCOMPARE(strip.Ticker().NoticeCount(), 1);
    for (int i = 0; i < 32; ++i) strip.tmScrollTimer();
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(50, 10));
    QCOMPARE(opened_, std::vector<std::string>{"http://x/1"});
    QCOMPARE(taken.count(), 1);

    // Without notices of the service the offer alone runs the strip, and withdrawn it stops.
    NoticeStrip alone;
    alone.SetNotices({}, {});
    alone.SetOffer("메모리카드의 사진 보기");
    QVERIFY(alone.Timer()->isActive());
    alone.ClearOffer();
    QVERIFY(!alone.Timer()->isActive());
  }

  void noneOpensNothing() {
    NoticeStrip strip;
    Watch(strip);
    strip.SetNotices({"a"}, {"none"});
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(50, 10));
    QVERIFY(opened_.empty());
  }

 private:
  // Black pixels: the strip's box is drawn.
  static bool HasBlack(NoticeStrip& strip) {
    QImage shot(strip.size(), QImage::Format_RGB32);
    shot.fill(QColor(48, 48, 48));  // the title strip behind it
    strip.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == QColor(Qt::black)) return true;
    return false;
  }

  // The strip's clicks go to the browser through the service pages, as in the main window.
  void Watch(NoticeStrip& strip) {
    connect(&strip, &NoticeStrip::noticeClicked, this,
            [this](const QString& a) { pages_.OpenInSystemBrowser(a.toStdString()); });
  }

  std::vector<std::string> opened_;
  ServicePages pages_{nullptr, [this](const std::string& a) { opened_.push_back(a); }};
};

QTEST_MAIN(TestNoticeStrip)
#include "test_notice_strip.moc"
