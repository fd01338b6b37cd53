// Starting the client: the arguments arrive byte for byte, the client runs in a session of
// its own, and an installed launcher finds the client in the prefix's private folder.
#include "launcher/client_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "launcher/client_location.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

void WriteScript(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
  fs::permissions(file, fs::perms::owner_all);
}

// Waits (generously) for a file the started program writes last.
std::string WaitForFile(const fs::path& file) {
  for (int i = 0; i < 600 && !fs::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ClientStart, ArgumentsArriveUnchangedInASessionOfItsOwn) {
  TempDir tmp;
  const fs::path out = tmp.path() / "args";
  // Each argument NUL-terminated, then whether the program leads its own session; the
  // started program finds its output file in the environment it inherits.
  setenv("CLIENT_OUT", out.c_str(), 1);
  WriteScript(tmp.path() / "client", R"(#!/bin/sh
for a; do printf '%s\0' "$a"; done > "$CLIENT_OUT.tmp"
sid=$(cut -d' ' -f6 /proc/$$/stat)
[ "$sid" = $$ ] && echo own-session >> "$CLIENT_OUT.tmp"
mv "$CLIENT_OUT.tmp" "$CLIENT_OUT"
)");
  const std::vector<std::string> args = {"--open", "/p/a b.jpg", "\xC7\xD1.jpg",
                                         "-style", "",           "$(touch x)"};
  std::string error;
  ASSERT_TRUE(StartDetachedProgram((tmp.path() / "client").string(), args, &error)) << error;
  std::string expected;
  for (const std::string& a : args) expected += a + '\0';
  EXPECT_EQ(WaitForFile(out), expected + "own-session\n");
}

TEST(ClientStart, AProgramThatCannotStartIsReported) {
  TempDir tmp;
  std::string error;
  EXPECT_FALSE(StartDetachedProgram((tmp.path() / "missing").string(), {}, &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(ClientLocation, InstalledClientInThePrivateFolderBesideBin) {
  TempDir tmp;
  fs::create_directories(tmp.path() / "bin");
  const std::string bin = (tmp.path() / "bin").string() + "/";
  // A portable folder: nothing installed beside it.
  EXPECT_FALSE(LocateClient(bin).Installed);
  // A plain file that cannot run does not count; the installed program does.
  const fs::path client = tmp.path() / "lib" / "brimvale" / "Brimvale";
  fs::create_directories(client.parent_path());
  std::ofstream(client) << "#!/bin/sh\n";
  fs::permissions(client, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(LocateClient(bin).Installed);  // root too: no execute bit at all
  fs::permissions(client, fs::perms::owner_all);
  const ClientLocation found = LocateClient(bin);
  EXPECT_TRUE(found.Installed);
  EXPECT_EQ(found.ClientProgram, client.string());
  fs::remove(client);
  fs::create_directories(client);  // a folder of that name is no program
  EXPECT_FALSE(LocateClient(bin).Installed);
}

}  // namespace
}  // namespace brimvale
