#pragma once
// Writing an edited or stamped photo over the user's file. The file is replaced whole through
// a temporary file in its folder, keeps its mode and (where allowed) its group, and a photo
// marked read-only is never replaced: renaming over it would go round the user's mark. A photo
// reached through a symbolic link is written where the link points; the link stays.
#include <time.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

// True when the file at path exists and is marked read-only: no write permission for anyone,
// or none for this user. The mode is checked itself, since the super-user may write anyway.
bool IsMarkedReadOnly(const std::string& path);

// True, with the message for the user in error, when the file is marked read-only (checked
// before encoding, also for the formats another writer handles).
bool RefusedAsReadOnly(const std::string& path, std::string* error);

// Replaces (or creates) the file at path with bytes; modified, when given, becomes its date.
// False, with a message for the user in error, when the file is marked read-only, a link names
// no file, its folder cannot take the temporary file (the message names the folder) or the
// write fails; the old file is then left as it was.
bool ReplacePhotoFile(const std::string& path, std::string_view bytes, std::string* error,
                      std::optional<timespec> modified = std::nullopt);
// The same for a file made of parts written one after the other (no joined copy is made).
bool ReplacePhotoFile(const std::string& path, const std::vector<std::string_view>& parts,
                      std::string* error, std::optional<timespec> modified = std::nullopt);

}  // namespace brimvale
