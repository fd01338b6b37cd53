/*
 * Builds JPEGs with chosen encodings and metadata segments, edits them in a session, saves them
 * over themselves and inspects the resulting bytes. A save takes one of two ways, told apart by
 * its result: a photo that was only turned or mirrored has its coefficients moved, and anything
 * else is encoded from the shown pixels. The session's source for saving decides between them, so
 * it is asked for after the edit, and the original's planes or bytes are read before the save
 * overwrites them. The later tests cover what surrounds the picture: metadata, links, backups in
 * ORIGIN and leftover temporary files.
 */
#include "client/editor/photo_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/editor/editor_session.h"
#include "client/editor/jpeg_encoding.h"
#include "client/editor/upright_metadata.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/orient_image.h"
#include "client/metadata/exif.h"
#include "editor/editor_fixture.h"
#include "editor/jpeg_planes.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;

// As a string the content can be searched with find and patched by index, zero bytes included.
std::string Bytes(const fs::path& file) {
  const auto b = testing::ReadFileBytes(file);
  return std::string(b.begin(), b.end());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  testing::WriteFileBytes(file, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// The big-endian length counts its own two bytes but not the marker: a 9-byte payload gives 11,
// stored as 00 0B. It has 16 bits, so a payload may be at most 65533 bytes long.
std::string Segment(unsigned char marker, const std::string& payload) {
  const std::size_t n = payload.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(n >> 8),
                     static_cast<char>(n & 0xFF)} +
         payload;
}

// A JPEG of a smooth w x h pattern at an encoding, with segments after its start marker.
void WriteJpeg(const fs::path& file, int w, int h, JpegEncoding encoding = {},
               const std::string& segments = {}) {
  Image picture = testing::PatternImage(w, h);
  // A grey JPEG stores no chroma, so red and blue take the green value first and the picture loses
  // no colour in the encoding.
  if (encoding.sampling == ChromaSubsampling::kGrey)
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3)
      picture.pixels[i] = picture.pixels[i + 2] = picture.pixels[i + 1];
  std::string bytes;
  // A failed ASSERT returns from this helper only; the calling test runs on without the file.
  ASSERT_TRUE(EncodeJpeg(picture, encoding, bytes));
  WriteBytes(file, WithSegments(bytes, segments));
}

std::string OrientationSegment(int orientation) {
  const auto s = testing::ExifSegment(static_cast<std::uint8_t>(orientation));
  return std::string(s.begin(), s.end());
}

Image Decoded(const fs::path& file) {
  Image im;
  // ASSERT cannot be used in a function that returns a value, so after a failed decode the test
  // goes on with whatever the image holds.
  EXPECT_TRUE(DecodeJpegFile(file.string(), 0, 0, im));
  return im;
}

int WorstDifference(const Image& a, const Image& b) {
  // 999 lies above the largest possible channel difference, 255, so a wrong size fails any upper
  // bound the callers set.
  if (a.width != b.width || a.height != b.height) return 999;
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
  return worst;
}

