#include "common/ui/qt_message_asker.h"

#include <QMessageBox>
#include <QPushButton>

namespace brimvale {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int QtMessageAsker::Ask(const std::string& caption, const std::string& text, MessageIcon icon,
                        MessageButtons buttons) {
  // A lone carriage return breaks the line, as it does in the boxes of the texts' origin.
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(ToQtIcon(icon), QString::fromStdString(caption), shown, QMessageBox::NoButton,
                  owner_.data());
  // The texts are Korean; so are the buttons a Korean desktop shows.
  QPushButton* ok = box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole);
  QPushButton* cancel = nullptr;
  if (HasCancel(buttons)) {
    cancel = box.addButton(QStringLiteral("취소"), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
  } else {
    box.setEscapeButton(ok);
  }
  box.setDefaultButton(buttons == MessageButtons::OkCancelDefaultCancel ? cancel : ok);
  box.exec();
  if (cancel && box.clickedButton() != ok) return kResultCancel;
  return kResultOk;
}

}  // namespace brimvale
