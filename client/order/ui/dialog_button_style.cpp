/*
 * Fills btnOK's gradient colours into a fixed style sheet. The ID selector lets that rule outrank
 * the plain QPushButton background, while the border, text colour and radius still come from the
 * general rule.
 */
#include "client/order/ui/dialog_button_style.h"

namespace brimvale {

QString DialogButtonStyle(const char* okTop, const char* okBottom) {
  return QStringLiteral(R"(
QPushButton {
  color: white; font-weight: bold; border: 1px solid rgb(30,30,30); border-radius: 4px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(112,110,116), stop:1 rgb(66,64,68));
}
QPushButton#btnOK {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
}
QPushButton:hover { border-color: rgb(255,210,120); }
QPushButton:focus { border: 2px solid rgb(255,210,120); }
)")
      .arg(QLatin1String(okTop), QLatin1String(okBottom));
}

}  // namespace brimvale
