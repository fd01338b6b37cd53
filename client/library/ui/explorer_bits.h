#pragma once
// Small makers the explorer's panes share.
#include <QIcon>
#include <QPushButton>
#include <QWidget>

namespace brimvale {

inline QPushButton* MakeExplorerButton(const char* name, const QString& text, const char* icon,
                                       QWidget* parent) {
  auto* b = new QPushButton(QIcon(QString(":/icons/") + icon), text, parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setCursor(Qt::PointingHandCursor);
  return b;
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
