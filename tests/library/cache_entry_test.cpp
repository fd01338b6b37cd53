// The desktop's thumbnail cache is another program's folder: what an entry may hold, what it
// may be, and what of it is believed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "client/imaging/bmp_image.h"
#include "client/imaging/png_file.h"
#include "client/library/thumbnail.h"
#include "client/library/thumbnail_cache.h"
#include "library/thumbnail_cache_fixture.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using namespace brimvale::testing;
using Bytes = std::vector<unsigned char>;

Bytes PngBytes(const Image& rgb, const PngText& text) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&data, &size);
  if (!f) throw std::runtime_error("fixture: open_memstream");
  const bool ok = WritePng(f, rgb, text);
  std::fclose(f);
  Bytes out(data, data + size);
  std::free(data);
  if (!ok) throw std::runtime_error("fixture: WritePng");
  return out;
}

Bytes Chunk(const std::string& type, const Bytes& body) {
  Bytes out;
  const std::uint32_t n = static_cast<std::uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(n >> shift));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  const uLong crc = crc32(crc32(0, nullptr, 0), out.data() + 4, static_cast<uInt>(4 + body.size()));
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(crc >> shift));
  return out;
}

Bytes Deflated(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), 9) != Z_OK)
    throw std::runtime_error("fixture: compress2");
  out.resize(size);
  return out;
}

Bytes KeyAnd(const std::string& key, const Bytes& rest) {
  Bytes body(key.begin(), key.end());
  body.push_back(0);
  body.insert(body.end(), rest.begin(), rest.end());
  return body;
}
Bytes ZText(const std::string& key, const Bytes& deflated) {
  Bytes rest{0};  // deflate
  rest.insert(rest.end(), deflated.begin(), deflated.end());
  return Chunk("zTXt", KeyAnd(key, rest));
}
Bytes IText(const std::string& key, const std::string& text, bool compress) {
  Bytes rest{static_cast<unsigned char>(compress), 0, 'k', 'o', 0, 0};
  const Bytes body = compress ? Deflated(text) : Bytes(text.begin(), text.end());
  rest.insert(rest.end(), body.begin(), body.end());
  return Chunk("iTXt", KeyAnd(key, rest));
}
Bytes PlainText(const std::string& key, const std::string& text) {
  return Chunk("tEXt", KeyAnd(key, Bytes(text.begin(), text.end())));
}

// A picture with the given chunks after its header (IHDR ends at byte 33).
Bytes PngWithChunks(const Image& rgb, const std::vector<Bytes>& chunks) {
  Bytes png = PngBytes(rgb, {});
  Bytes extra;
  for (const Bytes& c : chunks) extra.insert(extra.end(), c.begin(), c.end());
  png.insert(png.begin() + 33, extra.begin(), extra.end());
  return png;
}

// A hundred compressed text chunks, each a megabyte of nothing once inflated, before the keys
// of the standard: only those are read, each once, each of a sensible length.
TEST(CacheEntryText, OnlyTheStandardsKeysAreRead) {
  const Bytes megabyte = Deflated(std::string(1 << 20, 'x'));
  std::vector<Bytes> chunks;
  for (int i = 0; i < 100; ++i) chunks.push_back(ZText("Comment" + std::to_string(i), megabyte));
  chunks.push_back(ZText("Thumb::URI", Deflated("file:///photos/a.jpg")));
  chunks.push_back(IText("Thumb::MTime", "1700000000", true));
  chunks.push_back(IText("Thumb::Size", "12345", false));
  chunks.push_back(PlainText("Software", "Elsewhere"));
  chunks.push_back(PlainText("Thumb::MTime", "1"));      // a second one: the first holds
  chunks.push_back(ZText("Thumb::Mimetype", megabyte));  // too long to be a value
  chunks.push_back(Chunk("zTXt", KeyAnd("Description", {1, 2, 3})));  // unknown method
  const Bytes png = PngWithChunks(SolidImage(32, 24, 10, 200, 30), chunks);
  ASSERT_LT(png.size(), 200000u);

  Image rgb;
  PngText text;
  ASSERT_TRUE(ReadPng(png.data(), png.size(), rgb, text, 256));
  EXPECT_EQ(rgb.width, 32);
  EXPECT_EQ(rgb.height, 24);
  // Keys and the first bytes of each value: a failure here must not print megabytes.
  std::map<std::string, std::string> got;
  for (const auto& [key, value] : text) got[key] = value.substr(0, 40);
  const std::map<std::string, std::string> want = {{"Thumb::URI", "file:///photos/a.jpg"},
                                                   {"Thumb::MTime", "1700000000"},
                                                   {"Thumb::Size", "12345"},
                                                   {"Software", "Elsewhere"}};
  EXPECT_EQ(got, want);
}

