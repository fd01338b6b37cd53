/*
 * Exercises the path from a folder on disk to the photo records shown for it: the name rule picks
 * files, a scan turns them into records, and showing a folder refills FolderPhotos and returns the
 * status text. AllPhotos collects the records across folders, while FolderPhotos points at those
 * of the folder shown last. Records are matched by path text, so a second visit must find the
 * earlier ones. The packed file time that a record carries is tested at the end.
 */
#include "client/library/folder_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "client/library/dos_date_time.h"
#include "client/library/photo_file_rule.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The content is no picture, so the listings below rest on names and file attributes, not on
// decoding.
void Touch(const fs::path& p, std::size_t bytes = 10) {
  std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

// Sorted because a directory is read in no particular order; the expected lists are in byte order,
// capitals first.
std::vector<std::string> Names(const PhotoList& list) {
  std::vector<std::string> out;
  for (const PhotoItem* r : list) out.push_back(r->FileName);
  std::sort(out.begin(), out.end());
  return out;
}

// The jpg ending needs no dot, so "xjpg" and even "jpg" pass, whereas "npng" and "heic" fail for
// want of one. A leading dot rejects a name whatever its ending.
TEST(PhotoFileRule, JpgEndingsAndThePhoneAndPictureKinds) {
  struct Case {
    const char* name;
    bool photo;
  } cases[] = {{"a.JPG", true},    {"b.jpg", true},    {"c.Jpg", true},      {"xjpg", true},
               {"jpg", true},      {"d.jpeg", true},   {"e.jpg.bak", false}, {".f.jpg", false},
               {"jp", false},      {"사진.jpg", true}, {"g.png", true},      {"h.JPE", true},
               {"i.HEIC", true},   {"j.heif", true},   {"k.Hif", true},      {"l.avif", true},
               {"m.PNG", true},    {"heic", false},    {"npng", false},      {"o.heic.bak", false},
               {".p.heic", false}, {"q.gif", false},   {"r.jpeg~", false},   {"s.tif", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPhotoFileName(c.name), c.photo) << c.name;
}

TEST(PhotoFileRule, FolderPaths) {
  EXPECT_EQ(CurrentFolderOf("/home/a/"), "/home/a");
  EXPECT_EQ(CurrentFolderOf("/home/a//"), "/home/a/");  // one character only
  EXPECT_EQ(CurrentFolderOf("/"), "/");
  EXPECT_EQ(CurrentFolderOf(""), "");
  EXPECT_EQ(FolderPathOf("/home/a"), "/home/a/");
  EXPECT_EQ(FolderPathOf("/"), "/");
}

TEST(FolderScan, ListsPhotosOnlyWithFreshRecords) {
  TempDir dir;
  for (const char* n :
       {"a.JPG", "b.jpg", "c.Jpg", "xjpg", "d.jpeg", "e.jpg.bak", ".f.jpg", "notes.txt"})
    Touch(dir / n);
  fs::create_directory(dir / "h.jpg");  // a folder named like a photo
  fs::create_directory(dir / "sub");
  Touch(dir / "sub" / "g.jpg");
  Touch(dir / "big.jpg", 2401280);
  // The link to b.jpg is expected in the list and the dangling one is not, so an entry has to be
  // judged by what it points to.
  fs::create_symlink(dir / "b.jpg", dir / "link.jpg");
  fs::create_symlink(dir / "missing", dir / "broken.jpg");

  // A known local time: 2008-05-01 13:45:10.
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 108 and 4 mean May 2008.
  tm.tm_year = 108, tm.tm_mon = 4, tm.tm_mday = 1, tm.tm_hour = 13, tm.tm_min = 45, tm.tm_sec = 10;
  // With -1 mktime works out daylight saving itself; a fixed 0 would shift the hour in zones that
  // have summer time in May.
  tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  const timespec times[2] = {{when, 0}, {when, 0}};
  // Set after the bytes are written, since writing would move the modification time to now.
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "big.jpg").c_str(), times, 0), 0);

  PhotoLists lists;
  ASSERT_TRUE(ScanFolder(lists, dir.path().string(), nullptr));
  EXPECT_EQ(Names(lists.FolderPhotos),
            (std::vector<std::string>{"a.JPG", "b.jpg", "big.jpg", "c.Jpg", "d.jpeg", "link.jpg",
                                      "xjpg"}));
  EXPECT_EQ(lists.AllPhotos.size(), lists.FolderPhotos.size());

  const PhotoItem* big = lists.FindByPath(dir.path().string() + "/big.jpg");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->FileName, "big.jpg");
  EXPECT_EQ(big->FolderPath, dir.path().string() + "/");
  EXPECT_EQ(big->FullPath, big->FolderPath + "big.jpg");
  EXPECT_EQ(big->FileSize, 2401280);
  EXPECT_EQ(big->FileTime, PackDosDateTime(DosDateTime{2008, 5, 1, 13, 45, 10}));
  EXPECT_EQ(big->CardIndex, -1);
  EXPECT_TRUE(big->ResolutionText.empty());
  EXPECT_FALSE(big->IsThumbReady());
  EXPECT_TRUE(big->ThumbStream.empty());
  EXPECT_FALSE(big->HasCard);
  EXPECT_EQ(big->Quantity, SizeArray{});
}

