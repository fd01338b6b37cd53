#pragma once
// The mark of a photo whose volume was taken out: its picture dimmed and a sign that it is
// not there, so the customer sees it kept but not at hand.
#include <QRect>

class QPainter;

namespace brimvale {

void PaintMissingMark(QPainter& painter, const QRect& picture);

}  // namespace brimvale
