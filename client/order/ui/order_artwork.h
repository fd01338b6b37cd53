#pragma once
// The order screen's small pictures, drawn in code: the card's delete icon, preview button
// and crop marks, and the option illustrations of the top panel. They are drawn at the
// screen's pixel ratio; their sizes are in layout pixels.
#include <QImage>
#include <QPixmap>

#include "client/order/photo_item.h"

namespace brimvale {

QPixmap CardDeleteIcon();        // 11 x 12
QPixmap CardPreviewButton();     // 80 x 19
QPixmap CropMark(bool willCut);  // 11 x 11
// Illustration n (1 glossy, 2 matte, 3 with border, 4 without, 5 image-full, 6 paper-full,
// 7 brightness correction, 8 date stamp).
QPixmap OptionIllustration(int n);
// What illustration n says (its caption).
QString OptionIllustrationText(int n);

// The record's thumbnail (its BMP bytes) as an image; null while there is none.
QImage ThumbnailImage(const PhotoItem& photo);

}  // namespace brimvale
