/*
 * Checks what the client settles at start: its mode and upload text from the arguments, its work
 * and log folders, and the config file with its two hand-back keys. The path rules are tested as
 * plain functions over strings, while SetUpEnvironment runs on EnvironmentInputs that point into a
 * temporary folder. Some tests change HOME or the XDG variables, which belong to the whole
 * process, and put them back at their end.
 */
#include "client/frame/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string ReadText(const fs::path& p) {
  auto b = testing::ReadFileBytes(p);
  return std::string(b.begin(), b.end());
}

TEST(CommandLine, WebModeAndUploadInfoOverride) {
  // Web mode needs a first argument of exactly "w". The second argument is taken as the upload
  // text whatever the first one was, as {"x", "doc"} shows, and a third is ignored.
  struct Case {
    std::vector<std::string> args;
    bool web;
    std::string upload;
  };
  const Case cases[] = {
      {{}, false, ""},
      {{"w"}, true, ""},
      {{"W"}, false, ""},  // case-sensitive
      {{"w", "123^http://h/u^none"}, true, "123^http://h/u^none"},
      {{"x", "doc"}, false, "doc"},
      {{"w", ""}, true, ""},
      {{"w", "a", "ignored"}, true, "a"},
      {{"ww"}, false, ""},
  };
  for (const Case& c : cases) {
    CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.WebMode, c.web);
    EXPECT_EQ(cl.UploadInfoOverride, c.upload);
  }
}

TEST(Environment, WorkFolderAppendsLowOnNt6) {
  // "Low" is joined to the folder's own name, giving a sibling of Local and not a folder inside
  // it.
  EXPECT_EQ(WorkFolderFor("/home/u/AppData/Local", true), "/home/u/AppData/LocalLow/brimvale/");
  EXPECT_EQ(WorkFolderFor("/home/u/AppData/Local", false), "/home/u/AppData/Local/brimvale/");
  // A slash already at the end is not doubled.
  EXPECT_EQ(WorkFolderFor("/home/u/.local/share/", false), "/home/u/.local/share/brimvale/");
}

TEST(Environment, SetUpCreatesFoldersAndEmptiesTheHandBackKeys) {
  TempDir dir;
  fs::create_directories(dir / "prog");
  fs::create_directories(dir / "data");
  // The config file is looked for beside the program file, so this must be in the same folder as
  // the ProgramFile given below.
  const std::string config = (dir / "prog" / "brimvaleconfig.ini").string();
  // Only one of the two keys is present at first; the expected text below has both, so the missing
  // section is added as well as the old value emptied.
  testing::WriteFileBytes(config, {'[', 's', 'O', 'r', 'd', 'e', 'r', 'N', 'o', ']', '\r', '\n',
                                   's', 'O', 'r', 'd', 'e', 'r', 'N', 'o', '=', '7', '\r', '\n'});
  // An existing file gets both hand-back keys empty: a number left from an earlier order
  // never meets the next order's address.
  EnvironmentInputs in{
      (dir / "prog" / "Brimvale").string(), {"w", "doc"}, (dir / "data").string(), {}};
  Environment env = SetUpEnvironment(in);
  EXPECT_TRUE(env.WebMode);
  EXPECT_EQ(env.UploadInfoOverride, "doc");
  // The empty version record at the end of the inputs does not count as NT 6, so the work folder
  // has no "Low".
  EXPECT_FALSE(env.IsNt6);
  EXPECT_EQ(env.ProgramFolder, (dir / "prog").string() + "/");
  EXPECT_EQ(env.ConfigFile, config);
  EXPECT_EQ(env.WorkFolder, (dir / "data" / "brimvale").string() + "/");
  EXPECT_EQ(env.CartFile(), env.WorkFolder + "order.bin");
  EXPECT_TRUE(fs::is_directory(env.WorkFolder));
  EXPECT_TRUE(fs::is_directory(dir / "prog" / "log"));
  EXPECT_TRUE(fs::is_empty(dir / "prog" / "log"));
  const std::string cleared = "[sOrderNo]\r\nsOrderNo=\r\n[sRecirectUrl]\r\nsRecirectUrl=\r\n";
  EXPECT_EQ(ReadText(config), cleared);

  // A second start empties the values written meanwhile.
  std::string handedBack =
      "[sOrderNo]\r\nsOrderNo=ORD-1\r\n[sRecirectUrl]\r\nsRecirectUrl=http://x/y\r\n";
  testing::WriteFileBytes(config, std::vector<unsigned char>(handedBack.begin(), handedBack.end()));
  // The returned environment is dropped, since only the effect on the file matters here.
  SetUpEnvironment(in);
  EXPECT_EQ(ReadText(config), cleared);
}

