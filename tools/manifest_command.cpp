// brimvale-tool update-manifest: the signed list of an update (DOC.manifest and
// DOC.manifest.sig beside the version document DOC) for the files of DOC found under DIR.
#include <sys/stat.h>

#include <iostream>
#include <map>
#include <optional>

#include "common/atomic_file.h"
#include "launcher/file_digest.h"
#include "launcher/update_manifest.h"
#include "launcher/update_signature.h"
#include "launcher/version_document.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

// Printed with status 64 for a mistake on the command line. Trouble with the key, the document or
// the files goes through Fail and gives 1, so a script can tell the two apart.
constexpr const char* kUsage =
    "usage: brimvale-tool update-manifest --key FILE --serial N --expires YYYY-MM-DDTHH:MM:SSZ "
    "--version-info DOC --root DIR\n";

int Fail(const std::string& what) {
  std::cerr << "brimvale-tool update-manifest: " << what << "\n";
  return 1;
}

// Puts the text into a minimal manifest and hands back the serial that ParseUpdateManifest read
// from it, so no second set of number rules has to be kept in step. The expiry line only completes
// the manifest; its date is not used.
std::optional<std::uint64_t> ParseSerial(const std::string& text) {
  // The manifest's own reading decides what a serial may be.
  const auto m = ParseUpdateManifest("brimvale-update-manifest 1\nserial " + text +
                                     "\nexpires 2000-01-01T00:00:00Z\n");
  if (!m) return std::nullopt;
  return m->serial;
}

int MakeManifest(const Args& args) {
  std::map<std::string, std::string> options;
  // Arguments go in name and value pairs, hence the step of 2. With an odd count the last name has
  // no partner and the i + 1 test catches it before args[i + 1] is read.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (i + 1 >= args.size() ||
        (name != "--key" && name != "--serial" && name != "--expires" && name != "--version-info" &&
         name != "--root") ||
        options.count(name)) {
      std::cerr << kUsage;
      return 64;
    }
    options[name] = args[i + 1];
  }
  // The loop has already turned away unknown and repeated names, so five entries mean that each of
  // the five options was given exactly once.
  if (options.size() != 5) {
    std::cerr << kUsage;
    return 64;
  }
  const auto serial = ParseSerial(options["--serial"]);
  const auto expires = ParseUtcTime(options["--expires"]);
  if (!serial || !expires) {
    // One message is enough: the serial is named when it is wrong, even if the expiry is wrong
    // too.
    std::cerr << (serial ? "--expires must be YYYY-MM-DDTHH:MM:SSZ\n"
                         : "--serial must be a decimal number\n")
              << kUsage;
    return 64;
  }

  std::string keyText, document, error;
  if (!ReadWholeFile(options["--key"], keyText, &error)) return Fail(error);
  auto seed = ParseUpdateSecretSeed(keyText);
  // Stands before the check of seed so that the key text is overwritten on the failing path as
  // well.
  std::fill(keyText.begin(), keyText.end(), '\0');
  if (!seed) return Fail(options["--key"] + " is not a secret key made by update-keygen");
  const std::string docPath = options["--version-info"];
  if (!ReadWholeFile(docPath, document, &error)) return Fail(error);

  // Read as the launcher reads it, with nothing left out, so the names are the ones it asks
  // for; entries it would refuse to write stay empty and are not listed.
  const UpdateLists lists = ParseVersionDocument(document, {"", true});
  UpdateManifest manifest;
  manifest.serial = *serial;
  manifest.expires = *expires;
  const std::string root = options["--root"];
  // UpdateFiles and UpdateVersions run in parallel: entry n of one belongs to entry n of the
  // other, which is why empty names are skipped in place and not removed beforehand.
  for (std::size_t n = 0; n < lists.UpdateFiles.size(); ++n) {
    const std::string& name = lists.UpdateFiles[n];
    const std::string& version = lists.UpdateVersions[n];
    if (name.empty()) continue;
    if (version.empty()) {
      std::cerr << "brimvale-tool update-manifest: " << name
                << " has no version text; not listed\n";
      continue;
    }
    // A repeat with the same version adds nothing and is passed over. With "a" at 1.0 and again at
    // 1.1 there is no single right entry, so the command stops, and as both output files are
    // written after the loop, neither has been touched.
    if (const ManifestFile* earlier = manifest.Find(name)) {
      if (earlier->version == version) continue;
      return Fail(name + " is listed twice with different versions");
    }
    const std::string path = root + "/" + name;
    struct stat st {};
    // A name that is missing or is not a regular file only costs a warning, so DIR may hold just
    // part of the document's files. A file that is there but cannot be read ends the command
    // instead.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      std::cerr << "brimvale-tool update-manifest: " << path << " not found; not listed\n";
      continue;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes, &error)) return Fail(error);
    ManifestFile file;
    // Digest and size are both taken from the bytes in memory, not from st, so they describe the
    // same content even if the file changes on disk meanwhile.
    file.sha256 = Sha256Of(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    file.size = bytes.size();
    file.version = version;
    file.name = name;
    manifest.files.push_back(std::move(file));
  }

  // This one string is both signed and written. Changing it between the two steps, even by a line
  // end, would leave a signature that does not match the manifest.
  const std::string text = FormatUpdateManifest(manifest);
  const UpdateSignature sig =
      SignUpdate(reinterpret_cast<const unsigned char*>(text.data()), text.size(), *seed);
  seed->fill(0);
  const std::string manifestPath = docPath + kManifestSuffix;
  const std::string sigPath = docPath + kManifestSignatureSuffix;
  // The || keeps the order: if the manifest cannot be replaced, the signature file is left as it
  // was.
  if (!ReplaceFileAtomically(manifestPath, text, &error) ||
      !ReplaceFileAtomically(sigPath, ToBase64(sig.data(), sig.size()) + "\n", &error))
    return Fail(error);
  std::cout << manifestPath << "\n" << sigPath << "\n";
  return 0;
}

Registrar manifest("update-manifest",
                   "update-manifest --key FILE --serial N --expires TIME --version-info DOC "
                   "--root DIR   writes DOC.manifest (the files of DOC found under DIR, with "
                   "their SHA-256 and size) and DOC.manifest.sig",
                   MakeManifest);

}  // namespace
}  // namespace brimvale::tool
