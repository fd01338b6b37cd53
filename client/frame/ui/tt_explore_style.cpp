/*
 * Holds the dark look of the main window as one constant Qt style sheet, whose rules pick widgets
 * mostly by object name and so style nothing when a name differs.
 */
#include "client/frame/ui/tt_explore_style.h"

namespace brimvale {

// The text after # must equal the widget's objectName, letter case included; a mismatch raises no
// error. On cbHelp the focus border grows from 1px to 2px while each padding shrinks by 1px, so
// the left inset stays 1 + 6 = 2 + 5 = 7px and the text does not shift; change both together. Its
// 18px right padding leaves room for the 16px drop-down.
const char* const kExploreStyleSheet = R"(
TTExplore { background: rgb(82,82,82); }
QFrame#pnTile, QFrame#pnBottom { background: rgb(48,48,48); border: 1px solid rgb(67,67,67); }
QFrame#pnMain, QFrame#pnEdit { background: rgb(82,82,82); }
QFrame#pnOrder { background: rgb(82,82,82); }
QFrame#Panel7 { background: rgb(48,48,48); border: 1px solid rgb(67,67,67); }
QFrame#Panel7 QLabel { color: silver; font-weight: bold; }
QFrame#Panel7 QSpinBox {
  background: rgb(66,66,66); color: silver; border: 1px solid rgb(90,90,90); border-radius: 2px;
  padding: 1px 2px; min-width: 44px;
}
QFrame#Panel7 QSpinBox:disabled { background: rgb(58,58,58); color: rgb(120,120,120); border-color: rgb(67,67,67); }
QScrollArea#sbSelect, QWidget#sbSelectCards { background: rgb(48,48,48); }
QLabel#lbLocalStatus { color: silver; padding-left: 6px; }
QComboBox#cbHelp {
  background: rgb(82,82,82); color: yellow; border: 1px solid rgb(100,100,100);
  border-radius: 3px; padding: 1px 18px 1px 6px;
}
QComboBox#cbHelp:hover { border-color: rgb(140,140,140); }
QComboBox#cbHelp:focus { border: 2px solid rgb(255,210,120); padding: 0 17px 0 5px; }
QComboBox#cbHelp::drop-down { border: none; width: 16px; }
QComboBox#cbHelp::down-arrow { image: url(:/icons/combo_arrow.png); }
QComboBox#cbHelp QAbstractItemView {
  background: rgb(66,66,66); color: yellow; selection-background-color: rgb(34,139,207);
  selection-color: white; border: 1px solid rgb(100,100,100);
}
)";

}  // namespace brimvale
