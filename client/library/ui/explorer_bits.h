#pragma once
// Small makers the explorer's panes share.
#include <QIcon>
#include <QPushButton>
#include <QWidget>
#include <initializer_list>

namespace brimvale {

// A button of the bars: Tab reaches it, Space, Return and Enter press it.
inline QPushButton* MakeExplorerButton(const char* name, const QString& text, const char* icon,
                                       QWidget* parent) {
  auto* b = new QPushButton(QIcon(QString(":/icons/") + icon), text, parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::StrongFocus);
  b->setAutoDefault(true);  // Return and Enter press the button that has the keyboard
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// Tab goes through the widgets in this order.
inline void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* before = nullptr;
  for (QWidget* w : widgets) {
    if (before != nullptr) QWidget::setTabOrder(before, w);
    before = w;
  }
}

// A bar of buttons above a list, 30 pixels high.
inline QWidget* MakeExplorerBar(const char* name, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(name);
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setFixedHeight(30);
  return bar;
}

}  // namespace brimvale
