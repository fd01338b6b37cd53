#include "common/ui/app_fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace brimvale {

void InstallFonts(QApplication& app) {
  // The first installed one wins; the generic family keeps text readable without Nanum.
  const QStringList korean = {QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic"),
                              QStringLiteral("Noto Sans CJK KR"),
                              QStringLiteral("Droid Sans Fallback"), QStringLiteral("Sans Serif")};
  for (const char* name : {"돋움체", "돋음체", "굴림체", "돋움", "굴림"})
    QFont::insertSubstitutions(QString::fromUtf8(name), korean);
  QFont font(QStringLiteral("돋움체"));
  font.setPointSizeF(9);
  app.setFont(font);
}

}  // namespace brimvale
