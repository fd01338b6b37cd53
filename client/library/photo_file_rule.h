#pragma once
// Which directory entries are photos, and how folder paths are written.
#include <string>
#include <string_view>

namespace brimvale {

// Photo names besides "jpg": phones' HEIC and AVIF, exported JPEGs and PNG pictures.
inline constexpr std::string_view kOtherPhotoExtensions[] = {".jpeg", ".jpe",  ".heic", ".heif",
                                                             ".hif",  ".avif", ".png"};

// A photo is any name whose last three characters, lowered, are "jpg" (so "xjpg" counts), or
// that ends in one of kOtherPhotoExtensions in any case. Hidden names (a leading dot) are
// never photos.
bool IsPhotoFileName(std::string_view name);

// The name ends in one of kOtherPhotoExtensions, with something before it.
bool HasOtherPhotoExtension(std::string_view name);

// The folder the tree node stands for, as CurrentFolder holds it: one trailing "/" removed,
// except for the root folder "/" itself.
std::string CurrentFolderOf(const std::string& nodePath);

// Folder path with exactly one trailing "/" ("/" stays "/"), as FolderPath holds it.
std::string FolderPathOf(const std::string& folder);

}  // namespace brimvale
