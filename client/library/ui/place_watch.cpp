/*
 * Reads the list of places and reads it again whenever a watch reports a change. The constructor
 * takes a first list, then ties the mount table's descriptor and a file watcher to Reread, which
 * renews the watches, builds a new list and emits placesChanged only if it differs from the one
 * kept. DesktopPlaceSetup supplies the folders that ReadPlaces works from.
 */
#include "client/library/ui/place_watch.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QStandardPaths>

#include "client/library/folder_names.h"

namespace brimvale {

namespace {

// Gives the folder's path with symbolic links resolved, in the file system's own encoding, or an
// empty string when the location is unknown or the folder does not exist.
std::string ExistingFolder(QStandardPaths::StandardLocation location) {
  const QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty() || !QDir(path).exists()) return {};
  return QFile::encodeName(QDir(path).canonicalPath()).toStdString();
}

std::string UserName() {
  // USER counts only when the user id has no name in the password database.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr)
    return pw->pw_name;
  return qEnvironmentVariable("USER").toStdString();
}

}  // namespace

PlaceWatchSetup DesktopPlaceSetup() {
  PlaceWatchSetup setup;
  PlaceSources& s = setup.sources;
  s.home = ExistingFolder(QStandardPaths::HomeLocation);
  s.pictures = ExistingFolder(QStandardPaths::PicturesLocation);
  s.desktop = ExistingFolder(QStandardPaths::DesktopLocation);
  s.mediaFolders = MediaFolders(UserName());
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Kept even while the folder is missing, because WatchFiles looks for it again at every Reread.
  if (!runtime.isEmpty()) s.gvfsFolder = QFile::encodeName(runtime + "/gvfs").toStdString();
  return setup;
}

PlaceWatch::PlaceWatch(PlaceWatchSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
  places_ = ReadPlaces();
  // The kernel's table: an exceptional condition on its open file after every change.
  mountTableFd_ = ::open(setup_.mountTable.c_str(), O_RDONLY | O_CLOEXEC);
  if (mountTableFd_ >= 0) {
    mountChanges_ = new QSocketNotifier(mountTableFd_, QSocketNotifier::Exception, this);
    connect(mountChanges_, &QSocketNotifier::activated, this, &PlaceWatch::Reread);
  }
  // A table kept in an ordinary file (a test's) and the GVfs folder tell through a file watch.
  files_ = new QFileSystemWatcher(this);
  connect(files_, &QFileSystemWatcher::fileChanged, this, &PlaceWatch::Reread);
  connect(files_, &QFileSystemWatcher::directoryChanged, this, &PlaceWatch::Reread);
  WatchFiles();
}

PlaceWatch::~PlaceWatch() {
  // The notifier goes before its descriptor is closed; left to the QObject destructor, it would
  // outlive the descriptor it watches.
  delete mountChanges_;
  if (mountTableFd_ >= 0) ::close(mountTableFd_);
}

void PlaceWatch::WatchFiles() {
  // A file replaced by another, or a GVfs folder mounted after start, is watched anew.
  for (const std::string& path : {setup_.mountTable, setup_.sources.gvfsFolder}) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    // The watcher drops a file that was removed or renamed, so a replaced table is no longer
    // listed here and is added again below.
    if (path.empty() || files_->files().contains(name) || files_->directories().contains(name))
      continue;
    if (QFileInfo::exists(name)) files_->addPath(name);
  }
}

std::vector<Place> PlaceWatch::ReadPlaces() const {
  std::vector<std::string> gvfs;
  if (!setup_.sources.gvfsFolder.empty())
    for (SubFolder& f : ListSubFolders(setup_.sources.gvfsFolder))
      gvfs.push_back(std::move(f.name));
  return PlaceList(setup_.sources, ParseMountInfo(ReadMountTable(setup_.mountTable)), gvfs);
}

void PlaceWatch::Reread() {
  // Before the reading, so that a change made while the list is being read raises another call.
  WatchFiles();
  std::vector<Place> now = ReadPlaces();
  if (now == places_) return;
  // places_ is renewed before the signal: a slot that calls Places() gets the new list and finds
  // the old one in its argument.
  std::vector<Place> before = std::move(places_);
  places_ = std::move(now);
  emit placesChanged(before);
}

}  // namespace brimvale