// Turns and mirrors, after any EXIF orientation, are saved by moving coefficients: the saved
// file's planes are the original's turned (within the inverse DCT's rounding), upright.
TEST(LosslessTurn, EveryTurnAndMirrorIsSavedExactlyAndUpright) {
  struct Case {
    const char* name;
    int storedOrientation;
    std::function<void(EditorSession&)> edit;
    ChromaSubsampling sampling;
  };
  // The tagged cases combine the stored orientation with the edit. For "tagged 5" the two turns
  // cancel out, yet the coefficients must still move to make the file upright. In the last case
  // the undo has to bring back the lossless way that the brightening closed.
  const std::vector<Case> cases = {
      {"turned right", 1, [](EditorSession& s) { s.Rotate(-90); }, ChromaSubsampling::k420},
      {"turned left", 1, [](EditorSession& s) { s.Rotate(90); }, ChromaSubsampling::k444},
      {"half turn", 1, [](EditorSession& s) { s.Rotate(-180); }, ChromaSubsampling::k420},
      {"mirrored", 1, [](EditorSession& s) { s.FlipH(); }, ChromaSubsampling::k422},
      {"upside down", 1, [](EditorSession& s) { s.FlipV(); }, ChromaSubsampling::k420},
      {"tagged 6, mirrored", 6, [](EditorSession& s) { s.FlipH(); }, ChromaSubsampling::k420},
      {"tagged 8, turned and flipped", 8,
       [](EditorSession& s) {
         s.Rotate(-90);
         s.FlipV();
       },
       ChromaSubsampling::k444},
      {"tagged 5, turned there and back", 5,
       [](EditorSession& s) {
         s.Rotate(90);
         s.Rotate(-90);
       },
       ChromaSubsampling::k420},
      {"turned, brightened, brightening undone", 1,
       [](EditorSession& s) {
         s.Rotate(-90);
         s.Brighter();
         s.UndoStep();
       },
       ChromaSubsampling::k420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const fs::path photo = dir / "IMG_0001.JPG";
    // At 4:2:0 the coding units are 16 x 16 pixels, so 64 x 32 is exactly 4 x 2 of them; 4:2:2 and
    // 4:4:4 divide it evenly too. No partial block stands in the way of a turn.
    WriteJpeg(photo, 64, 32, {90, c.sampling}, OrientationSegment(c.storedOrientation));
    const auto originalPlanes = testing::DecodePlanes(photo);
    EditorSession session;
    ASSERT_TRUE(session.Open(photo.string()));
    c.edit(session);
    // The value covers the stored orientation and the edit together, because it is what maps the
    // planes of the original file to those of the saved one. It is empty when the edits are more
    // than turns and mirrors.
    const std::optional<int> turn = session.SourceForSave().turn;
    ASSERT_TRUE(turn);
    std::string error;
    ASSERT_EQ(SavePhoto(session.SourceForSave(), photo.string(), &session.Photo(), {}, &error),
              SaveResult::kSavedLosslessly)
        << error;
    EXPECT_LE(testing::WorstPlaneDifference(testing::DecodePlanes(photo), originalPlanes, *turn),
              1);
    // Wider than the bound on the planes, because the conversion to RGB magnifies an error: luma
    // and Cb one step off each can move blue by about 1 + 1.772.
    EXPECT_LE(WorstDifference(Decoded(photo), session.Photo()), 3) << "as shown, in colour";
    // The pixels are upright now, so a leftover tag would make a viewer turn them a second time.
    EXPECT_EQ(ReadPhotoOrientation(photo.string()), 1);
    // Moved coefficients keep their quantisation tables, so the quality read from the tables is
    // still the one the photo was written with.
    EXPECT_EQ(ReadJpegEncoding(photo.string())->quality, 90);
  }
}

// The comparison above sees a generation of loss: the same turn decoded and encoded again at
// the photo's quality and sampling moves the planes by more than the rounding's level.
TEST(LosslessTurn, PlaneComparisonCatchesAReEncode) {
  testing::TempDir dir;
  const fs::path photo = dir / "a.jpg", encoded = dir / "b.jpg";
  WriteJpeg(photo, 64, 32, {90, ChromaSubsampling::k420});
  Image turned;
  // Orientation 6 makes the 64 x 32 picture 32 x 64. The same number goes to the plane comparison
  // below, so both sides describe one turn and only the second encoding differs.
  OrientImage(Decoded(photo), 6, turned);
  std::string bytes;
  ASSERT_TRUE(EncodeJpeg(turned, {90, ChromaSubsampling::k420}, bytes));
  WriteBytes(encoded, bytes);
  // The limit is the 1 that the lossless saves must stay within, which shows that the bound
  // separates the two ways.
  EXPECT_GT(testing::WorstPlaneDifference(testing::DecodePlanes(encoded),
                                          testing::DecodePlanes(photo), 6),
            1);
}

TEST(LosslessTurn, OtherEditsAndUnevenSidesAreEncodedWithNothingTrimmed) {
  struct Case {
    const char* name;
    int w, h;
    std::function<void(EditorSession&, const fs::path&)> edit;
  };
  // 60 x 36 is 7.5 x 4.5 blocks of 8 pixels, so moving whole blocks would lose or misplace an
  // edge. The other cases have whole blocks and must be encoded for what happened after the turn.
  const std::vector<Case> cases = {
      {"sides not whole blocks", 60, 36, [](EditorSession& s, const fs::path&) { s.Rotate(-90); }},
      {"a pixel step after the turn", 64, 32,
       [](EditorSession& s, const fs::path&) {
         s.Rotate(-90);
         s.Brighter();
       }},
      {"a colour reset", 64, 32,
       [](EditorSession& s, const fs::path&) {
         s.Rotate(-90);
         s.ApplyColourPreset(ColourPreset::kSepia);
         s.ColourReset();
       }},
      {"the file changed since it was opened", 64, 32,
       [](EditorSession& s, const fs::path& photo) {
         s.Rotate(-90);
         // Moving the coefficients now on disk would save a picture the session never opened, so
         // the save has to use the pixels it shows.
         WriteJpeg(photo, 64, 32, {70, ChromaSubsampling::k420});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const fs::path photo = dir / "p.jpg";
    WriteJpeg(photo, c.w, c.h);
    EditorSession session;
    ASSERT_TRUE(session.Open(photo.string()));
    c.edit(session, photo);
    const Image shown = session.Photo();
    // kSaved, as against kSavedLosslessly, is the proof that the pixels were encoded.
    ASSERT_EQ(SavePhoto(session.SourceForSave(), photo.string(), &shown, {}), SaveResult::kSaved);
    const Image saved = Decoded(photo);
    EXPECT_EQ(saved.width, shown.width);
    EXPECT_EQ(saved.height, shown.height);
    EXPECT_LE(WorstDifference(saved, shown), 40);  // the same picture, encoded once more
  }
}

// Any other save encodes at the quality and subsampling the photo was saved with.
TEST(PhotoEncoding, ASaveKeepsThePhotosQualityAndSubsampling) {
  struct Case {
    JpegEncoding written;
    JpegEncoding expected;
    bool nonStandardTables;
  };
  // The last photo is written at 80 but has an altered table that fits no standard quality; the
  // save then falls back to 95 and still keeps its 4:2:0 sampling.
  const std::vector<Case> cases = {
      {{80, ChromaSubsampling::k422}, {80, ChromaSubsampling::k422}, false},
      {{98, ChromaSubsampling::k444}, {98, ChromaSubsampling::k444}, false},
      {{35, ChromaSubsampling::k420}, {35, ChromaSubsampling::k420}, false},
      {{60, ChromaSubsampling::kGrey}, {60, ChromaSubsampling::kGrey}, false},
      {{80, ChromaSubsampling::k420}, {95, ChromaSubsampling::k420}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.quality);
    testing::TempDir dir;
    const fs::path photo = dir / "p.jpg";
    WriteJpeg(photo, 48, 32, c.written);
    if (c.nonStandardTables) {
      std::string bytes = Bytes(photo);
      const std::size_t dqt = bytes.find("\xFF\xDB");
      ASSERT_NE(dqt, std::string::npos);
      // A table segment starts with a two-byte marker, a two-byte length and one byte for
      // precision and table number, so the steps begin at offset 5. The eleventh step is the one
      // raised by 9.
      bytes[dqt + 5 + 10] = static_cast<char>(bytes[dqt + 5 + 10] + 9);  // one luma step off
      WriteBytes(photo, bytes);
    }
    EditorSession session;
    ASSERT_TRUE(session.Open(photo.string()));
    // A change of pixel values rules out the lossless way, so the save has to pick a quality and a
    // sampling.
    session.Brighter();
    ASSERT_EQ(SavePhoto(session.SourceForSave(), photo.string(), &session.Photo(), {}),
              SaveResult::kSaved);
    const auto read = ReadJpegEncoding(photo.string());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->quality, c.expected.quality);
    EXPECT_EQ(read->sampling, c.expected.sampling);
  }
}

// Every segment that describes the photo survives a turn and an encode, rewritten by the
// upright rules: XMP's orientation and size, no stale thumbnail in XMP or Photoshop blocks.
TEST(KeptMetadata, XmpIptcProfileAndCommentsSurviveTheSave) {
  // The explicit length keeps the zero byte that ends the identifier: 28 characters and the zero
  // make 29. A plain literal would stop before it.
  const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                          "<x:xmpmeta><rdf:Description tiff:Orientation=\"6\" "
                          "exif:PixelXDimension=\"64\" exif:PixelYDimension=\"32\">"
                          "<tiff:ImageWidth>64</tiff:ImageWidth><dc:title>Lake</dc:title>"
                          "<xmp:Thumbnails><rdf:Alt>OLD</rdf:Alt></xmp:Thumbnails>"
                          "</rdf:Description></x:xmpmeta>";
  // After the 35-byte identifier come a 32-character id, the full length, 5, and the offset, 0,
  // each as four big-endian bytes, then the five bytes of "extra".
  const std::string extended = std::string("http://ns.adobe.com/xmp/extension/\0", 35) +
                               std::string(32, 'A') + std::string("\0\0\0\x05\0\0\0\0", 8) +
                               "extra";
  // Builds one Photoshop resource block. The stored length leaves out the padding byte that makes
  // the data even: the 15 bytes of "stale thumbnail" are counted as 15 and take up 16.
  const auto resource = [](unsigned id, const std::string& data) {
    std::string r = "8BIM";
    r += static_cast<char>(id >> 8);
    r += static_cast<char>(id & 0xFF);
    r += std::string("\0\0", 2);  // empty name, padded
    const std::size_t n = data.size();
    r += std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 8), static_cast<char>(n)};
    r += data;
    if (n & 1) r += '\0';
    return r;
  };
  const std::string iptc = resource(0x0404, "\x1C\x02\x78\x00\x04Lake");
  const std::string photoshop = std::string("Photoshop 3.0\0", 14) + iptc +
                                resource(0x040C, "stale thumbnail") + resource(0x03ED, "res");
  // The 12 bytes of the identifier with its zero are followed by the chunk's number and the chunk
  // count, here 1 of 1.
  const std::string icc = std::string("ICC_PROFILE\0\x01\x01", 14) + "profile";
  const std::string segments = OrientationSegment(6) + Segment(0xE1, xmp) +
                               Segment(0xE1, extended) + Segment(0xE2, icc) +
                               Segment(0xED, photoshop) + Segment(0xFE, "a comment");
  for (const bool encode : {false, true}) {
    SCOPED_TRACE(encode ? "encoded" : "turned losslessly");
    testing::TempDir dir;
    const fs::path photo = dir / "p.jpg";
    WriteJpeg(photo, 64, 32, {}, segments);
    EditorSession session;
    ASSERT_TRUE(session.Open(photo.string()));  // shown upright: 32 x 64
    session.FlipH();
    if (encode) session.Brighter();
    // Either kind of success will do here; the loop is there to take both ways through the same
    // metadata checks.
    ASSERT_NE(SavePhoto(session.SourceForSave(), photo.string(), &session.Photo(), {}),
              SaveResult::kFailed);
    const KeptMetadata kept = ReadKeptMetadata(photo.string());
    // Orientation 6 shows the 64 x 32 photo as 32 x 64 and the mirror keeps that size, so the XMP
    // must now say 1, 32 and 64.
    EXPECT_NE(kept.xmp.find("tiff:Orientation=\"1\""), std::string::npos) << kept.xmp;
    EXPECT_NE(kept.xmp.find("exif:PixelXDimension=\"32\""), std::string::npos);
    EXPECT_NE(kept.xmp.find("exif:PixelYDimension=\"64\""), std::string::npos);
    EXPECT_NE(kept.xmp.find("<tiff:ImageWidth>32</tiff:ImageWidth>"), std::string::npos);
    EXPECT_NE(kept.xmp.find("<dc:title>Lake</dc:title>"), std::string::npos);
    EXPECT_EQ(kept.xmp.find("Thumbnails"), std::string::npos);
    ASSERT_EQ(kept.extendedXmp.size(), 1u);
    // The expected segment includes marker and length, so this part has to survive byte for byte,
    // as do the profile and the comment below.
    EXPECT_EQ(kept.extendedXmp[0], Segment(0xE1, extended));
    ASSERT_EQ(kept.photoshop.size(), 1u);
    // This segment gets shorter when the thumbnail block 0x040C is dropped, so its parts are
    // looked for one by one instead of comparing the whole.
    EXPECT_NE(kept.photoshop[0].find(iptc), std::string::npos);
    EXPECT_NE(kept.photoshop[0].find("res"), std::string::npos);
    EXPECT_EQ(kept.photoshop[0].find("stale thumbnail"), std::string::npos);
    EXPECT_EQ(kept.icc, std::vector<std::string>{Segment(0xE2, icc)});
    EXPECT_EQ(kept.comments, std::vector<std::string>{Segment(0xFE, "a comment")});
    EXPECT_EQ(ReadPhotoOrientation(photo.string()), 1);
  }
}