TEST(FolderScan, ShowingAThenBThenAGivesTheSameRecords) {
  TempDir a, b;
  Touch(a / "1.jpg");
  Touch(a / "2.jpg");
  Touch(b / "3.jpg");
  PhotoLists lists;
  std::string current;
  ShowFolderContents(lists, a.path().string(), current, nullptr);
  // Copies the pointers, not the records: the next showing refills FolderPhotos, and these are
  // needed for comparison afterwards.
  const PhotoList first = lists.FolderPhotos;
  // Marks one record, so that finding the 4 again at the end proves that the second visit did not
  // reset it.
  lists.FolderPhotos[0]->Quantity[0] = 4;
  ShowFolderContents(lists, b.path().string() + "/", current, nullptr);
  EXPECT_EQ(current, b.path().string());
  ASSERT_EQ(lists.FolderPhotos.size(), 1u);
  const std::string status = ShowFolderContents(lists, a.path().string(), current, nullptr);
  EXPECT_EQ(status, a.path().string() + ", 사진수는2장");
  // Two from the first folder and one from the second; showing the first again adds none.
  EXPECT_EQ(lists.AllPhotos.size(), 3u);
  ASSERT_EQ(lists.FolderPhotos.size(), 2u);
  for (PhotoItem* r : lists.FolderPhotos)
    EXPECT_NE(std::find(first.begin(), first.end(), r), first.end());
  EXPECT_EQ(lists.FindByPath(a.path().string() + "/" + first[0]->FileName)->Quantity[0], 4);
}

TEST(FolderScan, ReusesARecordRestoredBeforeTheScan) {
  TempDir dir;
  Touch(dir / "kept.jpg", 100);
  PhotoLists lists;
  auto restored = std::make_unique<PhotoItem>();
  restored->FileName = "kept.jpg";
  restored->FolderPath = dir.path().string() + "/";
  // The path must be spelled as a scan would build it, folder, slash and name, or the scan would
  // find no match and add a second record.
  restored->FullPath = restored->FolderPath + "kept.jpg";
  restored->FileSize = 7;  // stale: a record keeps what it was first given
  PhotoItem* r = lists.Adopt(std::move(restored));
  lists.Cart.push_back(r);
  ASSERT_TRUE(ScanFolder(lists, dir.path().string(), nullptr));
  ASSERT_EQ(lists.FolderPhotos.size(), 1u);
  EXPECT_EQ(lists.FolderPhotos[0], r);
  EXPECT_EQ(r->FileSize, 7);
  EXPECT_EQ(lists.AllPhotos.size(), 1u);
}

