#pragma once
// The pages and documents the service serves from <data>/site, by address path.
#include <filesystem>
#include <optional>
#include <string>

namespace brimvale::devservice {

// The file under siteDir that an address path names, or nullopt when the path leaves the
// folder in any way (.., backslashes, NUL, links pointing out) or names no regular file.
std::optional<std::filesystem::path> ResolveSitePath(const std::filesystem::path& siteDir,
                                                     const std::string& urlPath);

// Content type for a served file: the documents are CP949 text, the pages CP949 HTML.
std::string ContentTypeFor(const std::string& urlPath);

}  // namespace brimvale::devservice
