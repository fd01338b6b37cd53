/*
 * Checks how the paths given at the start become one folder to show and the photo names picked in
 * it, and how those names become positions in the folder's list. The table runs on a small tree of
 * real files, because the result depends on which paths exist. The last test takes the same route
 * from the raw arguments through SetUpEnvironment, where the first argument chooses between
 * opening photos and the web mode.
 */
#include "client/frame/start_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/frame/environment.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class StartArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"photos", "other", "empty"}) fs::create_directories(root() / d);
    // Two bytes are enough content: the cases turn on which paths exist and in which folder.
    for (const char* f : {"photos/a.jpg", "photos/b.jpg", "photos/c.jpg", "other/d.jpg"})
      testing::WriteFileBytes(root() / f, {0xFF, 0xD8});
  }
  fs::path root() const { return tmp_.path(); }
  std::string at(const char* rel) const { return (root() / rel).string(); }

  TempDir tmp_;
};

TEST_F(StartArguments, PhotosOpenTheirFolderWithThemPicked) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::string folder;
    std::vector<std::string> names;
  };
  const std::string photos = at("photos");
  // The first path that exists fixes the folder, and later photos count only if they lie in it.
  // With gone.jpg before c.jpg, the missing one is skipped, the folder is photos and the names are
  // just c.jpg. Names keep the order given, and paths are normalised before repeats are dropped.
  const Case cases[] = {
      {"two photos", {at("photos/b.jpg"), at("photos/a.jpg")}, photos, {"b.jpg", "a.jpg"}},
      {"relative paths and dots",
       {"photos/a.jpg", "./photos/../photos/c.jpg"},
       photos,
       {"a.jpg", "c.jpg"}},
      {"a repeated photo once", {at("photos/a.jpg"), at("photos//a.jpg")}, photos, {"a.jpg"}},
      {"a missing path is left out",
       {at("photos/gone.jpg"), at("photos/c.jpg")},
       photos,
       {"c.jpg"}},
      {"photos of another folder are left out",
       {at("photos/a.jpg"), at("other/d.jpg")},
       photos,
       {"a.jpg"}},
      {"one folder", {at("photos")}, photos, {}},
      {"a folder with a trailing slash", {at("photos") + "/"}, photos, {}},
      {"a folder given first wins", {at("empty"), at("photos/a.jpg")}, at("empty"), {}},
      {"a folder after photos is left out", {at("photos/a.jpg"), at("other")}, photos, {"a.jpg"}},
      {"nothing that exists", {at("gone"), ""}, "", {}},
      {"no paths", {}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument is the base for relative paths, so "photos/a.jpg" is found under the
    // temporary root.
    OpenRequest r = ResolveOpenRequest(c.paths, root().string());
    EXPECT_EQ(r.Folder, c.folder);
    EXPECT_EQ(r.PhotoNames, c.names);
  }
}

TEST_F(StartArguments, PositionsOfThePickedPhotosInTheFolderList) {
  PhotoItem a, b, c;
  a.FileName = "a.jpg";
  b.FileName = "b.jpg";
  c.FileName = "c.jpg";
  const PhotoList folder{&c, &a, &b};
  // Positions come in list order, not in the order asked: c.jpg is at 0 and a.jpg at 1, so asking
  // for a then c gives 0, 1.
  EXPECT_EQ(OpenedPhotoPositions(folder, {"a.jpg", "c.jpg"}), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(OpenedPhotoPositions(folder, {"x.png"}), std::vector<std::size_t>{});
}

// "--open" replaces the web mode and the UploadInfo text; any other first argument keeps
// them (the command-line table in environment_test.cpp).
TEST_F(StartArguments, OpenGoesIntoTheEnvironmentInsteadOfTheWebMode) {
  // After "--open" a "w" is one more path, not the web mode switch.
  for (const auto& args : {std::vector<std::string>{"--open", "w", "doc"},
                           std::vector<std::string>{"--open", at("photos/a.jpg")}}) {
    CommandLine cl = ParseCommandLine(args);
    EXPECT_FALSE(cl.WebMode);
    EXPECT_EQ(cl.UploadInfoOverride, "");
  }
  CommandLine later = ParseCommandLine({"w", "--open"});
  EXPECT_TRUE(later.WebMode);
  EXPECT_EQ(later.UploadInfoOverride, "--open");

  EnvironmentInputs in;
  in.ProgramFile = at("program/Brimvale");
  in.LocalAppData = at("data");
  in.WorkingFolder = at("photos");
  in.Arguments = {"--open", "a.jpg", "b.jpg"};
  Environment env = SetUpEnvironment(in);
  EXPECT_FALSE(env.WebMode);
  EXPECT_EQ(env.Open.Folder, at("photos"));
  EXPECT_EQ(env.Open.PhotoNames, (std::vector<std::string>{"a.jpg", "b.jpg"}));

  // In web mode even the path of an existing photo is kept as UploadInfo text and opens no folder.
  in.Arguments = {"w", at("photos/a.jpg")};
  env = SetUpEnvironment(in);
  EXPECT_TRUE(env.WebMode);
  EXPECT_EQ(env.UploadInfoOverride, at("photos/a.jpg"));
  EXPECT_TRUE(env.Open.Folder.empty());
}

}  // namespace
}  // namespace brimvale
