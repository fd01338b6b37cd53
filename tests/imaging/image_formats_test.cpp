/*
 * Chooses a decoder from a file's first bytes, maps file names to formats, and checks the size,
 * pixels and colour profile each decoder gives for small files written to a temporary directory.
 * Opened does the first half of the path: it reads the head and asks the DecoderSet for a decoder.
 * The tests then pass that decoder, with the same source, to Probe, ReadColourProfile or
 * DecodeImage. A null decoder is a valid outcome there, so a test must know its file matches
 * before it dereferences the pointer.
 */
#include "client/imaging/image_formats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/imaging/bmp_image.h"
#include "library/image_fixture.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

using namespace testing;
namespace fs = std::filesystem;

struct Opened {
  // Must stay above source: members are constructed in declaration order, and source is given head
  // in the initialiser list.
  std::vector<std::uint8_t> head;
  ImageSource source;
  ImageDecoder* decoder = nullptr;
  explicit Opened(const fs::path& file, DecoderSet& set) : source(file.string(), head) {
    // The decoder stays null both when the head cannot be read and when no format takes the bytes.
    // A test that needs to tell these apart asks source again.
    if (source.ReadHead(kFormatTestBytes) == DecodeStatus::kOk)
      decoder = set.For(source.Head(), source.HeadSize());
  }
};