// An installed client's folder is the package manager's: its log folder goes under the
// user's state folder; a client in a folder of its own keeps it beside itself.
TEST(Environment, AnInstalledClientKeepsItsLogUnderTheStateFolder) {
  // The state folder is chosen when the program's folder is brimvale directly inside a folder
  // named lib. The last case shows that the whole name counts: "mylib" does not match. A final
  // slash makes no difference.
  struct Case {
    const char* program;
    const char* expected;
  } cases[] = {
      {"/usr/lib/brimvale/", "/home/u/.local/state/brimvale/"},
      {"/opt/x/lib/brimvale", "/home/u/.local/state/brimvale/"},
      {"/home/u/app/", "/home/u/app/log/"},
      {"/home/u/mylib/brimvale/", "/home/u/mylib/brimvale/log/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LogFolderFor(c.program, "/home/u/.local/state"), c.expected) << c.program;

  TempDir dir;
  fs::create_directories(dir / "prefix" / "lib" / "brimvale");
  // This program path ends in lib/brimvale, so the log must go to LocalState and nothing may be
  // created beside the program.
  EnvironmentInputs in{
      (dir / "prefix" / "lib" / "brimvale" / "Brimvale").string(), {}, (dir / "data").string(), {}};
  in.LocalState = (dir / "state").string();
  const Environment env = SetUpEnvironment(in);
  EXPECT_EQ(env.LogFolder, (dir / "state" / "brimvale").string() + "/");
  EXPECT_TRUE(fs::is_directory(dir / "state" / "brimvale"));
  EXPECT_FALSE(fs::exists(dir / "prefix" / "lib" / "brimvale" / "log"));

  const char* oldState = std::getenv("XDG_STATE_HOME");
  // The value is copied at once because the pointer from getenv may no longer hold after setenv.
  const std::string saved = oldState ? oldState : "";
  setenv("XDG_STATE_HOME", (dir / "xdg-state").c_str(), 1);
  EXPECT_EQ(LocalStatePath(), (dir / "xdg-state").string());
  // A relative path would depend on the folder the client was started from, so it is not taken.
  setenv("XDG_STATE_HOME", "relative", 1);
  EXPECT_NE(LocalStatePath(), "relative");
  // A variable that was not set is removed again, since an empty value is not the same as none.
  if (oldState)
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

TEST(Environment, NoConfigFileIsCreatedAndNt6UsesLow) {
  TempDir dir;
  fs::create_directories(dir / "prog");
  fs::create_directories(dir / "Local");
  OsVersionRecord nt6{kPlatformNt, 6, 1, 7601, ""};
  EnvironmentInputs in{(dir / "prog" / "Brimvale").string(), {}, (dir / "Local").string(), nt6};
  Environment env = SetUpEnvironment(in);
  EXPECT_TRUE(env.IsNt6);
  EXPECT_FALSE(env.WebMode);
  // Start-up empties the keys of a config file that exists but does not make a new one; ConfigFile
  // is still filled in.
  EXPECT_FALSE(fs::exists(env.ConfigFile));
  // "LocalLow" does not exist: the work folder is created one level only, so it is missing
  // and nothing is reported.
  EXPECT_EQ(env.WorkFolder, (dir / "LocalLow" / "brimvale").string() + "/");
  EXPECT_FALSE(fs::exists(dir / "LocalLow"));
}

TEST(Environment, LocalAppDataFollowsXdgDataHome) {
  TempDir dir;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", (dir / "xdg" / "deep").c_str(), 1);
  // With false the function only names the folder; with true it also creates it, here two levels
  // deep.
  EXPECT_EQ(LocalAppDataPath(false), (dir / "xdg" / "deep").string());
  EXPECT_FALSE(fs::exists(dir / "xdg"));
  EXPECT_EQ(LocalAppDataPath(true), (dir / "xdg" / "deep").string());
  EXPECT_TRUE(fs::is_directory(dir / "xdg" / "deep"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_NE(LocalAppDataPath(false), "relative/ignored");
  // The relative value is replaced by a fallback that is an absolute path.
  EXPECT_EQ(LocalAppDataPath(false).front(), '/');
  if (oldXdg)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

// A fresh account has no ~/.local/share yet; the work folder must still exist after start-up,
// or the cart written at close would be lost.
TEST(Environment, FreshHomeStillGetsItsWorkFolder) {
  TempDir dir;
  const char* oldHome = std::getenv("HOME");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  std::string savedHome = oldHome ? oldHome : "", savedXdg = oldXdg ? oldXdg : "";
  // With XDG_DATA_HOME unset, the data folder has to be derived from HOME, which is now an empty
  // folder.
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  // The arguments are built as main would get them: writable characters and a null pointer after
  // the last one.
  char arg0[] = "Brimvale";
  char* argv[] = {arg0, nullptr};
  Environment env = SetUpEnvironment(CurrentEnvironmentInputs(1, argv));
  EXPECT_EQ(env.WorkFolder, (dir / ".local/share/brimvale").string() + "/");
  EXPECT_TRUE(fs::is_directory(env.WorkFolder));
  setenv("HOME", savedHome.c_str(), 1);
  // The variable was unset above, so only a value that existed before needs putting back.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

}  // namespace
}  // namespace brimvale
