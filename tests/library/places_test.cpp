// The tree's roots from a mount table given as a file: which mounts are the customer's
// volumes, what they are called and shown as, and what comes and goes between two reads.
#include "client/library/places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/library/mount_table.h"
#include "client/library/volume_photos.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

// A desktop's mount table for user "kim" (uid 1000), one mount per line.
const char* const kSystem =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw,nosuid shared:8 - devtmpfs udev rw,size=8000000k\n"
    "26 22 0:24 / /run rw,nosuid shared:13 - tmpfs tmpfs rw,size=1600000k\n"
    "27 22 8:1 / /boot/efi rw,relatime shared:3 - vfat /dev/sda1 rw\n"
    "28 22 7:0 / /snap/core22/1122 ro,nodev shared:4 - squashfs /dev/loop0 ro\n"
    "29 26 0:50 / /run/user/1000 rw,nosuid shared:300 - tmpfs tmpfs rw,uid=1000\n"
    "30 29 0:51 / /run/user/1000/gvfs rw,nosuid shared:310 - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "31 22 0:52 / /media rw shared:320 - tmpfs tmpfs rw\n";

// One row of the table: mount lines added to the desktop's own, and the places they must yield. An
// empty list means that nothing may be shown.
struct VolumeCase {
  const char* what;
  const char* line;
  std::vector<Place> expected;
};

class RemovableVolumeCase : public ::testing::TestWithParam<VolumeCase> {};

// The system's mounts stay in the table for every case, so each one also proves that /, /proc,
// /boot/efi, the snap and the gvfs mount are left out. Kind, path, label and order all have to
// match.
TEST_P(RemovableVolumeCase, IsShownOrLeftOut) {
  const std::string table = std::string(kSystem) + GetParam().line;
  EXPECT_EQ(RemovableVolumes(ParseMountInfo(table), MediaFolders("kim")), GetParam().expected);
}

// In these cases the mmcblk device gives a Card, the sd devices give a Drive and the iso9660 disc
// gives a Disc. Only mounts directly below /media/kim or /run/media/kim count, so /media/kim
// itself and /media/kim/A/B are dropped. When device 179:1 is mounted twice, the first line wins
// and CARD1 is not listed. The bind mount differs from a real volume in its root field,
// /home/kim/Pictures instead of /, and in sharing device 8:2 with the system's root.
INSTANTIATE_TEST_SUITE_P(
    MountTable, RemovableVolumeCase,
    ::testing::Values(
        VolumeCase{"nothing plugged in", "", {}},
        VolumeCase{"camera card in the laptop's slot",
                   "40 31 179:1 / /media/kim/EOS_DIGITAL rw,nosuid,nodev shared:400 - vfat "
                   "/dev/mmcblk0p1 rw,uid=1000\n",
                   {{PlaceKind::Card, "/media/kim/EOS_DIGITAL", "EOS_DIGITAL"}}},
        VolumeCase{"USB stick whose label has a space, on a desktop using /run/media",
                   "41 26 8:17 / /run/media/kim/MY\\040STICK rw,nosuid shared:401 - exfat "
                   "/dev/sdb1 rw\n",
                   {{PlaceKind::Drive, "/run/media/kim/MY STICK", "MY STICK"}}},
        VolumeCase{"a disc",
                   "42 31 11:0 / /media/kim/PHOTOS_2019 ro shared:402 - iso9660 /dev/sr0 ro\n",
                   {{PlaceKind::Disc, "/media/kim/PHOTOS_2019", "PHOTOS_2019"}}},
        VolumeCase{"bind mount of a home folder into the media folder",
                   "43 31 8:2 /home/kim/Pictures /media/kim/pics rw shared:1 - ext4 /dev/sda2 rw\n",
                   {}},
        VolumeCase{"the same card mounted a second time",
                   "44 31 179:1 / /media/kim/CARD rw shared:403 - vfat /dev/mmcblk0p1 rw\n"
                   "45 31 179:1 / /media/kim/CARD1 rw shared:403 - vfat /dev/mmcblk0p1 rw\n",
                   {{PlaceKind::Card, "/media/kim/CARD", "CARD"}}},
        VolumeCase{"another user's stick, and mounts below or beside a volume",
                   "46 31 8:33 / /media/lee/STICK rw shared:404 - vfat /dev/sdc1 rw\n"
                   "47 31 8:17 / /media/kim rw shared:405 - vfat /dev/sdb1 rw\n"
                   "48 31 8:18 / /media/kim/A/B rw shared:406 - vfat /dev/sdb2 rw\n"
                   "49 22 8:19 / /mnt/backup rw shared:407 - ext4 /dev/sdb3 rw\n",
                   {}},
        VolumeCase{"a line cut short is skipped, the next one read",
                   "50 31 8:17 / /media/kim/X rw\n"
                   "51 31 8:49 / /media/kim/NIKON rw shared:408 - vfat /dev/sdd1 rw\n",
                   {{PlaceKind::Drive, "/media/kim/NIKON", "NIKON"}}}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so the index is
      // used in place of the description with its blanks and apostrophes.
      return "case" + std::to_string(info.index);
    });

