/*
 * Steps a list view's scroll bar from a 10 ms timer and then ends the event loop, with code 0 at
 * the bottom or 1 if no rows came. Each tick asks PageIsIn whether the rows in view have their
 * thumbnails before it moves on; at the bottom ResidentSizes supplies the memory figures. The
 * clocks and the page count are shared pointers because the timer's lambda outlives the function
 * that makes them.
 */
#include "client/frame/ui/scroll_through.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "client/frame/ui/tt_explore.h"
#include "client/library/ui/photo_list_models.h"

namespace brimvale {
namespace {

// VmHWM and VmRSS of this process, in KiB.
void ResidentSizes(long& peak, long& now) {
  // Both stay 0 when the file cannot be read or lacks the lines.
  peak = now = 0;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label is 6 characters long; stol skips the blanks after it and stops at the unit, so
    // "VmHWM:   20480 kB" gives 20480, printed later as 20 MB.
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
    if (line.rfind("VmRSS:", 0) == 0) now = std::stol(line.substr(6));
  }
}

// Whether every row in sight has its thumbnail: from the first cell in sight while the cells
// touch the viewport (a point in the gap between cells names no row).
bool PageIsIn(QAbstractItemView& view) {
  const QRect sight = view.viewport()->rect();
  QModelIndex first;
  for (int y = 2; !first.isValid() && y < sight.height(); y += 8)
    for (int x = 2; !first.isValid() && x < sight.width(); x += 8) first = view.indexAt({x, y});
  // An empty viewport counts as not ready, so the caller waits until its time limit.
  if (!first.isValid()) return false;
  for (int row = first.row(); row < view.model()->rowCount(); ++row) {
    const QModelIndex index = view.model()->index(row, 0);
    // Rows are walked in order, and the first one out of sight ends the check; thumbnails further
    // down are not waited for.
    if (!view.visualRect(index).intersects(sight)) break;
    auto* r = static_cast<PhotoItem*>(index.data(kPhotoItemRole).value<void*>());
    if (r && !r->IsThumbReady()) return false;
  }
  return true;
}

}  // namespace

void ScrollThroughFolderList(QPointer<TTExplore> window) {
  auto* tick = new QTimer(QCoreApplication::instance());
  auto sinceStep = std::make_shared<QElapsedTimer>();
  auto clock = std::make_shared<QElapsedTimer>();
  auto pages = std::make_shared<int>(0);
  sinceStep->start();
  clock->start();
  QObject::connect(tick, &QTimer::timeout, [=] {
    auto* view = window ? window->findChild<QAbstractItemView*>("lvLocal") : nullptr;
    if (!view || !view->model() || view->model()->rowCount() == 0) {
      // Counted from the start of the run, which gives a slow folder a minute to deliver its first
      // rows.
      if (clock->elapsed() < 60000) return;
      std::fprintf(stderr, "scroll-through: no rows in the folder list\n");
      tick->stop();
      QCoreApplication::exit(1);
      return;
    }
    // A page waits for its thumbnails, five seconds at most.
    if (!PageIsIn(*view) && sinceStep->elapsed() < 5000) return;
    QScrollBar* bar = view->verticalScrollBar();
    // Tested only after the wait above, so the last page gets its thumbnails too.
    if (bar->value() >= bar->maximum()) {
      tick->stop();
      long peak = 0, now = 0;
      ResidentSizes(peak, now);
      std::fprintf(stderr,
                   "scroll-through: rows %d, pages %d, seconds %.1f, peak resident %ld MB, "
                   "resident at the end %ld MB\n",
                   view->model()->rowCount(), *pages, clock->elapsed() / 1000.0, peak / 1024,
                   now / 1024);
      QCoreApplication::exit(0);
      return;
    }
    // The scroll bar clamps the value: from 900 with a page of 400 and a maximum of 1000 it stops
    // at 1000.
    bar->setValue(bar->value() + bar->pageStep());
    // Counts steps, not screens: a list that fits the viewport reports 0 pages.
    ++*pages;
    sinceStep->restart();
  });
  tick->start(10);
}

}  // namespace brimvale
