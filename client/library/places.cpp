/*
 * Builds the list of places a user can start browsing from and finds the photo folder inside a
 * volume. PlaceList joins the fixed folders with the results of RemovableVolumes, which filters
 * mount entries, and GvfsDevices, which reads device names. CompareVolumes takes two such lists
 * and tells which volumes came or went. DcimFolder and CameraPhotoFolder look at the folders on
 * disk, while the list building works on the data passed in.
 */
#include "client/library/places.h"

#include <algorithm>
#include <cctype>

#include "client/library/folder_names.h"

namespace brimvale {

namespace {

// A text shorter than head compares unequal, so no length check is needed first.
bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

// Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

PlaceKind VolumeKind(const MountEntry& m) {
  // The source is tested before the file system type, so a card reader's device is a Card whatever
  // it is formatted with.
  if (StartsWith(m.source, "/dev/mmcblk")) return PlaceKind::Card;
  if (StartsWith(m.source, "/dev/sr") || m.fsType == "iso9660" || m.fsType == "udf")
    return PlaceKind::Disc;
  return PlaceKind::Drive;
}

// GVfs writes a device's name into the mount name with %XX escapes and "_" for spaces.
int HexDigit(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  // Setting bit 0x20 turns 'A' to 'F' into 'a' to 'f', so both cases take the same path.
  const char lower = static_cast<char>(h | 0x20);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string GvfsLabel(const std::string& host) {
  const auto hex = HexDigit;
  std::string out;
  for (std::size_t k = 0; k < host.size(); ++k) {
    const char c = host[k];
    // Both digits must exist and be valid, or the "%" is kept as a plain character. "%2F" gives 2
    // * 16 + 15 = 47, a "/". A decoded "_" stays an underscore, because only a literal one becomes
    // a space.
    if (c == '%' && k + 2 < host.size() && hex(host[k + 1]) >= 0 && hex(host[k + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(host[k + 1]) * 16 + hex(host[k + 2])));
      k += 2;
    } else {
      out.push_back(c == '_' ? ' ' : c);
    }
  }
  return FolderDisplayName(out);
}

}  // namespace

// The character after the prefix must be "/", so "/media/ab" is not within "/media/a". For the
// same reason folder has to come without a trailing "/"; the root, which cannot, is handled first.
bool IsWithin(const std::string& path, const std::string& folder) {
  if (folder == "/") return !path.empty() && path[0] == '/';
  return path == folder ||
         (StartsWith(path, folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool IsVolume(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::Card:
    case PlaceKind::Drive:
    case PlaceKind::Disc:
    case PlaceKind::Phone:
    case PlaceKind::Camera:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> MediaFolders(const std::string& user) {
  // With no user name there is no parent folder to match, and RemovableVolumes given this empty
  // list finds nothing.
  if (user.empty()) return {};
  return {"/media/" + user, "/run/media/" + user};
}

std::string DcimFolder(const std::string& volumePath) {
  auto dcimIn = [](const std::string& folder) {
    for (const SubFolder& f : ListSubFolders(folder))
      if (Lowered(f.name) == "dcim") return JoinFolder(folder, f.name);
    return std::string();
  };
  // The volume's own top level is tried first, then the top level of each folder in it, for
  // devices that show their storages as folders. Nothing deeper is searched, and the result is
  // empty when neither level has the folder.
  std::string found = dcimIn(volumePath);
  for (const SubFolder& storage : ListSubFolders(volumePath)) {
    // Stops both after a hit at the top level and after the first storage that has one.
    if (!found.empty()) break;
    found = dcimIn(JoinFolder(volumePath, storage.name));
  }
  return found;
}

std::string CameraPhotoFolder(const std::string& dcim) {
  std::string numbered, camera;
  // In display order, so the last numbered folder is the camera's current one.
  for (const SubFolder& f : ListSubFolders(dcim)) {
    const std::string& n = f.name;
    // Only the first three characters must be digits, so "100ABCDE" counts. The casts matter
    // because isdigit is undefined for negative values, which bytes of a UTF-8 name can be where
    // char is signed.
    if (n.size() >= 3 && std::isdigit(static_cast<unsigned char>(n[0])) &&
        std::isdigit(static_cast<unsigned char>(n[1])) &&
        std::isdigit(static_cast<unsigned char>(n[2])))
      numbered = JoinFolder(dcim, n);
    else if (Lowered(n) == "camera")
      camera = JoinFolder(dcim, n);
  }
  // A numbered folder wins over "camera" wherever each stood in the listing; with neither, the
  // photos are looked for in dcim itself.
  return !numbered.empty() ? numbered : !camera.empty() ? camera : dcim;
}

std::vector<Place> RemovableVolumes(const std::vector<MountEntry>& mounts,
                                    const std::vector<std::string>& mediaFolders) {
  std::vector<Place> volumes;
  std::vector<std::string> devices;  // of the volumes listed, to tell a second mount
  for (const MountEntry& m : mounts) {
    // Only the desktop's own mounts, one level down: /media/USER/NAME.
    const std::size_t slash = m.mountPoint.rfind('/');
    // "/media/USER/CARD" splits into "/media/USER" and "CARD". The parent must equal a media
    // folder exactly, so deeper mounts drop out; the mount point "/" leaves an empty name and is
    // skipped too.
    const std::string parent = m.mountPoint.substr(0, slash);
    const std::string name = m.mountPoint.substr(slash + 1);
    if (name.empty() ||
        std::find(mediaFolders.begin(), mediaFolders.end(), parent) == mediaFolders.end())
      continue;
    if (m.root != "/") continue;  // a folder bound elsewhere, not a volume
    // A later mount on the same folder hides the earlier one.
    std::erase_if(volumes, [&](const Place& v) { return v.path == m.mountPoint; });
    if (std::find(devices.begin(), devices.end(), m.device) != devices.end()) continue;
    devices.push_back(m.device);
    volumes.push_back({VolumeKind(m), m.mountPoint, FolderDisplayName(name)});
  }
  return volumes;
}

std::vector<Place> GvfsDevices(const std::string& gvfsFolder, std::vector<std::string> names) {
  std::vector<Place> devices;
  if (gvfsFolder.empty()) return devices;
  // names is this function's own copy; sorting it makes the result independent of the order the
  // names came in.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    PlaceKind kind;
    if (StartsWith(name, "mtp:") || StartsWith(name, "afc:"))
      kind = PlaceKind::Phone;
    else if (StartsWith(name, "gphoto2:"))
      kind = PlaceKind::Camera;
    else
      continue;
    const std::size_t host = name.find("host=");
    // For "mtp:host=My_Phone" the label is made from "My_Phone"; without "host=" the whole name is
    // used. The path below keeps the undecoded name, since that is what the folder is called on
    // disk.
    const std::string label = GvfsLabel(host == std::string::npos ? name : name.substr(host + 5));
    devices.push_back({kind, JoinFolder(gvfsFolder, name), label});
  }
  return devices;
}

std::vector<Place> PlaceList(const PlaceSources& sources, const std::vector<MountEntry>& mounts,
                             const std::vector<std::string>& gvfsNames) {
  std::vector<Place> places;
  auto add = [&places](Place p) {
    if (p.path.empty()) return;
    // Trimmed before the comparison, so that "/a/" and "/a" count as one place; the size test
    // spares the root.
    if (p.path.size() > 1 && p.path.back() == '/') p.path.pop_back();
    // The first place with a path wins, so the order of the calls below decides the kind and
    // label: a pictures folder equal to home is listed only as Home.
    for (const Place& q : places)
      if (q.path == p.path) return;
    places.push_back(std::move(p));
  };
  add({PlaceKind::Home, sources.home, "홈 폴더"});
  add({PlaceKind::Pictures, sources.pictures, FolderDisplayName(LastName(sources.pictures))});
  add({PlaceKind::Desktop, sources.desktop, FolderDisplayName(LastName(sources.desktop))});
  for (Place& v : RemovableVolumes(mounts, sources.mediaFolders)) add(std::move(v));
  for (Place& v : GvfsDevices(sources.gvfsFolder, gvfsNames)) add(std::move(v));
  add({PlaceKind::Root, "/", "/"});
  return places;
}

VolumeChanges CompareVolumes(const std::vector<Place>& before, const std::vector<Place>& after) {
  // Places are matched by path alone, so a volume whose label or kind changed at the same path is
  // reported neither as added nor as removed.
  auto has = [](const std::vector<Place>& list, const Place& p) {
    return std::any_of(list.begin(), list.end(), [&](const Place& q) { return q.path == p.path; });
  };
  VolumeChanges changes;
  for (const Place& p : after)
    if (IsVolume(p.kind) && !has(before, p)) changes.added.push_back(p);
  for (const Place& p : before)
    if (IsVolume(p.kind) && !has(after, p)) changes.removed.push_back(p);
  return changes;
}

}  // namespace brimvale
