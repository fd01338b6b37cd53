/*
 * Returns a stateless callable that answers false for a non-web address and otherwise passes on
 * what QDesktopServices::openUrl reports.
 */
#include "client/frame/ui/desktop_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace brimvale {

UrlOpener DesktopUrlOpener() {
  return [](const std::string& address) {
    if (!IsWebAddress(address)) return false;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  };
}

}  // namespace brimvale
