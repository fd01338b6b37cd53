#pragma once
// The file:// URI of a local path, spelled the way the desktop's thumbnail cache expects, so
// that entries made here and by the file manager name each other's photos.
#include <string>

namespace brimvale {

// The absolute, lexically normalised form of path ("." and ".." resolved, doubled and trailing
// slashes dropped; symbolic links kept as they are).
std::string CanonicalFilePath(const std::string& path);

// "file://" + the canonical path, every byte percent-encoded (upper-case hex) except the
// unreserved characters and / ! $ & ' ( ) * + , = : @. Bytes that are not UTF-8 are encoded
// as they are.
std::string FileUriOf(const std::string& path);

}  // namespace brimvale
