#include "client/frame/ui/screenshot_grab.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "client/frame/ui/tt_explore.h"

namespace brimvale {
namespace {

int ReadyCount(TTExplore& window) {
  int ready = 0;
  for (const PhotoItem* item : window.Session().Lists().FolderPhotos) ready += item->IsThumbReady();
  return ready;
}

}  // namespace

void GrabWhenThumbnailsAreIn(QPointer<TTExplore> window, const QString& pngPath) {
  // The loader makes only the thumbnails the list asks for (the visible cells), so "in"
  // means: all of them, or no new one for two seconds; thirty seconds at most.
  auto* poll = new QTimer(QCoreApplication::instance());
  auto clock = std::make_shared<QElapsedTimer>();
  auto lastChange = std::make_shared<QElapsedTimer>();
  auto lastReady = std::make_shared<int>(-1);
  clock->start();
  lastChange->start();
  QObject::connect(poll, &QTimer::timeout, [=] {
    if (!window) {
      poll->deleteLater();
      return;
    }
    const int total = static_cast<int>(window->Session().Lists().FolderPhotos.size());
    const int ready = ReadyCount(*window);
    if (ready != *lastReady) {
      *lastReady = ready;
      lastChange->restart();
    }
    const bool settled = ready > 0 && (ready == total || lastChange->elapsed() > 2000);
    if (!settled && clock->elapsed() < 30000) return;
    poll->stop();
    poll->deleteLater();
    // One more round of painting with the last thumbnails.
    QTimer::singleShot(500, [window, pngPath] {
      if (!window) return;
      const bool saved = window->grab().save(pngPath, "PNG");
      std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(pngPath));
      QCoreApplication::exit(saved ? 0 : 1);
    });
  });
  poll->start(250);
}

}  // namespace brimvale
