/*
 * Builds the title strip's controls and places them by hand, without a Qt layout. The guide menu
 * is a combo box used as a menu: its index goes back to -1 after each choice, so its placeholder
 * shows as the title. LayOut runs on every resize and show, placing the guide menu first and then
 * the ticker between it and the title picture.
 */
#include "client/frame/ui/title_strip.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

#include "client/frame/window_placement.h"
#include "client/service/guide_info.h"
#include "client/service/ui/notice_strip.h"
#include "common/ui/artwork.h"

namespace brimvale {
namespace {

constexpr int kTileHeight = 44;
constexpr int kTickerWidth = 436;
constexpr int kTickerHeight = 23;
constexpr int kGuideMenuWidth = 147;

QLabel* TitlePicture(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setPixmap(ArtworkPixmap(QStringLiteral(":/title/%1.png").arg(QString::fromLatin1(name))));
  label->setAccessibleName(QStringLiteral("브림베일"));
  // No layout sizes the label, so it takes its picture's size here; LayOut needs that width to
  // keep the ticker clear of it.
  label->adjustSize();
  label->move(6, 0);
  return label;
}

}  // namespace

TitleStrip::TitleStrip(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnTile"));
  setFixedHeight(kTileHeight);
  setAccessibleName(QStringLiteral("제목 표시줄"));
  imgTitle = TitlePicture("imgTitle", this);
  imgTitleOrder = TitlePicture("imgTitleOrder", this);
  imgTitleOrder->hide();

  // The notice ticker's strip, moving while there are notices; they come with the service
  // documents.
  pbScroll = new NoticeStrip(this);

  cbHelp = new QComboBox(this);
  cbHelp->setObjectName(QStringLiteral("cbHelp"));
  cbHelp->setFixedSize(kGuideMenuWidth, 24);
  cbHelp->setCursor(Qt::PointingHandCursor);
  cbHelp->setAccessibleName(QString::fromUtf8(kGuideMenuTitle));
  // Run with no items so that the menu has its title before the service documents arrive.
  SetGuideItems({});
  // activated comes only from the user's choice, so resetting the index in the lambda does not
  // trigger it again, and the same item can be chosen twice in a row.
  connect(cbHelp, &QComboBox::activated, this, [this](int index) {
    const QString caption = cbHelp->itemText(index);
    cbHelp->setCurrentIndex(-1);
    emit guideItemChosen(index, caption);
  });
}

void TitleStrip::SetGuideItems(const std::vector<std::string>& items) {
  cbHelp->clear();
  for (const std::string& item : items) {
    // A separator keeps its place among the items, so indexes still match the addresses.
    if (IsGuideSeparator(item))
      cbHelp->insertSeparator(cbHelp->count());
    else
      cbHelp->addItem(QString::fromStdString(item));
  }
  cbHelp->setPlaceholderText(QString::fromUtf8(kGuideMenuTitle));
  // Filling an empty combo box can make its first item current, so the index is reset after the
  // loop; the placeholder shows only at -1.
  cbHelp->setCurrentIndex(-1);
}

void TitleStrip::SetNotices(std::vector<std::string> captions, std::vector<std::string> urls) {
  pbScroll->SetNotices(std::move(captions), std::move(urls));
}

void TitleStrip::ShowOrderTitle(bool order) {
  // Both pictures sit at 6,0, so exactly one of them may be visible.
  imgTitle->setVisible(!order);
  imgTitleOrder->setVisible(order);
}

void TitleStrip::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayOut();
}

void TitleStrip::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  LayOut();
}

void TitleStrip::LayOut() {
  const int w = width();
  const int h = height();
  const int helpLeft = GuideMenuLeft(w, cbHelp->width());
  // At height 44 the 24-pixel menu lands at y = 10, and so does the 23-pixel ticker, since integer
  // division drops the half.
  cbHelp->move(helpLeft, (h - cbHelp->height()) / 2);
  // Measured on imgTitle even while the order picture shows, so the ticker does not shift between
  // screens.
  const int titleRight = imgTitle->x() + imgTitle->width();
  // With helpLeft 800 the ticker starts at 800 - 436 - 24 = 340. If the title ends at 350, the
  // 10-pixel gap wins and it starts at 360.
  pbScroll->move(std::max(titleRight + 10, helpLeft - kTickerWidth - 24), (h - kTickerHeight) / 2);
}

}  // namespace brimvale
