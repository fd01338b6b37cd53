#pragma once
// Ed25519 signatures of update files: the 64-byte signature of a file's exact bytes, in
// base64 text, checked with the service's 32-byte public key.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brimvale {

using UpdatePublicKey = std::array<unsigned char, 32>;
using UpdateSignature = std::array<unsigned char, 64>;
using UpdateSecretSeed = std::array<unsigned char, 32>;

// Base64 (standard alphabet, padding optional) of exactly the expected number of bytes;
// white space around and inside the text is ignored. nullopt for anything else.
std::optional<UpdatePublicKey> ParseUpdatePublicKey(std::string_view base64);
std::optional<UpdateSignature> ParseUpdateSignature(std::string_view base64);
std::optional<UpdateSecretSeed> ParseUpdateSecretSeed(std::string_view base64);

std::string ToBase64(const unsigned char* data, std::size_t size);

bool VerifyUpdateSignature(const unsigned char* data, std::size_t size,
                           const UpdateSignature& signature, const UpdatePublicKey& key);

// A new random seed (the secret key) and the public key that goes with a seed.
UpdateSecretSeed NewUpdateSecretSeed();
UpdatePublicKey PublicKeyOfSeed(const UpdateSecretSeed& seed);
UpdateSignature SignUpdate(const unsigned char* data, std::size_t size,
                           const UpdateSecretSeed& seed);

}  // namespace brimvale