TEST(ImageFormats, TheFirstBytesChooseTheDecoder) {
  TempDir dir;
  WriteTestJpeg(dir / "a.jpg", 40, 30);
  const Image bgra = SolidImage(5, 4, 10, 20, 30);
  const std::vector<std::uint8_t> bmp = EncodeBmp(bgra);
  WriteFileBytes(dir / "b.jpg", {bmp.begin(), bmp.end()});
  // A GIF signature under a .jpg name: the name alone would pick the JPEG decoder, the bytes pick
  // none.
  WriteFileBytes(dir / "c.jpg", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::vector<std::uint8_t> a = ReadFileBytes(dir / "a.jpg");
  // Formats are compared by address, so FormatOf has to return the very object LabFormat refers
  // to, not an equal copy.
  EXPECT_EQ(DecoderSet::FormatOf(a.data(), a.size()), &LabFormat());
  EXPECT_STREQ(DecoderSet::FormatOf(bmp.data(), bmp.size())->name, "bmp");

  DecoderSet set;
  Opened gif(dir / "c.jpg", set);
  EXPECT_EQ(gif.decoder, nullptr);
  // With no callback there is no fallback decoder, so the result of Other has to be checked before
  // use.
  EXPECT_EQ(set.Other({}), nullptr);
  // A picture no format takes goes to the window layer's decoder, whole and upright.
  OtherImageDecoder other = [](const std::string&, Image& rgb) {
    // 7 x 3 is the size of no picture written above, so finding it in the output proves the pixels
    // came from this callback.
    rgb = SolidImage(7, 3, 1, 2, 3);
    return true;
  };
  Image out;
  ImageInfo info;
  ASSERT_EQ(DecodeImage(*set.Other(other), gif.source, {}, out, &info), DecodeStatus::kOk);
  EXPECT_EQ(out.width, 7);
  EXPECT_EQ(info.orientation, kOrientationUpright);

  Opened missing(dir / "none.jpg", set);
  EXPECT_EQ(missing.decoder, nullptr);
  // The constructor has already met this failure and kept only the null decoder; reading the head
  // again brings back the reason.
  EXPECT_EQ(missing.source.ReadHead(16), DecodeStatus::kNoFile);
}

TEST(ImageFormats, EachFormatOwnsItsFileNames) {
  // Matching ignores case, needs the dot and looks at the end of the name, so xjpg and g.jpg.bak
  // belong to no format. BMP is decoded by its bytes yet owns no file name.
  struct Case {
    const char* name;
    const char* format;  // null: no format's
  } cases[] = {
      {"a.jpg", "jpeg"},  {"A.JPEG", "jpeg"}, {"x.Jpe", "jpeg"},      {"IMG_1.HEIC", "heif"},
      {"b.heif", "heif"}, {"c.hif", "heif"},  {"d.AVIF", "heif"},     {"e.png", "png"},
      {"f.bmp", nullptr}, {"xjpg", nullptr},  {"g.jpg.bak", nullptr}, {"h.gif", nullptr},
  };
  for (const Case& c : cases) {
    const ImageFormat* f = FormatOfFileName(c.name);
    // EXPECT_STREQ takes two null pointers as equal and a null against a string as a failure, so
    // the null rows need no branch of their own.
    EXPECT_STREQ(f ? f->name : nullptr, c.format) << c.name;
  }
  std::size_t size = 0;
  ASSERT_NE(FormatOfFileName("IMG_1.HEIC", &size), nullptr);
  // The size counts the dot: .HEIC is five characters, which leaves IMG_1 as the stem.
  EXPECT_EQ(size, 5u);
  // The lab's format names a new file with its first extension, and every format has a
  // decoder and a byte test.
  EXPECT_EQ(LabFormat().extensions.front(), ".jpg");
  for (const ImageFormat& f : ImageFormats()) {
    EXPECT_TRUE(f.matches && f.make) << f.name;
    for (std::string_view ext : f.extensions) {
      // An extension list may hold empty entries. Without this skip the bare name n would be
      // expected to belong to a format.
      if (ext.empty()) continue;
      EXPECT_EQ(FormatOfFileName(std::string("n") + std::string(ext)), &f) << ext;
    }
  }
}

TEST(ImageFormats, JpegProbesDecodesReducedAndWhole) {
  TempDir dir;
  WriteMarkedJpeg(dir / "p.jpg", 160, 120, 6);  // stored 120 x 160, shown turned
  DecoderSet set;
  Opened p(dir / "p.jpg", set);
  ASSERT_NE(p.decoder, nullptr);
  ImageInfo info;
  // Probe reports the stored size and hands the turn over separately as the orientation.
  // DecodeImage below leaves the pixels unturned too, so both say 120 x 160.
  ASSERT_EQ(p.decoder->Probe(p.source, info), DecodeStatus::kOk);
  EXPECT_EQ(info.width, 120);
  EXPECT_EQ(info.height, 160);
  EXPECT_EQ(info.orientation, 6);

  Image whole;
  ASSERT_EQ(DecodeImage(*p.decoder, p.source, {}, whole), DecodeStatus::kOk);
  EXPECT_EQ(whole.width, 120);
  EXPECT_EQ(whole.height, 160);
  // The smallest reduction that still covers what is wanted, asked with the photo's info.
  for (auto [want, got] : {std::pair{GridSize{15, 20}, GridSize{15, 20}},
                           std::pair{GridSize{16, 20}, GridSize{30, 40}},
                           std::pair{GridSize{50, 10}, GridSize{60, 80}}}) {
    // The sizes got are an eighth, a quarter and a half of 120 x 160, and both sides must be
    // covered. 16 x 20 is one pixel wider than the eighth, 15 x 20, so it gets 30 x 40; 50 x 10 is
    // wider than the quarter, so its width alone forces 60 x 80.
    Image reduced;
    ImageInfo seen;
    auto wanted = [&](const ImageInfo& i) {
      seen = i;
      return want;
    };
    // Each decode starts from a newly opened source, so no result depends on what the one before
    // had read.
    Opened again(dir / "p.jpg", set);
    ASSERT_EQ(DecodeImage(*again.decoder, again.source, wanted, reduced), DecodeStatus::kOk);
    EXPECT_EQ(seen.orientation, 6);
    EXPECT_EQ(reduced.width, got.width) << want.width;
    EXPECT_EQ(reduced.height, got.height) << want.width;
  }

  // Bytes that only start like a JPEG are not this format: the caller may try another.
  WriteFileBytes(dir / "fake.jpg",
                 {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'x', 'y', 0, 0, 0, 0, 0, 0, 0, 0});
  // The opening bytes are enough for the set to return a decoder, so the failure shows only on
  // decoding: the APP0 segment ends after x and y, and zeros follow where a marker belongs.
  Opened fake(dir / "fake.jpg", set);
  Image none;
  EXPECT_EQ(DecodeImage(*fake.decoder, fake.source, {}, none), DecodeStatus::kNotThisFormat);
}

// Phones put megabytes of depth maps in APP segments before the frame: the size is still found.
TEST(ImageFormats, JpegProbeFindsAFrameBehindLargeMetadata) {
  TempDir dir;
  WriteTestJpeg(dir / "plain.jpg", 64, 48);
  std::vector<unsigned char> plain = ReadFileBytes(dir / "plain.jpg");
  std::vector<unsigned char> big(plain.begin(), plain.begin() + 2);
  for (int i = 0; i < 6; ++i) {  // six full APP11 segments, about 390 KB
    // Marker APP11, then the largest length a segment can state, 65535. The length counts its own
    // two bytes, which is why 65533 bytes of data follow.
    big.insert(big.end(), {0xFF, 0xEB, 0xFF, 0xFF});
    big.insert(big.end(), 0xFFFF - 2, static_cast<unsigned char>('d'));
  }
  big.insert(big.end(), plain.begin() + 2, plain.end());
  WriteFileBytes(dir / "depth.jpg", big);
  DecoderSet set;
  Opened p(dir / "depth.jpg", set);
  ASSERT_NE(p.decoder, nullptr);
  ImageInfo info;
  ASSERT_EQ(p.decoder->Probe(p.source, info), DecodeStatus::kOk);
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(info.height, 48);
}

TEST(ImageFormats, JpegColourProfileIsTheIccItCarries) {
  TempDir dir;
  WriteTestJpeg(dir / "plain.jpg", 32, 24);
  std::vector<unsigned char> bytes = ReadFileBytes(dir / "plain.jpg");
  const std::string icc = "a fake ICC profile of some length";
  // The two zeros hold the place of the segment length, filled in once the whole segment is built.
  std::vector<unsigned char> app2 = {0xFF, 0xE2, 0, 0};
  const char tag[] = "ICC_PROFILE";
  app2.insert(app2.end(), tag, tag + sizeof tag);  // with its terminating zero
  app2.push_back(1);                               // chunk 1 of 1
  app2.push_back(1);
  app2.insert(app2.end(), icc.begin(), icc.end());
  // The length is big-endian and leaves out the two marker bytes. Here the segment is 4 + 12 + 2 +
  // 33 = 51 bytes, so the length is 49.
  app2[2] = static_cast<unsigned char>((app2.size() - 2) >> 8);
  app2[3] = static_cast<unsigned char>(app2.size() - 2);
  bytes.insert(bytes.begin() + 2, app2.begin(), app2.end());
  WriteFileBytes(dir / "icc.jpg", bytes);

  DecoderSet set;
  ColourProfile profile;
  Opened plain(dir / "plain.jpg", set);
  // A photo without a profile is a successful read of kind kNone, not a failure.
  ASSERT_TRUE(plain.decoder->ReadColourProfile(plain.source, profile));
  EXPECT_EQ(profile.kind, ColourProfile::Kind::kNone);
  Opened tagged(dir / "icc.jpg", set);
  ASSERT_TRUE(tagged.decoder->ReadColourProfile(tagged.source, profile));
  ASSERT_EQ(profile.kind, ColourProfile::Kind::kIcc);
  EXPECT_EQ(std::string(profile.icc.begin(), profile.icc.end()), icc);
}

TEST(ImageFormats, BmpIsDecodedWholeAsRgb) {
  TempDir dir;
  Image bgra;
  bgra.Reset(6, 4, PixelFormat::kBgra32);
  for (std::size_t i = 0; i < bgra.pixels.size(); i += 4) {
    bgra.pixels[i] = 30;  // B
    bgra.pixels[i + 1] = 20;
    bgra.pixels[i + 2] = 10;
    bgra.pixels[i + 3] = 255;
  }
  const std::vector<std::uint8_t> bmp = EncodeBmp(bgra);
  WriteFileBytes(dir / "p.bmp", {bmp.begin(), bmp.end()});
  DecoderSet set;
  Opened p(dir / "p.bmp", set);
  ASSERT_NE(p.decoder, nullptr);
  ImageInfo info;
  ASSERT_EQ(p.decoder->Probe(p.source, info), DecodeStatus::kOk);
  EXPECT_EQ(info.width, 6);
  EXPECT_EQ(info.height, 4);
  Image rgb;
  ASSERT_EQ(DecodeImage(
                *p.decoder, p.source,
                [](const ImageInfo&) {
                  // The wanted size is a least size, not an order: BMP is not reduced, so the
                  // picture still comes out 6 x 4.
                  return GridSize{2, 2};
                },
                rgb),
            DecodeStatus::kOk);
  ASSERT_EQ(rgb.width, 6);
  // Red is first in the output but third in the BGRA input, so 10 here shows the channels were
  // swapped.
  EXPECT_EQ(rgb.pixels[0], 10);
  EXPECT_EQ(rgb.pixels[2], 30);
}

}  // namespace
}  // namespace brimvale
