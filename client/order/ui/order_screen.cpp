#include "client/order/ui/order_screen.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brimvale {

OrderScreen::OrderScreen(const SizeTable& sizes, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnOrder"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel7 = new QFrame(this);
  Panel7->setObjectName(QStringLiteral("Panel7"));
  Panel7->setFixedHeight(64);
  auto* grid = new QGridLayout(Panel7);
  grid->setContentsMargins(12, 8, 12, 8);
  grid->setHorizontalSpacing(10);
  // Slot k shows size row k - 1; slots beyond the table stay hidden.
  for (int k = 0; k < kSlots; ++k) {
    rb[k] = new QLabel(Panel7);
    rb[k]->setObjectName(QStringLiteral("rb%1").arg(k + 1));
    rb[k]->setAlignment(Qt::AlignCenter);
    ed[k] = new QSpinBox(Panel7);
    ed[k]->setObjectName(QStringLiteral("ed%1").arg(k + 1));
    ed[k]->setRange(0, 9999);
    ed[k]->setAlignment(Qt::AlignRight);
    ed[k]->setEnabled(false);  // bulk quantities come with the order screen's options
    const bool used = static_cast<std::size_t>(k) < sizes.size();
    if (used) {
      rb[k]->setText(QString::fromStdString(sizes[k].SizeName));
      rb[k]->setProperty("sizeIndex", k);
      ed[k]->setProperty("sizeIndex", k);
    }
    rb[k]->setVisible(used);
    ed[k]->setVisible(used);
    grid->addWidget(rb[k], 0, k);
    grid->addWidget(ed[k], 1, k);
  }
  grid->setColumnStretch(kSlots, 1);
  layout->addWidget(Panel7);

  sbSelect = new QScrollArea(this);
  sbSelect->setObjectName(QStringLiteral("sbSelect"));
  sbSelect->setFrameShape(QFrame::NoFrame);
  sbSelect->setFocusPolicy(Qt::StrongFocus);
  auto* cards = new QWidget(sbSelect);
  cards->setObjectName(QStringLiteral("sbSelectCards"));
  sbSelect->setWidget(cards);
  sbSelect->setWidgetResizable(true);
  layout->addWidget(sbSelect, 1);
  connect(sbSelect->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (scrollThrottle_.OnVerticalScroll()) sbSelect->viewport()->update();
  });
}

}  // namespace brimvale
