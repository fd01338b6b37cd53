#pragma once
// Which directory entries are photos, and how folder paths are written.
#include <string>
#include <string_view>

namespace brimvale {

// A photo is any name whose last three characters, lowered, are "jpg" (so "xjpg" counts), or
// that ends in a photo extension of the format table in any case. Hidden names (a leading dot)
// are never photos.
bool IsPhotoFileName(std::string_view name);

// The folder the tree node stands for, as CurrentFolder holds it: one trailing "/" removed,
// except for the root folder "/" itself.
std::string CurrentFolderOf(const std::string& nodePath);

// Folder path with exactly one trailing "/" ("/" stays "/"), as FolderPath holds it.
std::string FolderPathOf(const std::string& folder);

}  // namespace brimvale