// A photo reached through a link is written where the link points; the link stays a link.
TEST(PhotoSave, ThroughALinkTheFileItNamesIsWritten) {
  testing::TempDir dir;
  fs::create_directory(dir / "photos");
  fs::create_directory(dir / "link");
  WriteJpeg(dir / "photos" / "real.jpg", 64, 32);
  // A relative target counts from the link's own folder: from "link" it leads to
  // "photos/real.jpg". Resolved against the working directory it would name another place.
  fs::create_symlink("../photos/real.jpg", dir / "link" / "alias.jpg");
  const std::string alias = (dir / "link" / "alias.jpg").string();
  EditorSession session;
  ASSERT_TRUE(session.Open(alias));
  session.Brighter();
  PhotoSaveOptions keep;
  keep.keepOriginal = true;
  const auto before = testing::ReadFileBytes(dir / "photos" / "real.jpg");
  ASSERT_EQ(SavePhoto(session.SourceForSave(), alias, &session.Photo(), keep), SaveResult::kSaved);
  EXPECT_TRUE(fs::is_symlink(alias));
  EXPECT_NE(testing::ReadFileBytes(dir / "photos" / "real.jpg"), before);
  // The backup is of the photo (the link's content), beside the name the user saw.
  EXPECT_EQ(testing::ReadFileBytes(dir / "link" / "ORIGIN" / "alias_bak.jpg"), before);

  fs::create_symlink("../photos/gone.jpg", dir / "link" / "dangling.jpg");
  std::string error;
  // A link to nothing has no photo to replace, so the save must fail without turning the link into
  // a file or creating the file it names.
  EXPECT_EQ(SavePhoto({}, (dir / "link" / "dangling.jpg").string(), &session.Photo(), {}, &error),
            SaveResult::kFailed);
  EXPECT_NE(error.find("링크"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "link" / "dangling.jpg"));
  EXPECT_FALSE(fs::exists(dir / "photos" / "gone.jpg"));
}

