#pragma once
// A development aid for bench/memory_run.sh: once the folder list has its rows, it is
// scrolled a page at a time from the first row to the last, each page after its thumbnails
// are in, and the program then prints its peak resident size and ends.
#include <QPointer>

namespace brimvale {

class TTExplore;

void ScrollThroughFolderList(QPointer<TTExplore> window);

}  // namespace brimvale
