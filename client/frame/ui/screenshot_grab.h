#pragma once
// A development aid for `make screenshot`: once the folder list's thumbnails are in, the
// main window is saved as a PNG and the program ends.
#include <QPointer>
#include <QString>

namespace brimvale {

class TTExplore;

void GrabWhenThumbnailsAreIn(QPointer<TTExplore> window, const QString& pngPath);

}  // namespace brimvale
