#pragma once
// Which of two version texts is the newer, for the files the signed update manifest lists.
// The version document compares texts only for being different; the manifest is the one
// place where "newer" must be told, so that a stale document cannot hold files back.
#include <string_view>

namespace brimvale {

// Compares the texts run by run: runs of digits by their numbers (leading zeros ignored,
// any length), other runs byte by byte; a text that is a prefix of the other is the older
// ("1.0" < "1.0.1"). Returns <0, 0 or >0 like a comparison.
int CompareVersions(std::string_view a, std::string_view b);

// True when `listed` is newer than `installed`; anything is newer than nothing installed.
bool IsNewerVersion(std::string_view listed, std::string_view installed);

}  // namespace brimvale
