/*
 * Computes SHA-256 with libsodium and converts digests to and from hex text. Writing uses
 * lower-case digits and parsing takes no others, so each digest has exactly one text.
 */
#include "launcher/file_digest.h"

#include <sodium.h>

#include <stdexcept>

namespace brimvale {
namespace {

constexpr const char* kHexDigits = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Sha256Digest Sha256Of(const unsigned char* data, std::size_t size) {
  // sodium_init returns 1 when it has already run, so repeated calls pass; only a negative result
  // is a failure.
  if (sodium_init() < 0) throw std::runtime_error("the cryptography library cannot start");
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), data, size);
  return digest;
}

std::string HexOf(const Sha256Digest& digest) {
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (unsigned char b : digest) {
    hex += kHexDigits[b >> 4];
    hex += kHexDigits[b & 15];
  }
  return hex;
}

std::optional<Sha256Digest> ParseSha256Hex(std::string_view hex) {
  Sha256Digest digest{};
  // Checked first, so that the index 2 * i + 1 below stays inside the text.
  if (hex.size() != digest.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return digest;
}

}  // namespace brimvale
