#pragma once
// Listing one folder's photos into FolderPhotos. Reads directory entries only: no photo file
// is opened, so folders of thousands of photos list at once.
#include <cstddef>
#include <functional>
#include <string>

#include "client/order/photo_lists.h"

namespace brimvale {

// Appends the photos of folder (no trailing "/" except the root "/") to FolderPhotos in
// name order (NameOrderLess). A file seen before in this run brings back its record from AllPhotos;
// a new one gets a fresh record, owned by AllPhotos. shouldStop is asked before every entry;
// once it says yes the scan ends, keeping what it listed. Returns false when the folder
// cannot be read.
bool ScanFolder(PhotoLists& lists, const std::string& folder,
                const std::function<bool()>& shouldStop);

// The status line after a folder was listed: "/home/a/사진, 사진수는37장".
std::string FolderStatusText(const std::string& currentFolder, std::size_t count);

// Everything of showing a tree node's folder except the views: empties FolderPhotos, sets
// currentFolder from the node's path (empty for a node without one), scans, and returns
// the status line. The scan stops once closing() says so or currentFolder changes.
std::string ShowFolderContents(PhotoLists& lists, const std::string& nodePath,
                               std::string& currentFolder, const std::function<bool()>& closing);

}  // namespace brimvale