// The backup belongs to the photo. A second photo of the same name (a camera's counter began
// again) is not the picture our last save wrote there, so its original goes beside the first
// backup under a new name; our own later saves add none, and a picture kept already is not
// kept twice. A file of the size and date we wrote but other bytes is another picture too.
TEST(PhotoSave, EachPhotoOfANameKeepsItsOwnOriginal) {
  testing::TempDir dir;
  const fs::path photo = dir / "IMG_0001.JPG";
  const fs::path origin = dir / "ORIGIN";
  PhotoSaveOptions keep;
  keep.keepOriginal = true;
  const Image edit = testing::PatternImage(40, 24);
  auto save = [&] {
    std::string error;
    // The empty source offers no coefficients to move, so each save encodes the same edit,
    // whatever photo lies under the name.
    EXPECT_EQ(SavePhoto({}, photo.string(), &edit, keep, &error), SaveResult::kSaved) << error;
  };
  auto backups = [&] {
    std::vector<std::string> names;
    // Dot files in ORIGIN are not counted as backups. The names are sorted because a directory is
    // listed in no fixed order; '.' sorts before '2', which puts "_bak.JPG" ahead of "_bak2.JPG".
    for (const auto& e : fs::directory_iterator(origin))
      if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };

  WriteJpeg(photo, 64, 32);
  const std::string first = Bytes(photo);
  save();
  // The second save finds the first one's output under the name, not a new photo, so no backup is
  // added.
  save();
  EXPECT_EQ(backups(), std::vector<std::string>{"IMG_0001_bak.JPG"});

  WriteJpeg(photo, 48, 48);  // another photo under the name
  const std::string second = Bytes(photo);
  save();
  save();
  EXPECT_EQ(backups(), (std::vector<std::string>{"IMG_0001_bak.JPG", "IMG_0001_bak2.JPG"}));
  EXPECT_EQ(Bytes(origin / "IMG_0001_bak.JPG"), first);
  EXPECT_EQ(Bytes(origin / "IMG_0001_bak2.JPG"), second);

  // Other bytes under the size and date our save left.
  struct stat written {};
  // The times must be taken before the bytes are changed, because writing the file sets a new
  // modification time.
  ASSERT_EQ(::stat(photo.c_str(), &written), 0);
  std::string other = Bytes(photo);
  // One flipped byte leaves the size as it was, and XOR with a nonzero value is certain to change
  // it.
  other[other.size() / 2] ^= 0x55;
  WriteBytes(photo, other);
  const timespec times[2] = {written.st_atim, written.st_mtim};
  // With both times put back to the nanosecond, only the content can tell this file from the one
  // the save wrote.
  ASSERT_EQ(::utimensat(AT_FDCWD, photo.c_str(), times, 0), 0);
  save();
  EXPECT_EQ(Bytes(origin / "IMG_0001_bak3.JPG"), other);

  // The first photo put back from its backup is kept already.
  WriteBytes(photo, first);
  // The match is found in the oldest of three backups, so comparing with the newest one alone
  // would wrongly add a fourth.
  save();
  EXPECT_EQ(backups().size(), 3u);
  EXPECT_EQ(Bytes(origin / "IMG_0001_bak.JPG"), first);
}

