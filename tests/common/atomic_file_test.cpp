#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/system_error_text.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Text(const fs::path& file) {
  const auto bytes = testing::ReadFileBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

struct FaultOff {
  ~FaultOff() { SetWriteFaultHookForTests({}); }
};

TEST(StagedFile, OptionsOfTheThreeWritersThatBecameOne) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "real.jpg", {'o', 'l', 'd'});
  fs::permissions(dir / "real.jpg", fs::perms(0640));
  fs::create_symlink("real.jpg", dir / "alias.jpg");

  // Mode and group kept, through the link: the file it names changes and the link stays.
  StagedFileOptions keep;
  keep.keepModeAndGroup = true;
  keep.followSymlink = true;
  keep.shortTemporaryName = true;
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically((dir / "alias.jpg").string(), "new", &error, keep)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "alias.jpg"));
  EXPECT_EQ(Text(dir / "real.jpg"), "new");
  EXPECT_EQ(fs::status(dir / "real.jpg").permissions(), fs::perms(0640));

  // Without following, a link is replaced by a file (the cart's and settings' way).
  ASSERT_TRUE(ReplaceFileAtomically((dir / "alias.jpg").string(), "own", &error)) << error;
  EXPECT_FALSE(fs::is_symlink(dir / "alias.jpg"));
  EXPECT_EQ(Text(dir / "real.jpg"), "new");

  // A link that names nothing is refused and nothing is made.
  fs::create_symlink("gone.jpg", dir / "dangling.jpg");
  int code = 0;
  EXPECT_FALSE(ReplaceFileAtomically((dir / "dangling.jpg").string(), "x", &error, keep, &code));
  EXPECT_EQ(code, ENOENT);
  EXPECT_FALSE(fs::exists(dir / "gone.jpg"));

  // A name at the length limit: only the short temporary name fits beside it.
  const fs::path longName = dir / (std::string(251, 'a') + ".jpg");
  testing::WriteFileBytes(longName, {1});
  EXPECT_FALSE(ReplaceFileAtomically(longName.string(), "x", &error, {}, &code));
  EXPECT_EQ(code, ENAMETOOLONG);
  EXPECT_TRUE(ReplaceFileAtomically(longName.string(), "x", &error, keep)) << error;

  // Never replacing: an existing file stays as it was.
  StagedFileOptions once;
  once.noReplace = true;
  EXPECT_FALSE(ReplaceFileAtomically((dir / "real.jpg").string(), "later", &error, once, &code));
  EXPECT_EQ(code, EEXIST);
  EXPECT_EQ(Text(dir / "real.jpg"), "new");
  EXPECT_TRUE(ReplaceFileAtomically((dir / "first.jpg").string(), "first", &error, once));

  // A new file's mode; mkstemp's own 0600 only when asked for.
  ASSERT_TRUE(ReplaceFileAtomically((dir / "cache.png").string(), "c", &error, {.mode = 0600}));
  EXPECT_EQ(fs::status(dir / "cache.png").permissions(), fs::perms(0600));

  // No temporary file is left by any of it.
  for (const std::string& name : Names(dir.path())) EXPECT_EQ(name.find("tmp"), std::string::npos);
}

TEST(StagedFile, AWriteThatFailsAsOnAFullDiskLeavesTheOldFileAndNoFragment) {
  testing::TempDir dir;
  testing::WriteFileBytes(dir / "order.bin", {'o', 'l', 'd'});
  FaultOff off;
  SetWriteFaultHookForTests([](const std::string& path) {
    return path.find("order.bin") != std::string::npos ? ENOSPC : 0;
  });
  std::string error;
  int code = 0;
  EXPECT_FALSE(ReplaceFileAtomically((dir / "order.bin").string(), std::string(100000, 'x'), &error,
                                     {}, &code));
  EXPECT_EQ(code, ENOSPC);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(Text(dir / "order.bin"), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"order.bin"});
  // A streamed file fails at its commit the same way.
  StagedFile file;
  ASSERT_TRUE(file.Open((dir / "order.bin").string(), &error));
  std::fputs("streamed", file.File());
  EXPECT_FALSE(file.Commit(&error));
  EXPECT_EQ(file.ErrorCode(), ENOSPC);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"order.bin"});
}

