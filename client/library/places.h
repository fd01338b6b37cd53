#pragma once
// The folder tree's roots, as a file manager's side bar has them: the home folder, the
// pictures and desktop folders, each mounted removable volume or phone, then "/".
#include <string>
#include <vector>

#include "client/library/mount_table.h"

namespace brimvale {

enum class PlaceKind { Home, Pictures, Desktop, Card, Drive, Disc, Phone, Camera, Root };

struct Place {
  PlaceKind kind = PlaceKind::Root;
  std::string path;   // file-system bytes, no trailing "/" (except "/")
  std::string label;  // UTF-8
  bool operator==(const Place&) const = default;
};

// What the places are made of. Folders are given as they exist (empty: none, or absent).
struct PlaceSources {
  std::string home;
  std::string pictures;
  std::string desktop;
  std::vector<std::string> mediaFolders;  // where the desktop mounts this user's volumes
  std::string gvfsFolder;                 // the desktop's GVfs mounts; empty: none
};

// The folders the desktop mounts a user's volumes in: /media/USER and /run/media/USER.
std::vector<std::string> MediaFolders(const std::string& user);

// Cards, sticks and discs mounted directly in one of mediaFolders, in mount order. Bind
// mounts, a second mount of a volume already listed and everything mounted elsewhere are
// left out.
std::vector<Place> RemovableVolumes(const std::vector<MountEntry>& mounts,
                                    const std::vector<std::string>& mediaFolders);

// Phones and cameras among the GVfs mount names ("mtp:host=...", "gphoto2:host=..."), in
// name order; network shares and other GVfs mounts are left out.
std::vector<Place> GvfsDevices(const std::string& gvfsFolder, std::vector<std::string> names);

// The whole list of roots in the tree's order, without a folder twice.
std::vector<Place> PlaceList(const PlaceSources& sources, const std::vector<MountEntry>& mounts,
                             const std::vector<std::string>& gvfsNames);

bool IsVolume(PlaceKind kind);

// A volume's camera folder: DCIM in its top folder, or in one of the storages a phone shows
// there, letter case aside; empty when it has none.
std::string DcimFolder(const std::string& volumePath);

// Where a camera folder keeps its newest photos: its last numbered folder (100CANON,
// 101CANON, ...), else a phone's Camera folder, else the camera folder itself.
std::string CameraPhotoFolder(const std::string& dcim);

// True when path is folder or lies inside it.
bool IsWithin(const std::string& path, const std::string& folder);

struct VolumeChanges {
  std::vector<Place> added;
  std::vector<Place> removed;
};

// The volumes (cards, drives, phones) that came and went between two place lists.
VolumeChanges CompareVolumes(const std::vector<Place>& before, const std::vector<Place>& after);

}  // namespace brimvale
