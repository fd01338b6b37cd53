/*
 * Builds a strip of fixed height with a status text and the buttons of the current screen. Clicks
 * are passed on as the bar's own signals, so what they lead to is decided elsewhere.
 * ShowButtonsFor picks the buttons and then calls LayOut, which also runs on each resize and show
 * event, because the positions depend on the bar's width.
 */
#include "client/frame/ui/bottom_bar.h"

#include <QLabel>
#include <algorithm>

#include "client/frame/ui/picture_button.h"
#include "client/frame/window_placement.h"

namespace brimvale {
namespace {
constexpr int kBottomHeight = 33;
}  // namespace

BottomBar::BottomBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnBottom"));
  setFixedHeight(kBottomHeight);
  setAccessibleName(QStringLiteral("하단 메뉴"));
  lbLocalStatus = new QLabel(QStringLiteral("0개/0KB"), this);
  lbLocalStatus->setObjectName(QStringLiteral("lbLocalStatus"));
  btnNextStep =
      new PictureButton(QStringLiteral("btnNextStep"), QStringLiteral("인화주문하기"), this);
  btnReturnExplore =
      new PictureButton(QStringLiteral("btnReturnExplore"), QStringLiteral("편집 마치기"), this);
  btnOderDel = new PictureButton(QStringLiteral("btnOderDel"), QStringLiteral("전체삭제"), this);
  btnOderAdd = new PictureButton(QStringLiteral("btnOderAdd"), QStringLiteral("사진추가"), this);
  btnOderNext = new PictureButton(QStringLiteral("btnOderNext"), QStringLiteral("주문하기"), this);
  connect(btnNextStep, &QAbstractButton::clicked, this, &BottomBar::nextStepClicked);
  connect(btnReturnExplore, &QAbstractButton::clicked, this, &BottomBar::returnExploreClicked);
  connect(btnOderDel, &QAbstractButton::clicked, this, &BottomBar::orderDeleteClicked);
  connect(btnOderAdd, &QAbstractButton::clicked, this, &BottomBar::orderAddClicked);
  connect(btnOderNext, &QAbstractButton::clicked, this, &BottomBar::orderNextClicked);
  // Comes last: it touches all five buttons and, through LayOut, the label, so they must exist by
  // now.
  ShowButtonsFor(MainScreen::Explorer);
}

void BottomBar::ShowButtonsFor(MainScreen screen) {
  const bool order = screen == MainScreen::Order;
  btnNextStep->setVisible(screen == MainScreen::Explorer);
  btnReturnExplore->setVisible(screen == MainScreen::Editor);
  for (QWidget* b : {static_cast<QWidget*>(btnOderDel), static_cast<QWidget*>(btnOderAdd),
                     static_cast<QWidget*>(btnOderNext)})
    b->setVisible(order);
  LayOut();
}

void BottomBar::FollowInTabOrder(QWidget* before) {
  // Left to right as they stand; only one screen's buttons show at a time.
  for (QWidget* b : {static_cast<QWidget*>(btnOderDel), static_cast<QWidget*>(btnOderAdd),
                     static_cast<QWidget*>(btnOderNext), static_cast<QWidget*>(btnNextStep),
                     static_cast<QWidget*>(btnReturnExplore)}) {
    // Each button becomes the start of the next link, so the chain runs from the given widget
    // through all five.
    setTabOrder(before, b);
    before = b;
  }
}

void BottomBar::SetStatus(const QString& text) { lbLocalStatus->setText(text); }

void BottomBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayOut();
}

void BottomBar::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  LayOut();
}

void BottomBar::LayOut() {
  const int w = width();
  // Hidden buttons are measured and placed too.
  BottomBarLefts at =
      LayoutBottomBar(w, {btnNextStep->width(), btnReturnExplore->width(), btnOderDel->width(),
                          btnOderAdd->width(), btnOderNext->width()});
  const int h = height();
  // Centred vertically: in a bar 33 high, a button 25 high gets top 4.
  auto place = [h](QWidget* b, int left) { b->move(left, (h - b->height()) / 2); };
  place(btnNextStep, at.nextStep);
  place(btnReturnExplore, at.returnExplore);
  place(btnOderDel, at.orderDel);
  place(btnOderAdd, at.orderAdd);
  place(btnOderNext, at.orderNext);
  // The status line takes what the buttons leave.
  const int right =
      btnOderNext->isVisibleTo(this) ? at.orderDel : std::min(at.nextStep, at.returnExplore);
  // isVisibleTo asks whether the button would show along with the bar, so the choice above also
  // holds while the bar itself is hidden, as during construction. With right at 300 the text
  // starts at 2, is 292 wide and ends six pixels before the button; in a very narrow bar the width
  // stops at 0 instead of going negative.
  lbLocalStatus->setGeometry(2, 1, std::max(0, right - 8), h - 2);
}

}  // namespace brimvale