// What we write we read back, and the header gives the size without decoding.
TEST(CacheEntryText, OurOwnEntriesReadBack) {
  const PngText keys = {{"Thumb::URI", "file:///p/%EA%B0%80.jpg"}, {"Thumb::MTime", "5"}};
  const Bytes png = PngBytes(SolidImage(7, 5, 1, 2, 3), keys);
  Image rgb;
  PngText text;
  ASSERT_TRUE(ReadPng(png.data(), png.size(), rgb, text));
  EXPECT_EQ(text, keys);
  int w = 0, h = 0;
  ASSERT_TRUE(ProbePngSize(png.data(), png.size(), w, h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  EXPECT_FALSE(ProbePngSize(png.data(), 20, w, h));
}

// A file the decoders do not know, of 300 x 200 pixels.
bool Decode300x200(const std::string&, Image& rgb) {
  rgb = SolidImage(300, 200, 200, 30, 30);
  return true;
}

// Whatever an entry claims, the record's size and grades are the photo's own.
TEST_F(CacheOn, ThePhotoIsMeasuredNotTheEntry) {
  const Image photo = SolidImage(300, 200, 200, 30, 30);
  struct Case {
    const char* name;
    Bytes bytes;
    ThumbnailSource source;
  } cases[] = {
      {"photo.png", PngBytes(photo, {}), ThumbnailSource::kCache},
      {"photo.bmp", EncodeBmp(photo), ThumbnailSource::kCache},
      {"photo.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, ThumbnailSource::kDecode},
  };
  const ThumbnailMaker maker(maker_.Cache(), Decode300x200);
  SizeTable sizes(1);
  sizes[0].MinWidth = 1000;
  sizes[0].MinHeight = 800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = photos_ / c.name;
    WriteFileBytes(file, c.bytes);
    AgeFile(file);
    const ThumbnailCache cache = maker_.Cache();
    ThumbnailCache::Key key;
    ASSERT_TRUE(cache.KeyFor(file.string(), key));
    const fs::path entry = cache.EntryPath(key, CacheSize::kNormal);
    fs::create_directories(entry.parent_path());
    WriteFileBytes(entry, PngBytes(SolidImage(128, 85, 20, 40, 220),
                                   {{"Thumb::URI", key.uri},
                                    {"Thumb::MTime", std::to_string(key.mtime)},
                                    {"Thumb::Image::Width", "6000"},
                                    {"Thumb::Image::Height", "4000"}}));
    PhotoItem r;
    ThumbnailSource source{};
    ASSERT_TRUE(maker.Make(file.string(), r, sizes, &source));
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(r.ResolutionText, "300x200");
    EXPECT_EQ(r.Width, 300);
    EXPECT_EQ(r.Height, 200);
    EXPECT_EQ(r.Quality[0], 0);
    EXPECT_DOUBLE_EQ(r.ScalePercent, 100.0 / 300 * 100);
  }
}

// Something else than a regular file at an entry's name is never opened as one: a pipe would
// wait for a writer that never comes, a link leads elsewhere.
TEST_F(CacheOn, OnlyRegularFilesAreEntries) {
  const fs::path photo = photos_ / "p.jpg";
  WriteTestJpeg(photo, 640, 480);
  AgeFile(photo);
  const ThumbnailCache cache = maker_.Cache();
  ThumbnailCache::Key key;
  ASSERT_TRUE(cache.KeyFor(photo.string(), key));
  const fs::path entry = cache.EntryPath(key, CacheSize::kNormal);
  const fs::path large = cache.EntryPath(key, CacheSize::kLarge);
  fs::create_directories(entry.parent_path());
  fs::create_directories(large.parent_path());
  // A valid entry elsewhere, for the link to lead to.
  const fs::path elsewhere = photos_ / "elsewhere.png";
  WriteFileBytes(elsewhere,
                 PngBytes(SolidImage(128, 96, 20, 40, 220),
                          {{"Thumb::URI", key.uri}, {"Thumb::MTime", std::to_string(key.mtime)}}));
  struct Case {
    const char* what;
    void (*plant)(const fs::path& at, const fs::path& target);
  } cases[] = {
      {"a pipe",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"a link",
       [](const fs::path& at, const fs::path& target) { fs::create_symlink(target, at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(entry);
    fs::remove(large);
    c.plant(entry, elsewhere);
    c.plant(large, elsewhere);
    auto made = std::async(std::launch::async, [&] {
      PhotoItem r;
      ThumbnailSource source{};
      const bool ok = maker_.Make(photo.string(), r, {}, &source);
      return ok ? source : ThumbnailSource::kNone;
    });
    if (made.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the loader waits on the entry";
      // Let a reader stuck on a pipe go.
      do {
        for (const fs::path& p : {entry, large}) {
          const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) ::close(fd);
        }
      } while (made.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
    }
    EXPECT_EQ(made.get(), ThumbnailSource::kDecode);
  }
}

}  // namespace
}  // namespace brimvale
