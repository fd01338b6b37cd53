#pragma once
// Subfolders for the folder tree, read by their file-system bytes: a name that is not UTF-8
// (CP949 names from old Korean archives) is listed too, under a readable display name.
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

// UTF-8 as it is; otherwise decoded as CP949 when it is valid CP949; otherwise with U+FFFD
// for what cannot be decoded.
std::string FolderDisplayName(std::string_view nameBytes);

// A byte path for display: each of its names as FolderDisplayName shows it.
std::string FolderDisplayPath(std::string_view pathBytes);

struct SubFolder {
  std::string name;     // file-system bytes
  std::string display;  // UTF-8
};

// The visible subfolders of dir (byte path), hidden ones (leading ".") left out, in display
// order (case-insensitive for ASCII letters, then by bytes). An unreadable dir gives none.
std::vector<SubFolder> ListSubFolders(const std::string& dir);

// dir + "/" + name, without doubling the root's "/".
std::string JoinFolder(const std::string& dir, const std::string& name);

}  // namespace brimvale