// The number of optional fields before the lone hyphen varies, three here and none in the next
// test, so the type and source have to be found from the hyphen and not by counting columns. The
// text also ends without a newline, and its line must still be read.
TEST(MountTable, OptionalFieldsAndEscapesAreRead) {
  const std::vector<MountEntry> m = ParseMountInfo(
      "60 31 8:17 / /media/kim/a\\134b\\011c rw master:1 shared:2 propagate_from:3 - vfat "
      "/dev/sd\\040b1 rw");
  // Stops the test here if nothing was parsed, as the lines below index the first entry.
  ASSERT_EQ(m.size(), 1u);
  // The table writes special characters as a backslash and three octal digits: \134 is a backslash
  // and \011 a tab.
  EXPECT_EQ(m[0].mountPoint, "/media/kim/a\\b\tc");
  EXPECT_EQ(m[0].fsType, "vfat");
  EXPECT_EQ(m[0].source, "/dev/sd b1");
  EXPECT_EQ(m[0].device, "8:17");
}

TEST(MountTable, IsReadFromAFileGivenInPlaceOfTheKernels) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("mountinfo_" + std::to_string(::getpid()));
  std::ofstream(file) << kSystem << "40 31 179:1 / /media/kim/CARD rw - vfat /dev/mmcblk0p1 rw\n";
  EXPECT_EQ(
      RemovableVolumes(ParseMountInfo(ReadMountTable(file.string())), MediaFolders("kim")).size(),
      1u);
  fs::remove(file);
  // A table that cannot be read gives an empty text and not an error.
  EXPECT_EQ(ReadMountTable(file.string()), "");
}

// The label is the host part with underscores turned into blanks and percent codes decoded, so
// %5Busb%3A001%2C004%5D reads [usb:001,004]. The path keeps the name undecoded, since that is what
// the folder is called on disk.
TEST(Places, PhonesAndCamerasThroughGvfsAreShownSharesAreNot) {
  const std::vector<Place> got = GvfsDevices(
      "/run/user/1000/gvfs",
      {"smb-share:server=nas,share=photos", "mtp:host=SAMSUNG_SAMSUNG_Android_R58M12345",
       "gphoto2:host=Canon_Inc._Canon_Digital_Camera", "sftp:host=example.org",
       "mtp:host=%5Busb%3A001%2C004%5D"});
  // The order is not that of the input: gphoto2 comes before mtp, and the host starting with %
  // before the one starting with S.
  const std::vector<Place> expected{
      {PlaceKind::Camera, "/run/user/1000/gvfs/gphoto2:host=Canon_Inc._Canon_Digital_Camera",
       "Canon Inc. Canon Digital Camera"},
      {PlaceKind::Phone, "/run/user/1000/gvfs/mtp:host=%5Busb%3A001%2C004%5D", "[usb:001,004]"},
      {PlaceKind::Phone, "/run/user/1000/gvfs/mtp:host=SAMSUNG_SAMSUNG_Android_R58M12345",
       "SAMSUNG SAMSUNG Android R58M12345"}};
  EXPECT_EQ(got, expected);
  // Without a gvfs folder there is no path to build, so even a phone's name yields nothing.
  EXPECT_TRUE(GvfsDevices("", {"mtp:host=X"}).empty());
}

