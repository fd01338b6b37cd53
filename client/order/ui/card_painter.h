#pragma once
// PaintCard: one order card drawn at the painter's origin from its record and the size table.
#include <QImage>

#include "client/order/photo_item.h"
#include "client/order/print_size.h"

class QPainter;

namespace brimvale {

// Draws card of `height` for photo. With no thumbnail yet the card is an empty grey box and
// false is returned (the caller asks the loader for it), unless the photo is missing. Stores the
// delete icon's left edge in the record's CardDeleteX.
bool PaintCard(QPainter& painter, PhotoItem& photo, const QImage& thumbnail, const SizeTable& sizes,
               int height);

}  // namespace brimvale
