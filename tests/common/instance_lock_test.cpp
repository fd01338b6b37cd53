/*
 * Checks that a named lock has one holder at a time, that it ends with its process, and that a
 * folder open to others is refused. The fixture points XDG_RUNTIME_DIR at a fresh folder for each
 * test, so locks held by a running program do not interfere.
 */
#include "common/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"

namespace brimvale {
namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is kept apart from the text so that TearDown can tell a variable set to empty from
    // one not set.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old, hadOld_ = true;
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_)
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  testing::TempDir dir_;
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  EXPECT_EQ(LockFilePath("BRIMVALEVIEWER"), (dir_.path() / "BRIMVALEVIEWER.lock").string());
  EXPECT_FALSE(IsLockHeld(kSingleInstanceLockName));
  auto first = InstanceLock::Acquire(kSingleInstanceLockName);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(IsLockHeld(kSingleInstanceLockName));
  // The refusal holds within one process too, not only between two.
  EXPECT_FALSE(InstanceLock::Acquire(kSingleInstanceLockName).has_value());
  // The two names are independent.
  EXPECT_FALSE(IsLockHeld(kMainWindowLockName));
  first->Release();
  EXPECT_FALSE(IsLockHeld(kSingleInstanceLockName));
  EXPECT_TRUE(InstanceLock::Acquire(kSingleInstanceLockName).has_value());
}

TEST_F(InstanceLockTest, LockOfADeadProcessIsFree) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto lock = InstanceLock::Acquire(kMainWindowLockName);
    // _exit runs no destructors, so the lock is not let go by the object but by the end of the
    // process.
    _exit(lock ? 0 : 1);  // dies holding it
  }
  int status = 0;
  // Waiting first makes sure the child is gone before the lock is looked at.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(IsLockHeld(kMainWindowLockName));
}

TEST_F(InstanceLockTest, FallbackFolderMustBePrivate) {
  // Without this variable the folder is looked for under TMPDIR; TearDown puts the old value back.
  unsetenv("XDG_RUNTIME_DIR");
  testing::TempDir tmp;
  setenv("TMPDIR", tmp.path().c_str(), 1);
  auto folder = tmp.path() / ("brimvale-" + std::to_string(geteuid()));
  // This call also creates the folder, so it must come before the chmod.
  EXPECT_EQ(RuntimeFolder(), folder.string());
  chmod(folder.c_str(), 0777);  // others could swap our lock files
  EXPECT_EQ(RuntimeFolder(), "");
  EXPECT_FALSE(InstanceLock::Acquire(kSingleInstanceLockName).has_value());
  unsetenv("TMPDIR");
}

}  // namespace
}  // namespace brimvale