TEST(Places, RootsComeHomeFoldersVolumesPhonesThenTheRoot) {
  PlaceSources s;
  s.home = "/home/kim";
  s.pictures = "/home/kim/사진";
  // An empty path leaves the place out of the list, so no Desktop entry is expected below.
  s.desktop = "";  // no desktop folder
  s.mediaFolders = MediaFolders("kim");
  s.gvfsFolder = "/run/user/1000/gvfs";
  const std::string table =
      std::string(kSystem) + "40 31 179:1 / /media/kim/CARD rw - vfat /dev/mmcblk0p1 rw\n";
  const std::vector<Place> got = PlaceList(s, ParseMountInfo(table), {"mtp:host=Pixel_7"});
  const std::vector<Place> expected{
      {PlaceKind::Home, "/home/kim", "홈 폴더"},
      {PlaceKind::Pictures, "/home/kim/사진", "사진"},
      {PlaceKind::Card, "/media/kim/CARD", "CARD"},
      {PlaceKind::Phone, "/run/user/1000/gvfs/mtp:host=Pixel_7", "Pixel 7"},
      {PlaceKind::Root, "/", "/"}};
  EXPECT_EQ(got, expected);

  // Without XDG folders of its own the pictures folder may be home itself: listed once.
  s.pictures = "/home/kim/";
  s.desktop = "/home/kim/Desktop";
  const std::vector<Place> plain = PlaceList(s, {}, {});
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[1].kind, PlaceKind::Desktop);
  EXPECT_EQ(plain[1].label, "Desktop");
}

TEST(Places, ComparingTwoReadsTellsTheVolumesThatCameAndWent) {
  const Place home{PlaceKind::Home, "/home/kim", "홈 폴더"};
  const Place card{PlaceKind::Card, "/media/kim/CARD", "CARD"};
  const Place phone{PlaceKind::Phone, "/run/user/1000/gvfs/mtp:host=P", "P"};
  const Place root{PlaceKind::Root, "/", "/"};
  // Home is absent from the second list on purpose: it must not be reported as removed, because
  // only volumes and devices count as coming and going.
  const VolumeChanges c = CompareVolumes({home, card, root}, {phone, root});
  EXPECT_EQ(c.added, std::vector<Place>{phone});
  EXPECT_EQ(c.removed, std::vector<Place>{card});
  EXPECT_TRUE(CompareVolumes({home, card}, {home, card}).added.empty());
}

TEST(Places, WithinIsByWholeNames) {
  EXPECT_TRUE(IsWithin("/media/kim/CARD/DCIM/a.jpg", "/media/kim/CARD"));
  EXPECT_TRUE(IsWithin("/media/kim/CARD", "/media/kim/CARD"));
  // CARD2 begins with the text CARD, so a plain prefix comparison would wrongly take this photo as
  // lying on the card.
  EXPECT_FALSE(IsWithin("/media/kim/CARD2/a.jpg", "/media/kim/CARD"));
  // The root already ends in a slash; adding another before comparing would match nothing.
  EXPECT_TRUE(IsWithin("/a.jpg", "/"));
}

