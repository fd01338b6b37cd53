#include "client/library/thumbnail_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "client/imaging/png_file.h"
#include "client/library/crop_preview_source.h"
#include "client/library/file_uri.h"
#include "client/library/md5.h"
#include "client/library/thumbnail.h"
#include "client/library/thumbnail_loader.h"
#include "library/thumbnail_cache_fixture.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using namespace brimvale::testing;

TEST(ThumbnailCacheNames, UrisAndDigestsOfAwkwardNames) {
  struct Case {
    std::string path, uri;
  } cases[] = {
      {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
      {"/p/two words.jpg", "file:///p/two%20words.jpg"},
      {"/p/#1 100%.jpg", "file:///p/%231%20100%25.jpg"},
      {"/사진/가족.jpg", "file:///%EC%82%AC%EC%A7%84/%EA%B0%80%EC%A1%B1.jpg"},
      {"/p/bad\xff\xfe.jpg", "file:///p/bad%FF%FE.jpg"},  // not UTF-8: the bytes themselves
      {"/p/a;b?c.jpg", "file:///p/a%3Bb%3Fc.jpg"},
      {"/p/!$&'()*+,=:@-_.~.jpg", "file:///p/!$&'()*+,=:@-_.~.jpg"},
      {"/p/./x/../y//z.jpg", "file:///p/y/z.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileUriOf(c.path), c.uri) << c.path;
  // The example of the cache's own documentation, and the empty string.
  EXPECT_EQ(Md5Hex("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697");
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex(std::string(100, 'a')), "36a92cc94a9e0fa21f625f8bfb007adf");
}

// The desktop's own library names the same entry and calls it valid.
TEST_F(CacheOn, TheDesktopFindsTheEntriesValid) {
  if (std::system("command -v gio >/dev/null 2>&1") != 0) GTEST_SKIP() << "gio is not installed";
  for (const std::string name :
       {"two words #1.jpg", "가족 사진.jpg", "semi;colon.jpg", "bad\xff.jpg"}) {
    const fs::path photo = photos_ / name;
    WriteTestJpeg(photo, 300, 200);
    AgeFile(photo);
    PhotoItem r;
    ASSERT_TRUE(maker_.Make(photo.string(), r, {}));
    const std::string out = (photos_ / "gio.txt").string();
    const std::string command = "env '" + CacheEnvironment()[0] + "' gio info -a thumbnail:: '" +
                                photo.string() + "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
    std::ifstream in(out);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ThumbnailCache::Key key;
    ASSERT_TRUE(maker_.Cache().KeyFor(photo.string(), key));
    EXPECT_NE(text.find("thumbnail::path: " + maker_.Cache().EntryPath(key, CacheSize::kLarge)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("thumbnail::is-valid: TRUE"), std::string::npos) << text;
  }
}

// Writes an entry as another program would: its own picture, the keys it chose to write.
void WriteForeignEntry(const fs::path& file, const Image& rgb, const PngText& text) {
  fs::create_directories(file.parent_path());
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(WritePng(f, rgb, text));
  std::fclose(f);
}

struct CachedPhoto {
  fs::path photo;
  ThumbnailCache cache;
  ThumbnailCache::Key key;
  std::string normal;
};

CachedPhoto MakePhoto(const ThumbnailCache& cache, const fs::path& photo, int w = 640,
                      int h = 480) {
  WriteTestJpeg(photo, w, h);
  AgeFile(photo);
  CachedPhoto c{photo, cache, {}, {}};
  if (!c.cache.KeyFor(photo.string(), c.key)) throw std::runtime_error("fixture: no key");
  c.normal = c.cache.EntryPath(c.key, CacheSize::kNormal);
  return c;
}

TEST_F(CacheOn, AnEntryOfAnotherProgramIsWhatTheThumbnailShows) {
  CachedPhoto c = MakePhoto(maker_.Cache(), photos_ / "p.jpg");
  WriteForeignEntry(c.normal, SolidImage(128, 96, 20, 40, 220),
                    {{"Thumb::URI", c.key.uri}, {"Thumb::MTime", std::to_string(c.key.mtime)}});
  PhotoItem r;
  ThumbnailSource source{};
  ASSERT_TRUE(maker_.Make(c.photo.string(), r, {}, &source));
  EXPECT_EQ(source, ThumbnailSource::kCache);
  const Image thumb = ThumbOf(r.ThumbStream);
  EXPECT_EQ(thumb.width, 100);
  EXPECT_EQ(thumb.height, 75);
  EXPECT_TRUE(CentreIs(thumb, 20, 40, 220));
  // Measured from the photo's own header, not from the entry.
  EXPECT_EQ(r.ResolutionText, "640x480");
}

// Entries that do not describe the file as it is now are ignored, and replaced by a valid one.
TEST_F(CacheOn, StaleWrongAndBrokenEntriesAreReplaced) {
  struct Case {
    const char* what;
    std::int64_t mtimeDelta, sizeDelta;
    const char* uri;
    bool truncate;
  } cases[] = {
      {"other mtime", -5, 0, nullptr, false},
      {"other size", 0, 1, nullptr, false},
      {"wrong uri", 0, 0, "file:///elsewhere/p.jpg", false},
      {"truncated png", 0, 0, nullptr, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CachedPhoto c = MakePhoto(maker_.Cache(), photos_ / (std::string(k.what) + ".jpg"));
    WriteForeignEntry(c.normal, SolidImage(128, 96, 20, 40, 220),
                      {{"Thumb::URI", k.uri ? k.uri : c.key.uri},
                       {"Thumb::MTime", std::to_string(c.key.mtime + k.mtimeDelta)},
                       {"Thumb::Size", std::to_string(c.key.size + k.sizeDelta)}});
    if (k.truncate) fs::resize_file(c.normal, fs::file_size(c.normal) / 2);
    PhotoItem r;
    ThumbnailSource source{};
    ASSERT_TRUE(maker_.Make(c.photo.string(), r, {}, &source));
    EXPECT_EQ(source, ThumbnailSource::kDecode);
    EXPECT_FALSE(CentreIs(ThumbOf(r.ThumbStream), 20, 40, 220));
    Image entry;
    PngText text;
    ASSERT_TRUE(c.cache.Read(c.key, CacheSize::kNormal, entry, &text));
    EXPECT_EQ(entry.width, 128);
    EXPECT_EQ(entry.height, 96);
    EXPECT_EQ(text["Thumb::Image::Width"], "640");
    EXPECT_EQ(text["Software"], "Brimvale");
  }
}

TEST_F(CacheOn, EntriesAreWrittenPrivatelyAndLargeOnlyWhenThePhotoFillsIt) {
  CachedPhoto big = MakePhoto(maker_.Cache(), photos_ / "big.jpg", 640, 480);
  CachedPhoto small = MakePhoto(maker_.Cache(), photos_ / "small.jpg", 200, 150);
  PhotoItem r;
  ASSERT_TRUE(maker_.Make(big.photo.string(), r, {}));
  ASSERT_TRUE(maker_.Make(small.photo.string(), r, {}));
  auto mode = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode(Thumbnails()), 0700u);
  EXPECT_EQ(mode(Thumbnails() / "normal"), 0700u);
  EXPECT_EQ(mode(big.normal), 0600u);
  EXPECT_EQ(mode(big.cache.EntryPath(big.key, CacheSize::kLarge)), 0600u);
  EXPECT_TRUE(fs::exists(small.normal));
  EXPECT_FALSE(fs::exists(small.cache.EntryPath(small.key, CacheSize::kLarge)));
  // Only the entries themselves: no temporary file is left beside them.
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(Thumbnails()))
    if (e.is_regular_file()) {
      ++files;
      EXPECT_EQ(e.path().extension(), ".png") << e.path();
    }
  EXPECT_EQ(files, 3);

  // The second time the entry is used.
  ThumbnailSource source{};
  ASSERT_TRUE(maker_.Make(big.photo.string(), r, {}, &source));
  EXPECT_EQ(source, ThumbnailSource::kCache);
}

// On a scaled screen the loader makes thumbnails with the ratio's pixels per box pixel: the
// first time by decoding (and writing both entries), then from the entry that fills them,
// the large one above the normal entry's 128 pixels. ScalePercent stays against the box, and
// the service is sent the box's size.
TEST_F(CacheOn, AScaledScreenGetsThumbnailsOfItsPixelsServedByTheLargeEntry) {
  struct Case {
    double ratio;
    int width, height;
    CacheSize served;
  } cases[] = {{1.0, 100, 75, CacheSize::kNormal},
               {1.5, 150, 113, CacheSize::kLarge},
               {2.0, 200, 150, CacheSize::kLarge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    const auto maker =
        std::make_shared<const ThumbnailMaker>(maker_.Cache(), OtherImageDecoder{}, c.ratio);
    const CachedPhoto p =
        MakePhoto(maker->Cache(), photos_ / ("p" + std::to_string(c.width) + ".jpg"));
    auto load = [&](ThumbnailSource expected) {
      PhotoItem r;
      r.FullPath = p.photo.string();
      TLocalFunc loader(
          ExplorerMode, {}, [](int, std::int32_t, PhotoItem*) {}, maker);
      loader.RequestThumbnail(&r);
      loader.Start();
      loader.WaitIdle();
      EXPECT_EQ(loader.SourceCounts()[static_cast<std::size_t>(expected)], 1u);
      EXPECT_DOUBLE_EQ(r.ScalePercent, 100.0 * 100 / 640);
      return ThumbOf(r.ThumbStream);
    };
    const Image first = load(ThumbnailSource::kDecode);
    EXPECT_EQ(first.width, c.width);
    EXPECT_EQ(first.height, c.height);
    // A picture only the served entry holds shows which entry that is.
    WriteForeignEntry(p.cache.EntryPath(p.key, c.served), SolidImage(256, 192, 20, 40, 220),
                      {{"Thumb::URI", p.key.uri}, {"Thumb::MTime", std::to_string(p.key.mtime)}});
    Image again = load(ThumbnailSource::kCache);
    EXPECT_EQ(again.width, c.width);
    EXPECT_EQ(again.height, c.height);
    EXPECT_TRUE(CentreIs(again, 20, 40, 220));
    ASSERT_TRUE(ShrinkIntoThumbBox(again));
    EXPECT_EQ(again.width, 100);
    EXPECT_EQ(again.height, 75);
  }
}

TEST_F(CacheOn, NothingIsWrittenWhenItMustNotBe) {
  PhotoItem r;
  // A photo inside the cache folder itself.
  fs::create_directories(Thumbnails() / "normal");
  const fs::path inside = Thumbnails() / "normal" / "x.jpg";
  WriteTestJpeg(inside, 300, 200);
  AgeFile(inside);
  ASSERT_TRUE(maker_.Make(inside.string(), r, {}));
  EXPECT_EQ(std::distance(fs::directory_iterator(Thumbnails() / "normal"), {}), 1);
  // The same photo reached through a link to the cache folder.
  fs::create_directory_symlink(Thumbnails(), photos_ / "cache-link");
  ASSERT_TRUE(maker_.Make((photos_ / "cache-link" / "normal" / "x.jpg").string(), r, {}));
  EXPECT_EQ(std::distance(fs::directory_iterator(Thumbnails() / "normal"), {}), 1);

  // A photo whose modification second is not over yet: a change later in that second would
  // leave the entry looking valid.
  const fs::path fresh = photos_ / "fresh.jpg";
  WriteTestJpeg(fresh, 300, 200);
  fs::last_write_time(fresh, fs::file_time_type::clock::now() + std::chrono::hours(1));
  ASSERT_TRUE(maker_.Make(fresh.string(), r, {}));
  EXPECT_EQ(std::distance(fs::directory_iterator(Thumbnails() / "normal"), {}), 1);

  // A maker with the cache off.
  CachedPhoto off = MakePhoto(maker_.Cache(), photos_ / "off.jpg");
  ASSERT_TRUE(ThumbnailMaker().Make(off.photo.string(), r, {}));
  EXPECT_FALSE(fs::exists(off.normal));
}

TEST_F(CacheOn, ACacheThatCannotBeWrittenStillGivesTheThumbnail) {
  // The cache folder's place is taken by a plain file.
  WriteFileBytes(photos_ / "plain", {'x'});
  const ThumbnailMaker maker(ThumbnailCache::InCacheHome((photos_ / "plain").string()));
  CachedPhoto c = MakePhoto(maker_.Cache(), photos_ / "p.jpg");
  PhotoItem r;
  ThumbnailSource source{};
  ASSERT_TRUE(maker.Make(c.photo.string(), r, {}, &source));
  EXPECT_EQ(source, ThumbnailSource::kDecode);
  EXPECT_EQ(r.ResolutionText, "640x480");
}

// A file that cannot be decoded is recorded, and not tried again until it changes.
TEST_F(CacheOn, AFailureIsRecordedUntilTheFileChanges) {
  const fs::path broken = photos_ / "broken.jpg";
  WriteFileBytes(broken, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'});
  AgeFile(broken);
  int tries = 0;
  OtherImageDecoder decoder = [&](const std::string&, Image&) {
    ++tries;
    return false;
  };
  const ThumbnailMaker maker(maker_.Cache(), decoder);
  PhotoItem r;
  EXPECT_FALSE(maker.Make(broken.string(), r, {}));
  EXPECT_FALSE(maker.Make(broken.string(), r, {}));
  EXPECT_EQ(tries, 1);
  ThumbnailCache::Key key;
  const ThumbnailCache cache = maker_.Cache();
  ASSERT_TRUE(cache.KeyFor(broken.string(), key));
  EXPECT_EQ(cache.FailurePath(key),
            (Thumbnails() / ThumbnailFailureFolder() / (key.md5 + ".png")).string());
  EXPECT_TRUE(cache.HasFailure(key));

  WriteTestJpeg(broken, 300, 200);
  AgeFile(broken, std::chrono::hours(1));
  ThumbnailSource source{};
  EXPECT_TRUE(maker.Make(broken.string(), r, {}, &source));
  EXPECT_EQ(source, ThumbnailSource::kDecode);
}

// The crop preview's picture is kept in x-large and read from there the next time.
TEST_F(CacheOn, TheCropPreviewIsKeptInXLarge) {
  const fs::path photo = photos_ / "turned.jpg";
  WriteMarkedJpeg(photo, 1200, 800, 6);
  AgeFile(photo);
  CropPreviewSource first, second;
  ASSERT_EQ(LoadCropPreview(maker_, photo.string(), first), CropPreviewStatus::kOk);
  EXPECT_FALSE(first.fromCache);
  ThumbnailCache::Key key;
  const ThumbnailCache cache = maker_.Cache();
  ASSERT_TRUE(cache.KeyFor(photo.string(), key));
  Image entry;
  ASSERT_TRUE(cache.Read(key, CacheSize::kXLarge, entry));
  EXPECT_EQ(entry.width, 512);
  EXPECT_EQ(entry.height, 341);

  ASSERT_EQ(LoadCropPreview(maker_, photo.string(), second), CropPreviewStatus::kOk);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.photoWidth, 1200);
  EXPECT_EQ(second.photoHeight, 800);
  EXPECT_EQ(second.picture.width, 400);
  EXPECT_EQ(second.picture.height, 267);
  EXPECT_TRUE(ShowsMarkUpright(second.picture));
}

}  // namespace
}  // namespace brimvale
