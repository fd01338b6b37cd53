#pragma once
// What a screen reader finds in the card area: the cards as children of the area's content,
// each card with its parts (the quantity of each size, the paper type, the brightness box,
// the preview button and the delete mark), named as the user sees them.
#include "client/order/card_focus.h"

class QWidget;

namespace brimvale {

// Once per program: the card area's content is described by the cards it paints.
void InstallCardAccessibility();
// The cards came or went: what was handed out for them is withdrawn.
void CardsChanged(QWidget* grid);
// The keyboard went to this card part.
void TellCardFocus(QWidget* grid, const CardFocus& focus);

}  // namespace brimvale
