// Update signatures: the text forms, the check, the key tools, and OpenSSL's signatures.
#include "launcher/update_signature.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::RunTool;
using testing::TempDir;

// A file that cannot be opened gives an empty string rather than an error, so a missing key or
// signature shows up later as a failed parse.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointer borrows from the string, which must outlive its use; the callers here pass named
// strings.
const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(UpdateSignature, TextFormsNeedExactlyTheirLengthAndIgnoreWhiteSpace) {
  const UpdateSecretSeed seed = NewUpdateSecretSeed();
  const UpdatePublicKey pk = PublicKeyOfSeed(seed);
  // A 32-byte key makes 44 base64 characters, the last one "=" padding.
  const std::string keyText = ToBase64(pk.data(), pk.size());
  EXPECT_EQ(ParseUpdatePublicKey(" \n" + keyText + "\r\n\t"), pk);
  EXPECT_EQ(ParseUpdatePublicKey(keyText.substr(0, 20) + "\n" + keyText.substr(20)), pk);
  // In turn: no text, three bytes, more text after the padding, the "=" cut off (43 of 44
  // characters), a character outside the alphabet, and one stray character at the end.
  for (const std::string& bad : {std::string(), std::string("AAAA"), keyText + "AAAA",
                                 keyText.substr(0, 43), "!" + keyText.substr(1), keyText + "x"}) {
    EXPECT_FALSE(ParseUpdatePublicKey(bad)) << bad;
  }
  const std::string message = "the exact bytes";
  const UpdateSignature sig = SignUpdate(Bytes(message), message.size(), seed);
  const auto parsed = ParseUpdateSignature("\n" + ToBase64(sig.data(), sig.size()) + " \n");
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(ParseUpdateSignature(keyText));  // 32 bytes are no signature
  EXPECT_TRUE(VerifyUpdateSignature(Bytes(message), message.size(), *parsed, pk));
  std::string changed = message;
  // Flips the lowest bit of the fourth byte, so the space after "the" becomes "!" and the length
  // stays the same.
  changed[3] ^= 1;
  EXPECT_FALSE(VerifyUpdateSignature(Bytes(changed), changed.size(), *parsed, pk));
  const UpdatePublicKey other = PublicKeyOfSeed(NewUpdateSecretSeed());
  EXPECT_FALSE(VerifyUpdateSignature(Bytes(message), message.size(), *parsed, other));
}

TEST(UpdateKeyTools, KeygenWritesAPrivateKeyAndSignWritesCheckableSignatures) {
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  const fs::path keys = dir / "keys";
  auto gen = RunTool({"update-keygen", keys.string()});
  ASSERT_EQ(gen.status, 0);
  struct stat st {};
  ASSERT_EQ(::stat((keys / "update.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto pk = ParseUpdatePublicKey(gen.out);
  ASSERT_TRUE(pk);
  EXPECT_EQ(ParseUpdatePublicKey(Read(keys / "update.pub")), pk);
  // A second keygen would orphan what the first key signed.
  EXPECT_NE(RunTool({"update-keygen", keys.string()}).status, 0);
  // Compared byte for byte with the first run's output, so the refused run must have left the
  // public key file as it was.
  EXPECT_EQ(Read(keys / "update.pub"), gen.out);

  // Each temporary stream closes at the end of its statement, so both files are complete before
  // the tool reads them.
  std::ofstream(dir / "a.bin", std::ios::binary) << "first file";
  std::ofstream(dir / "b.bin", std::ios::binary) << std::string(100000, 'b');
  auto sign = RunTool({"update-sign", "--key", (keys / "update.key").string(),
                       (dir / "a.bin").string(), (dir / "b.bin").string()});
  ASSERT_EQ(sign.status, 0);
  for (const char* name : {"a.bin", "b.bin"}) {
    const std::string bytes = Read(dir / name);
    const auto sig = ParseUpdateSignature(Read(dir / (std::string(name) + ".sig")));
    ASSERT_TRUE(sig) << name;
    EXPECT_TRUE(VerifyUpdateSignature(Bytes(bytes), bytes.size(), *sig, *pk)) << name;
  }
  // A key file that holds no key ends with 1, while leaving out --key is a usage error and ends
  // with 64.
  EXPECT_EQ(
      RunTool({"update-sign", "--key", (dir / "a.bin").string(), (dir / "b.bin").string()}).status,
      1);
  EXPECT_EQ(RunTool({"update-sign", (dir / "a.bin").string()}).status, 64);
}

// Signatures and keys made by an independent Ed25519 implementation check the same way.
TEST(UpdateSignature, OpenSslSignaturesAreAccepted) {
  if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
  TempDir dir;
  const std::string d = dir.path().string();
  std::ofstream(dir / "file.bin", std::ios::binary) << std::string(70000, 'z') << "end";
  // The && chain turns a failure in one step into a failure of the whole command. With -rawin the
  // file itself is signed, not a digest made beforehand.
  const std::string cmd = "cd '" + d +
                          "' && openssl genpkey -algorithm ed25519 -out k.pem 2>/dev/null && "
                          "openssl pkey -in k.pem -pubout -outform DER -out pub.der && "
                          "openssl pkeyutl -sign -rawin -inkey k.pem -in file.bin -out sig.bin && "
                          "openssl base64 -in sig.bin -out sig.b64";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string der = Read(dir / "pub.der");
  // Without 32 bytes the subtraction below would wrap around.
  ASSERT_GE(der.size(), 32u);
  // The DER form of an Ed25519 public key is a short header followed by the 32 raw key bytes, so
  // the tail is the key.
  const std::string raw = der.substr(der.size() - 32);
  const auto pk = ParseUpdatePublicKey(ToBase64(Bytes(raw), raw.size()));
  // A signature of 64 bytes makes 88 characters, so the parser has to skip a line break inside the
  // text.
  const auto sig = ParseUpdateSignature(Read(dir / "sig.b64"));  // in lines of 64
  ASSERT_TRUE(pk && sig);
  const std::string bytes = Read(dir / "file.bin");
  EXPECT_TRUE(VerifyUpdateSignature(Bytes(bytes), bytes.size(), *sig, *pk));
  EXPECT_FALSE(VerifyUpdateSignature(Bytes(bytes), bytes.size() - 1, *sig, *pk));
}

}  // namespace
}  // namespace brimvale