// Both spellings reach the same file through the link, yet records go by path text, so one file on
// disk yields two.
TEST(FolderScan, OtherSpellingOfTheSamePathGivesAnotherRecord) {
  TempDir dir;
  fs::create_directory(dir / "Photos");
  Touch(dir / "Photos" / "a.jpg");
  fs::create_directory_symlink(dir / "Photos", dir / "photos");
  PhotoLists lists;
  std::string current;
  ShowFolderContents(lists, (dir / "Photos").string(), current, nullptr);
  ShowFolderContents(lists, (dir / "photos").string(), current, nullptr);
  EXPECT_EQ(lists.AllPhotos.size(), 2u);
}

TEST(FolderScan, StopsOnceClosingAndKeepsWhatItListed) {
  TempDir dir;
  for (int i = 0; i < 20; ++i) Touch(dir / (std::to_string(i) + ".jpg"));
  PhotoLists lists;
  int asked = 0;
  // The callback says no five times and yes on the sixth call. A count of exactly 6 shows that the
  // scan does not ask again after a yes, and at most five photos can have been listed by then.
  ASSERT_TRUE(ScanFolder(lists, dir.path().string(), [&] { return ++asked > 5; }));
  EXPECT_LE(lists.FolderPhotos.size(), 5u);
  EXPECT_EQ(asked, 6);

  std::string current;
  bool closing = true;
  // Closing is already true here, so the photos left by the scan above are dropped and none
  // replace them, but a status text still comes back.
  EXPECT_EQ(ShowFolderContents(lists, dir.path().string(), current, [&] { return closing; }),
            dir.path().string() + ", 사진수는0장");
}

TEST(FolderScan, UnreadableOrPathlessFolders) {
  PhotoLists lists;
  lists.FolderPhotos.push_back(nullptr);  // whatever was shown before goes
  std::string current = "/old";
  EXPECT_EQ(ShowFolderContents(lists, "", current, nullptr), ", 사진수는0장");
  EXPECT_TRUE(lists.FolderPhotos.empty());
  EXPECT_EQ(current, "");
  // ScanFolder reports the failure as false, while ShowFolderContents turns the same failure into
  // an ordinary status with a count of 0.
  EXPECT_FALSE(ScanFolder(lists, "/no/such/folder/anywhere", nullptr));
  EXPECT_EQ(ShowFolderContents(lists, "/no/such/folder/anywhere/", current, nullptr),
            "/no/such/folder/anywhere, 사진수는0장");
}

TEST(FolderScan, RootFolderKeepsItsSlash) {
  PhotoLists lists;
  std::string current;
  const std::string status = ShowFolderContents(lists, "/", current, nullptr);
  EXPECT_EQ(current, "/");
  // What the root holds differs between machines, so just the start of the text is compared, and
  // the loop below may run zero times.
  EXPECT_EQ(status.rfind("/, 사진수는", 0), 0u) << status;
  for (const PhotoItem* r : lists.FolderPhotos) {
    EXPECT_EQ(r->FolderPath, "/");
    EXPECT_EQ(r->FullPath, "/" + r->FileName);
  }
}

TEST(DosDateTime, PacksAndUnpacks) {
  const DosDateTime t{2008, 5, 1, 13, 45, 10};
  const std::int32_t packed = PackDosDateTime(t);
  // The year is stored from 1980, so 2008 gives 28, and seconds in steps of two, so 10 gives 5.
  // Compared as unsigned because a year from 2044 on reaches the sign bit.
  EXPECT_EQ(static_cast<std::uint32_t>(packed),
            (28u << 25 | 5u << 21 | 1u << 16 | 13u << 11 | 45u << 5 | 5u));
  DosDateTime back;
  ASSERT_TRUE(UnpackDosDateTime(packed, &back));
  EXPECT_EQ(back.year, 2008);
  EXPECT_EQ(back.second, 10);
  EXPECT_FALSE(UnpackDosDateTime(0, &back));  // month 0
  // Packing accepts 29 February 2009 without complaint; it is unpacking that checks the day
  // against the calendar and refuses it.
  EXPECT_FALSE(UnpackDosDateTime(PackDosDateTime(DosDateTime{2009, 2, 29, 0, 0, 0}), &back));
  EXPECT_EQ(PackDosDateTime(std::time_t{0}),
            PackDosDateTime(DosDateTime{}));  // 1970 clamps to 1980
}

}  // namespace
}  // namespace brimvale