TEST(StagedFile, KeepsTheTemporaryNameTheCartSweepLooksFor) {
  testing::TempDir dir;
  StagedFile file;
  std::string error;
  ASSERT_TRUE(file.Open((dir / "order.bin").string(), &error));
  const std::vector<std::string> names = Names(dir.path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("order.bin.tmp-", 0), 0u) << names[0];
  EXPECT_EQ(names[0].size(), std::string("order.bin.tmp-").size() + 6);
}

// A save killed halfway leaves its temporary file in the folder; the next save into that folder
// removes it, and files of older runs that took no lock. The temporary files of writers still
// at work, in another process or in this one, stay.
TEST(StagedFile, TheNextSaveRemovesWhatKilledSavesLeftAndNothingOfRunningOnes) {
  testing::TempDir dir;
  const std::string photo = (dir / "a.jpg").string();
  testing::WriteFileBytes(photo, {'o', 'l', 'd'});
  StagedFileOptions shortName;
  shortName.shortTemporaryName = true;
  // A writer in a child process that has written part of the photo: killed there, or, once
  // its file is made (ready closes), at work until hold closes.
  int ready[2], hold[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(hold), 0);
  auto writer = [&](bool killed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      StagedFile file;
      if (!file.Open(photo, nullptr, shortName) || !file.Write("half a photo", nullptr)) _exit(1);
      std::fflush(file.File());
      if (killed) ::raise(SIGKILL);
      ::close(ready[1]);
      char c;
      (void)!::read(hold[0], &c, 1);
      _exit(0);
    }
    return pid;
  };
  StagedFile here;
  ASSERT_TRUE(here.Open(photo, nullptr, shortName));
  const pid_t running = writer(false);
  ASSERT_GT(running, 0);
  ::close(ready[1]);
  ::close(hold[0]);
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 0);  // the child's file is made
  const std::vector<std::string> atWork = Names(dir.path());
  ASSERT_EQ(atWork.size(), 3u);
  int status = 0;
  const pid_t killed = writer(true);
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  testing::WriteFileBytes(dir / ".brimvale-tmp-0ld0ne", {'x'});  // a run that took no lock
  EXPECT_EQ(Names(dir.path()).size(), 5u);

  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(photo, "new", &error, shortName)) << error;
  EXPECT_EQ(Names(dir.path()), atWork);
  EXPECT_EQ(Text(photo), "new");
  ::close(hold[1]);
  ::close(ready[0]);
  ASSERT_EQ(::waitpid(running, &status, 0), running);
  here.Discard();
  // The child ended without a word: what it left goes with the next save.
  ASSERT_TRUE(ReplaceFileAtomically(photo, "newer", &error, shortName)) << error;
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.jpg"});
}

TEST(SystemErrorText, CommonCausesAreSaidInKoreanWithTheSystemsTextAfter) {
  struct Case {
    int err;
    const char* korean;
  };
  for (const Case& c :
       {Case{EACCES, "권한이 없습니다"}, Case{EPERM, "권한이 없습니다"},
        Case{EROFS, "읽기 전용 파일 시스템입니다"}, Case{ENOSPC, "디스크 공간이 부족합니다"},
        Case{ENOENT, "파일이나 폴더가 없습니다"}, Case{ENAMETOOLONG, "파일 이름이 너무 깁니다"}}) {
    EXPECT_EQ(SystemErrorText(c.err), std::string(c.korean) + " (" + std::strerror(c.err) + ")");
  }
  EXPECT_EQ(SystemErrorText(EIO), std::strerror(EIO));
}

}  // namespace
}  // namespace brimvale
