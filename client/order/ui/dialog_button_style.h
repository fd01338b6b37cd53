#pragma once
// The push buttons of the order's dialogs: grey raised buttons, the confirming one (btnOK) in
// the dialog's own colour, a warm outline under the mouse and on focus.
#include <QString>

namespace brimvale {

// Style-sheet rules for a dialog's buttons; okTop and okBottom are btnOK's gradient ends
// ("rgb(255,160,60)").
QString DialogButtonStyle(const char* okTop, const char* okBottom);

}  // namespace brimvale
