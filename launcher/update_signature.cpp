/*
 * Converts Ed25519 keys, seeds and signatures between base64 text and fixed-size arrays, and signs
 * and verifies byte ranges with libsodium. The parsing and verifying functions answer nullopt or
 * false when the library cannot start, so a caller sees an ordinary refusal; encoding, key
 * generation and signing throw instead. The 32-byte seed is the secret to keep: the public key and
 * the longer signing key are derived from it again on each call.
 */
#include "launcher/update_signature.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace brimvale {
namespace {

// sodium_init is safe to call more than once and from several threads.
bool SodiumReady() { return sodium_init() >= 0; }

// For the key tools, which have no failure to report: a library that cannot start is a
// broken installation.
void InitSodium() {
  if (!SodiumReady()) throw std::runtime_error("the cryptography library cannot start");
}

template <std::size_t N>
std::optional<std::array<unsigned char, N>> DecodeExactly(std::string_view text) {
  if (!SodiumReady()) return std::nullopt;
  std::array<unsigned char, N> out{};
  // One byte of room more than needed tells a longer value from an exact one.
  std::vector<unsigned char> buffer(N + 1);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(buffer.data(), buffer.size(), text.data(), text.size(), " \t\r\n", &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  // Because `end` is passed, libsodium reports success even when it stops at a foreign character,
  // so the stop position must be compared here. With N = 32, 33 decoded bytes still fit the buffer
  // and fail on length, while 34 already fail in the call.
  if (end != text.data() + text.size() || length != N) return std::nullopt;
  std::copy(buffer.begin(), buffer.begin() + N, out.begin());
  sodium_memzero(buffer.data(), buffer.size());
  return out;
}

}  // namespace

std::optional<UpdatePublicKey> ParseUpdatePublicKey(std::string_view base64) {
  return DecodeExactly<32>(base64);
}

std::optional<UpdateSignature> ParseUpdateSignature(std::string_view base64) {
  return DecodeExactly<64>(base64);
}

std::optional<UpdateSecretSeed> ParseUpdateSecretSeed(std::string_view base64) {
  return DecodeExactly<32>(base64);
}

std::string ToBase64(const unsigned char* data, std::size_t size) {
  InitSodium();
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the final NUL: 32 bytes need 44 characters, so 45 are reserved and
  // the string is cut back to 44.
  out.resize(out.find('\0'));
  return out;
}

bool VerifyUpdateSignature(const unsigned char* data, std::size_t size,
                           const UpdateSignature& signature, const UpdatePublicKey& key) {
  if (!SodiumReady()) return false;  // nothing verified: nothing is installed
  return crypto_sign_verify_detached(signature.data(), data, size, key.data()) == 0;
}

UpdateSecretSeed NewUpdateSecretSeed() {
  InitSodium();
  UpdateSecretSeed seed{};
  randombytes_buf(seed.data(), seed.size());
  return seed;
}

UpdatePublicKey PublicKeyOfSeed(const UpdateSecretSeed& seed) {
  InitSodium();
  UpdatePublicKey pk{};
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  // The derivation is deterministic, so SignUpdate gets the key pair that matches this public key
  // from the same seed.
  crypto_sign_seed_keypair(pk.data(), sk, seed.data());
  sodium_memzero(sk, sizeof sk);
  return pk;
}

UpdateSignature SignUpdate(const unsigned char* data, std::size_t size,
                           const UpdateSecretSeed& seed) {
  InitSodium();
  UpdatePublicKey pk{};
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(pk.data(), sk, seed.data());
  UpdateSignature sig{};
  crypto_sign_detached(sig.data(), nullptr, data, size, sk);
  sodium_memzero(sk, sizeof sk);
  return sig;
}

}  // namespace brimvale
