#pragma once
// The order screens draw their text without hinting: the small Korean faces they use snap a
// full stop below the digits' baseline, so the service's size "3.5x5" would read "3,5x5".
#include <QFont>

class QWidget;

namespace brimvale {

QFont Unhinted(QFont font);
// The widget's font, and so its children's, unhinted.
void UseUnhintedText(QWidget* widget);

}  // namespace brimvale
