#pragma once
// SHA-256 of a file's bytes, as the update manifest lists it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest Sha256Of(const unsigned char* data, std::size_t size);

// 64 lower-case hex digits, and back (nullopt for any other text).
std::string HexOf(const Sha256Digest& digest);
std::optional<Sha256Digest> ParseSha256Hex(std::string_view hex);

}  // namespace brimvale
