// brimvale-tool update-keygen / update-sign: the key pair of update files and their
// signatures (".sig" beside each file: base64 of the Ed25519 signature of its bytes).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "common/atomic_file.h"
#include "launcher/update_signature.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

// KeyGen joins both names to the DIR it is given, so one directory holds at most one pair. Sign
// does not use them and takes the key's path from --key.
constexpr const char* kSecretKeyFile = "update.key";
constexpr const char* kPublicKeyFile = "update.pub";

// Creates `path` with `mode` only when it does not exist yet, and writes `text` into it.
bool WriteNewFile(const std::string& path, const std::string& text, mode_t mode,
                  std::string& error) {
  // O_EXCL makes the open fail if anything already has this name, even a dangling symlink, so an
  // existing key is never truncated.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  // The umask can strip bits from the mode given to open, so fchmod sets it exactly, and does so
  // before any text is written. A short write counts as failure.
  bool ok = ::fchmod(fd, mode) == 0 &&
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  // close comes first in the expression so that it runs even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  // Removing the path cannot hit an older file, since O_EXCL proved that this call created it.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

int KeyGen(const Args& args) {
  if (args.size() != 1) {
    std::cerr << "usage: brimvale-tool update-keygen DIR\n";
    return 64;
  }
  const std::filesystem::path dir = args[0];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "brimvale-tool update-keygen: cannot create " << dir.string() << ": "
              << ec.message() << "\n";
    return 1;
  }
  const std::string secretPath = (dir / kSecretKeyFile).string();
  const std::string publicPath = (dir / kPublicKeyFile).string();
  // symlink_status does not follow links, so a dangling update.key link also counts as existing.
  // WriteNewFile's O_EXCL still covers a file that appears after this check.
  if (std::filesystem::exists(std::filesystem::symlink_status(secretPath))) {
    // A second key would orphan every file signed with the first one.
    std::cerr << "brimvale-tool update-keygen: " << secretPath
              << " exists; remove it first to make a new key\n";
    return 1;
  }
  UpdateSecretSeed seed = NewUpdateSecretSeed();
  const UpdatePublicKey pk = PublicKeyOfSeed(seed);
  const std::string publicText = ToBase64(pk.data(), pk.size());
  std::string error;
  if (!WriteNewFile(secretPath, ToBase64(seed.data(), seed.size()) + "\n", 0600, error)) {
    std::cerr << "brimvale-tool update-keygen: " << error << "\n";
    return 1;
  }
  seed.fill(0);
  // Unlike the secret, an update.pub left from an earlier pair is replaced. It is written second,
  // so a failed secret write leaves the old one untouched.
  if (!ReplaceFileAtomically(publicPath, publicText + "\n", &error)) {
    std::cerr << "brimvale-tool update-keygen: " << error << "\n";
    return 1;
  }
  std::cout << publicText << "\n";
  return 0;
}

int Sign(const Args& args) {
  // The minimum is three words: --key, its file and one target. Wrong usage returns 64, failures
  // during the work return 1.
  if (args.size() < 3 || args[0] != "--key") {
    std::cerr << "usage: brimvale-tool update-sign --key FILE TARGET...\n";
    return 64;
  }
  std::string keyText, error;
  if (!ReadWholeFile(args[1], keyText, &error)) {
    std::cerr << "brimvale-tool update-sign: " << error << "\n";
    return 1;
  }
  auto seed = ParseUpdateSecretSeed(keyText);
  // The text is cleared before the result is checked, so a rejected key is overwritten too.
  std::fill(keyText.begin(), keyText.end(), '\0');
  if (!seed) {
    std::cerr << "brimvale-tool update-sign: " << args[1]
              << " is not a secret key made by update-keygen\n";
    return 1;
  }
  // One bad target does not stop the rest: with three targets and the second unreadable, the first
  // and third are still signed and the command returns 1.
  int status = 0;
  for (std::size_t i = 2; i < args.size(); ++i) {
    std::string bytes;
    if (!ReadWholeFile(args[i], bytes, &error)) {
      std::cerr << "brimvale-tool update-sign: " << error << "\n";
      status = 1;
      continue;
    }
    const UpdateSignature sig =
        SignUpdate(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), *seed);
    const std::string sigPath = args[i] + ".sig";
    if (!ReplaceFileAtomically(sigPath, ToBase64(sig.data(), sig.size()) + "\n", &error)) {
      std::cerr << "brimvale-tool update-sign: " << error << "\n";
      status = 1;
      continue;
    }
    // Only signatures that were written reach stdout, errors go to stderr, so the output can serve
    // as a list of finished files.
    std::cout << sigPath << "\n";
  }
  seed->fill(0);
  return status;
}

// Constructing these namespace-scope objects adds the commands to Registry() during static
// initialization, with no explicit call needed.
Registrar keygen("update-keygen",
                 "update-keygen DIR   new update key pair: DIR/update.key (secret, 0600) and "
                 "DIR/update.pub; prints the public key",
                 KeyGen);
Registrar sign("update-sign", "update-sign --key FILE TARGET...   writes TARGET.sig for each file",
               Sign);

}  // namespace
}  // namespace brimvale::tool