// Temporary files of saves killed halfway, beside the photo and in ORIGIN, go with the next
// save into those folders.
TEST(PhotoSave, ASaveRemovesWhatKilledSavesLeftBesideThePhotoAndItsBackups) {
  testing::TempDir dir;
  const fs::path photo = dir / "a.jpg";
  WriteJpeg(photo, 64, 32);
  // ORIGIN is made in advance so that a leftover can already lie in it when the save begins.
  fs::create_directory(dir / "ORIGIN");
  WriteBytes(dir / ".brimvale-tmp-k1lled", "half a photo");
  WriteBytes(dir / "ORIGIN" / ".brimvale-tmp-k1lled", "half a backup");
  PhotoSaveOptions keep;
  // Keeping the original makes this one save write into both folders, and so both get cleared.
  keep.keepOriginal = true;
  const Image edit = testing::PatternImage(40, 24);
  ASSERT_EQ(SavePhoto({}, photo.string(), &edit, keep), SaveResult::kSaved);
  EXPECT_FALSE(fs::exists(dir / ".brimvale-tmp-k1lled"));
  EXPECT_FALSE(fs::exists(dir / "ORIGIN" / ".brimvale-tmp-k1lled"));
  EXPECT_TRUE(fs::exists(dir / "ORIGIN" / "a_bak.jpg"));
}

}  // namespace
}  // namespace brimvale