TEST(Places, ACardsCameraFolderAndItsNewestPhotosAreFound) {
  const fs::path top = fs::temp_directory_path() / ("volumes_" + std::to_string(::getpid()));
  struct Case {
    std::vector<std::string> folders;  // made below the volume
    std::string dcim, photos;          // expected, below the volume; "-" for none
  };
  // The folders hold no photos, so the choice rests on the folders themselves. 101CANON wins over
  // 100CANON, and also over MISC, which would come last by name. Camera is preferred to
  // Screenshots, and a DCIM without subfolders is its own photo folder.
  const std::vector<Case> cases{
      {{"DCIM/100CANON", "DCIM/101CANON", "DCIM/MISC"}, "DCIM", "DCIM/101CANON"},
      {{"dcim/100_FUJI"}, "dcim", "dcim/100_FUJI"},  // a card mounted with lower-case names
      {{"Internal storage/DCIM/Camera", "Internal storage/DCIM/Screenshots"},
       "Internal storage/DCIM",
       "Internal storage/DCIM/Camera"},  // a phone's storage
      {{"DCIM"}, "DCIM", "DCIM"},
      {{"Documents", "Music"}, "-", "-"}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const fs::path volume = top / std::to_string(k);
    for (const std::string& f : cases[k].folders) fs::create_directories(volume / f);
    const std::string dcim = DcimFolder(volume.string());
    SCOPED_TRACE(k);
    // A volume without a camera folder gives an empty path, and there is then no photo folder to
    // look for.
    if (cases[k].dcim == "-") {
      EXPECT_EQ(dcim, "");
      continue;
    }
    // The path has to carry the spelling found on the volume, dcim or DCIM, because Linux file
    // names are normally case-sensitive.
    EXPECT_EQ(dcim, (volume / cases[k].dcim).string());
    EXPECT_EQ(CameraPhotoFolder(dcim), (volume / cases[k].photos).string());
  }
  fs::remove_all(top);
}

TEST(VolumePhotos, PhotosOfATakenOutCardAreMarkedNotDroppedAndComeBack) {
  const fs::path card = fs::temp_directory_path() / ("card_" + std::to_string(::getpid()));
  fs::create_directories(card / "DCIM");
  const std::string on = (card / "DCIM" / "a.jpg").string();
  std::ofstream(on) << "x";
  PhotoLists lists;
  // Adopt takes over the record; SelectBox and Cart hold plain pointers to it, so the records must
  // outlive their entries in those lists.
  auto add = [&](const std::string& path) {
    auto r = std::make_unique<PhotoItem>();
    r->FullPath = path;
    PhotoItem* p = lists.Adopt(std::move(r));
    lists.SelectBox.push_back(p);
    return p;
  };
  PhotoItem* a = add(on);
  PhotoItem* b = add((card / "DCIM" / "b.jpg").string());  // deleted on another computer
  // The path begins with the card's own path followed by a 2, so it lies beside the card and must
  // not be marked with it.
  PhotoItem* elsewhere = add(card.string() + "2/c.jpg");
  lists.Cart.push_back(a);

  // The file of a is still on disk, so marking goes by path and not by whether the file can be
  // found. Although a is in both SelectBox and Cart, it is counted once, which gives 2 for a and
  // b.
  EXPECT_EQ(MarkVolumeGone(lists, card.string()), 2);
  EXPECT_TRUE(a->Missing && b->Missing);
  EXPECT_FALSE(elsewhere->Missing);
  EXPECT_EQ(lists.SelectBox.size(), 3u);
  EXPECT_EQ(lists.Cart.size(), 1u);

  // Coming back does depend on the file: a.jpg exists and is cleared, b.jpg was never written and
  // stays marked, so the count is 1.
  EXPECT_EQ(MarkVolumeBack(lists, card.string()), 1);
  EXPECT_FALSE(a->Missing);
  EXPECT_TRUE(b->Missing);  // its file did not come back with the card
  fs::remove_all(card);
}

}  // namespace
}  // namespace brimvale
