#pragma once
// The program's pictures (":/..."): on a screen scaled past 100 % the picture drawn at twice
// the size ("name@2x.png") is taken where there is one, its pixel ratio set, so it keeps its
// size in layout pixels and stays sharp.
#include <QPixmap>
#include <QString>

namespace brimvale {

// path: the picture at its own size, e.g. ":/title/imgTitle.png"; ratio: the screen's (0: the
// program's highest).
QPixmap ArtworkPixmap(const QString& path, qreal ratio = 0);

}  // namespace brimvale
