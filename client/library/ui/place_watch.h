#pragma once
// Keeps the list of places current while the program runs: the kernel's mount table tells of
// every mount and unmount (its file is pollable: an exceptional condition after each change),
// the GVfs folder's watch of phones and cameras coming and going. Nothing polls on a timer.
#include <QObject>
#include <string>
#include <vector>

#include "client/library/places.h"

class QFileSystemWatcher;
class QSocketNotifier;

namespace brimvale {

struct PlaceWatchSetup {
  std::string mountTable = "/proc/self/mountinfo";
  PlaceSources sources;
};

// This user's places on this desktop: home, the XDG pictures and desktop folders where they
// exist, the media folders of the user's name and GVfs under the user's runtime folder.
PlaceWatchSetup DesktopPlaceSetup();

class PlaceWatch : public QObject {
  Q_OBJECT

 public:
  explicit PlaceWatch(PlaceWatchSetup setup, QObject* parent = nullptr);
  ~PlaceWatch() override;

  const std::vector<Place>& Places() const { return places_; }

 signals:
  // The list changed: before is the list as it was.
  void placesChanged(const std::vector<brimvale::Place>& before);

 private:
  std::vector<Place> ReadPlaces() const;
  void Reread();
  void WatchFiles();

  PlaceWatchSetup setup_;
  std::vector<Place> places_;
  int mountTableFd_ = -1;
  QSocketNotifier* mountChanges_ = nullptr;
  QFileSystemWatcher* files_ = nullptr;
};

}  // namespace brimvale
