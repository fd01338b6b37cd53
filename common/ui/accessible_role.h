#pragma once
// A widget whose class says nothing of what it is to a screen reader (a plain widget that is
// the main window, a frame that opens a page on Return) described by the role it plays.
#include <QAccessible>

class QWidget;

namespace brimvale {

// Call before the widget is first asked for: in its constructor, before its accessible name
// is set (setting a name already makes its description). A button or link role
// also offers the press action, which sends the widget Return as the keyboard would.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace brimvale
