/*
 * Copies a widget's font with hinting turned off and sets it back.
 */
#include "client/order/ui/order_fonts.h"

#include <QWidget>

namespace brimvale {

QFont Unhinted(QFont font) {
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void UseUnhintedText(QWidget* widget) { widget->setFont(Unhinted(widget->font())); }

}  // namespace brimvale
