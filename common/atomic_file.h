#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content.
#include <string>
#include <string_view>

namespace brimvale {

// Writes `bytes` to a temporary file beside `path`, flushes it to disk, renames it over
// `path` and flushes the folder. An existing file keeps its permission bits. On failure the
// old file is untouched, the temporary file removed, and `error` says what went wrong.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           std::string* error = nullptr);

// Reads a whole file; false with `error` set when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr);

}  // namespace brimvale
