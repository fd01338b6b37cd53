#pragma once
// Photos handed over by the desktop: "--open PATH..." (photos, or one folder) starts the
// client on their folder with those photos picked into the selection box. Any other first
// argument keeps the web mode and the UploadInfo text of the command line.
#include <cstddef>
#include <string>
#include <vector>

#include "client/order/photo_lists.h"

namespace brimvale {

constexpr const char* kOpenOption = "--open";

struct OpenRequest {
  std::string Folder;                   // the folder to show; empty: nothing to open
  std::vector<std::string> PhotoNames;  // file names inside Folder, in the given order
};

// True when the first argument is "--open".
bool IsOpenRequest(const std::vector<std::string>& args);

// The folder and photos of the paths after "--open". Relative paths count from
// `workingFolder`; paths that do not exist are left out. When the first path left is a
// folder, that folder opens with nothing picked. Otherwise the first photo's folder opens
// and the photos given in that folder are picked (each once); photos elsewhere are left
// out, since the folder list shows one folder. Nothing left: an empty request.
OpenRequest ResolveOpenRequest(const std::vector<std::string>& paths,
                               const std::string& workingFolder);

// The FolderPhotos positions (ascending) of the photos named in the request.
std::vector<std::size_t> OpenedPhotoPositions(const PhotoList& folderPhotos,
                                              const std::vector<std::string>& photoNames);

}  // namespace brimvale
