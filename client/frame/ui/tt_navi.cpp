/*
 * Builds the fixed-size tool window in its constructor: a dark frame around one named child that
 * the style sheet draws as a bordered area.
 */
#include "client/frame/ui/tt_navi.h"

#include <QVBoxLayout>

namespace brimvale {

TTNavi::TTNavi(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("TTNavi"));
  setWindowTitle(QStringLiteral("네비게이터"));
  setFixedSize(210, 170);
  setStyleSheet(
      QStringLiteral("TTNavi { background: rgb(48,48,48); }"
                     "#navView { background: rgb(30,30,30); border: 1px solid rgb(67,67,67); }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  view_ = new QWidget(this);
  view_->setObjectName(QStringLiteral("navView"));
  // Makes a plain QWidget paint the background and border the style sheet gives it.
  view_->setAttribute(Qt::WA_StyledBackground);
  layout->addWidget(view_);
}

}  // namespace brimvale
