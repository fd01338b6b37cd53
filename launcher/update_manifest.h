#pragma once
// The update manifest: a signed list of every file an update may install, with its SHA-256,
// size, version text and name, a serial the publisher raises with each list and the time
// after which the list is stale. LF-ended lines, fields separated by one space:
//
//   brimvale-update-manifest 1
//   serial 42
//   expires 2027-01-31T00:00:00Z
//   file SHA256HEX SIZE VERSION NAME
//
// VERSION is the version text's bytes as the version document gives them, NAME the entry
// as it is installed ("/" between folders); in both every byte outside 0x21..0x7E, and "%"
// itself, is written %XX (upper-case hex). Numbers have no leading zeros. Anything else
// makes the whole list invalid, so every valid list has exactly one spelling.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/file_digest.h"

namespace brimvale {

// Appended to the version document's address.
constexpr const char* kManifestSuffix = ".manifest";
constexpr const char* kManifestSignatureSuffix = ".manifest.sig";

struct ManifestFile {
  Sha256Digest sha256{};
  std::uint64_t size = 0;
  std::string version;
  std::string name;
};

struct UpdateManifest {
  std::uint64_t serial = 0;
  std::int64_t expires = 0;         // seconds since 1970-01-01T00:00:00Z
  std::vector<ManifestFile> files;  // names unique

  const ManifestFile* Find(std::string_view name) const;
};

// nullopt, with the line at fault in `error` when given, for anything but a valid list.
std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text,
                                                  std::string* error = nullptr);
std::string FormatUpdateManifest(const UpdateManifest& manifest);

// The %XX form of a field, and back; the reading takes only the form the writing gives
// (upper-case hex, escapes only where needed, no empty field).
std::string EscapeManifestField(std::string_view bytes);
std::optional<std::string> UnescapeManifestField(std::string_view field);

// "YYYY-MM-DDTHH:MM:SSZ" from 1970 to 9999, and back.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);
std::string FormatUtcTime(std::int64_t secondsSinceEpoch);

}  // namespace brimvale
