#pragma once
// The tree's icons: a place shows what it is (home, a card, a phone, ...) with the desktop's
// own icon for it where its icon theme has one, else the widget style's nearest.
#include <QIcon>

#include "client/library/places.h"

namespace brimvale {

QIcon PlaceIcon(PlaceKind kind);
QIcon FolderIcon();

}  // namespace brimvale
