// The update manifest's text: what is read, what is refused, and the record of installed
// versions, which must read back what it was given.
#include "launcher/update_manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/atomic_file.h"
#include "launcher/accepted_serial.h"
#include "launcher/update_signature.h"
#include "launcher/verinfo_file.h"
#include "support/run_tool.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Sixty-four lower-case hex digits, the only spelling of a SHA-256 the parser takes: the tests
// below show 63 digits or upper case being refused.
const std::string kHash(64, 'a');
// The three header lines in their required order. Being valid with no file lines after them, they
// let a test append one bad line and know that line is what was refused.
const std::string kHead = "brimvale-update-manifest 1\nserial 42\nexpires 2027-01-31T00:00:00Z\n";

TEST(UpdateManifest, ReadsEveryFieldAndUndoesTheEscapes) {
  const std::string hash = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  // The second line carries the escapes: in the version, %20 is a blank, %25 a percent sign and
  // %FF a raw byte, so "2%2050%25%FF" reads as "2 50%" followed by 0xFF.
  const auto m =
      ParseUpdateManifest(kHead + "file " + hash + " 0 1.0 Brimvale\n" + "file " + kHash +
                          " 18446744073709551615 2%2050%25%FF " + "help/%ED%95%9C%20a.txt\n");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->serial, 42u);
  // Seconds since 1970 in UTC: 20849 days of 86400 seconds reach 2027-01-31 at midnight.
  EXPECT_EQ(m->expires, 1801353600);
  ASSERT_EQ(m->files.size(), 2u);
  EXPECT_EQ(HexOf(m->files[0].sha256), hash);
  EXPECT_EQ(m->files[0].size, 0u);
  // 2^64 - 1, the largest size 64 bits hold; a signed or narrower type on the way would change it.
  EXPECT_EQ(m->files[1].size, 18446744073709551615u);
  EXPECT_EQ(m->files[1].version, "2 50%\xFF");
  EXPECT_EQ(m->files[1].name, "help/한 a.txt");
  // Comparing addresses shows that Find points into the manifest's own list rather than at a copy,
  // so the result must not outlive the manifest.
  EXPECT_EQ(m->Find("help/한 a.txt"), &m->files[1]);
  // Find takes the name with its escapes undone; a half-escaped one matches nothing.
  EXPECT_EQ(m->Find("help/한%20a.txt"), nullptr);
  // Written back, it is the same text: every list has one spelling.
  EXPECT_EQ(FormatUpdateManifest(*m), kHead + "file " + hash + " 0 1.0 Brimvale\n" + "file " +
                                          kHash + " 18446744073709551615 2%2050%25%FF " +
                                          "help/%ED%95%9C%20a.txt\n");
  EXPECT_TRUE(ParseUpdateManifest(kHead));  // a list of no files
}

TEST(UpdateManifest, AnythingElseMakesTheWholeListInvalid) {
  const std::string good = "file " + kHash + " 5 1.0 a\n";
  // Each row names its fault and gives the text. Some faults keep a readable meaning and are still
  // refused, since a second spelling would break the round trip: "042" for 42, or %41 for a plain
  // A. Numbers are bounded too: 18446744073709551616 is 2^64, one past the largest serial. The
  // repeated name differs in size and version, so the name alone makes the clash.
  const std::pair<const char*, std::string> bad[] = {
      {"another first line",
       "brimvale-update-manifest 2\nserial 1\nexpires "
       "2027-01-31T00:00:00Z\n"},
      {"no serial", "brimvale-update-manifest 1\nexpires 2027-01-31T00:00:00Z\n"},
      {"lines swapped", "brimvale-update-manifest 1\nexpires 2027-01-31T00:00:00Z\nserial 1\n"},
      {"serial not a number",
       "brimvale-update-manifest 1\nserial 4x\nexpires 2027-01-31T00:00:00Z\n"},
      {"negative serial", "brimvale-update-manifest 1\nserial -4\nexpires 2027-01-31T00:00:00Z\n"},
      {"serial past 64 bits",
       "brimvale-update-manifest 1\nserial 18446744073709551616\nexpires 2027-01-31T00:00:00Z\n"},
      {"leading zero", "brimvale-update-manifest 1\nserial 042\nexpires 2027-01-31T00:00:00Z\n"},
      {"no such day", "brimvale-update-manifest 1\nserial 1\nexpires 2027-02-29T00:00:00Z\n"},
      {"hour 24", "brimvale-update-manifest 1\nserial 1\nexpires 2027-01-31T24:00:00Z\n"},
      {"no zone", "brimvale-update-manifest 1\nserial 1\nexpires 2027-01-31T00:00:00\n"},
      {"no line feed at the end", kHead + good.substr(0, good.size() - 1)},
      {"carriage returns",
       "brimvale-update-manifest 1\r\nserial 1\r\nexpires 2027-01-31T00:00:00Z\r\n"},
      {"empty line", kHead + "\n" + good},
      {"a field missing", kHead + "file " + kHash + " 5 a\n"},
      {"a field too many", kHead + "file " + kHash + " 5 1.0 a b\n"},
      {"two spaces", kHead + "file " + kHash + "  5 1.0 a\n"},
      {"trailing space", kHead + good.substr(0, good.size() - 1) + " \n"},
      {"another word", kHead + "blob " + kHash + " 5 1.0 a\n"},
      {"upper-case hash", kHead + "file " + std::string(64, 'A') + " 5 1.0 a\n"},
      {"short hash", kHead + "file " + std::string(63, 'a') + " 5 1.0 a\n"},
      {"size not a number", kHead + "file " + kHash + " 5e3 1.0 a\n"},
      {"lower-case escape", kHead + "file " + kHash + " 5 1.0 a%ff\n"},
      {"needless escape", kHead + "file " + kHash + " 5 1.0 %41\n"},
      {"cut escape", kHead + "file " + kHash + " 5 1.0 a%2\n"},
      {"raw byte past 0x7E", kHead + "file " + kHash + " 5 1.0 \xED\x95\x9C\n"},
      {"repeated name", kHead + good + "file " + kHash + " 6 2.0 a\n"},
  };
  for (const auto& [why, text] : bad) {
    std::string error;
    EXPECT_FALSE(ParseUpdateManifest(text, &error)) << why;
    // The reason must be filled in as well, not just the result left empty.
    EXPECT_FALSE(error.empty()) << why;
  }
}

TEST(UpdateManifest, UtcTimesBothWays) {
  // The ends of the range and a leap day: 0 is the epoch, 2000 is a leap year because 400 divides
  // it, and the last is the final second that a four-digit year can express.
  const std::pair<const char*, std::int64_t> times[] = {{"1970-01-01T00:00:00Z", 0},
                                                        {"2000-02-29T12:34:56Z", 951827696},
                                                        {"9999-12-31T23:59:59Z", 253402300799}};
  for (const auto& [text, seconds] : times) {
    EXPECT_EQ(ParseUtcTime(text), seconds) << text;
    EXPECT_EQ(FormatUtcTime(seconds), text);
  }
  // In order: a second before the epoch, a leap day in 2100 (divisible by 100 but not 400), month
  // 13, minute 60, a blank for the T, and a sign where a digit belongs. The last has the right
  // length, so checking the length alone would let it through.
  for (const char* bad : {"1969-12-31T23:59:59Z", "2100-02-29T00:00:00Z", "2027-13-01T00:00:00Z",
                          "2027-01-31T00:60:00Z", "2027-01-31 00:00:00Z", "+027-01-31T00:00:00Z"})
    EXPECT_FALSE(ParseUtcTime(bad)) << bad;
}

TEST(VerinfoFile, EveryVersionTextReadsBackAsWritten) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  // Texts an ini reader could easily alter: blanks at the ends, matched and lone quotes, an equals
  // sign, a leading semicolon, a section-like "[install]", bytes past 0x7F, and nothing at all.
  const std::string values[] = {"1.0",   " 1.0", "1.0\t", "\"1.0\"",  "'1.0'",    "\"",
                                "a\"b'", "\"a'", "x=y",   "\xFF\x80", "\xC6\xC7", "",
                                " ",     "\"\"", ";1",    "[install]"};
  // All positions are written before any is read, so a write that disturbs another position's line
  // shows up in the loop below.
  for (std::size_t n = 0; n < std::size(values); ++n)
    ASSERT_TRUE(WriteInstalledVersion(folder, n, values[n], nullptr)) << n;
  for (std::size_t n = 0; n < std::size(values); ++n)
    EXPECT_EQ(ReadInstalledVersion(folder, n), values[n]) << n;
  // Plain texts stay plain in the file, as other readers of it expect.
  std::ifstream in(VerinfoPath(folder));
  // The first line is read only to step past it; the entry for position 0 is on the second.
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // getline drops the line feed but keeps the carriage return, so this also pins the file's CRLF
  // line ends.
  EXPECT_EQ(second, "ver0=1.0\r");
  // A line break cannot be kept, and is refused rather than cut.
  std::string error;
  // Written as it stands, this text would put "[x]" on a line of its own, where it would read as a
  // new section.
  EXPECT_FALSE(WriteInstalledVersion(folder, 0, "1\n[x]", &error));
  EXPECT_FALSE(error.empty());
  // The refused write leaves the earlier record as it was.
  EXPECT_EQ(ReadInstalledVersion(folder, 0), "1.0");
}

TEST(AcceptedSerial, MissingIsZeroAndUnreadableIsNoNumber) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  std::string error;
  // No file yet gives the number 0, not an empty result, so a first install accepts any serial.
  EXPECT_EQ(ReadAcceptedSerial(folder, &error), 0u);
  ASSERT_TRUE(WriteAcceptedSerial(folder, 18446744073709551615u, &error));
  EXPECT_EQ(ReadAcceptedSerial(folder, &error), 18446744073709551615u);
  // Garbage must not read as 0, which would let any older list in.
  for (const char* garbage : {"", "x\n", "-1\n", "12 13\n"}) {
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the read. An empty file counts as garbage, unlike a missing one.
    std::ofstream(AcceptedSerialPath(folder), std::ios::trunc) << garbage;
    EXPECT_FALSE(ReadAcceptedSerial(folder, &error)) << garbage;
  }
  fs::remove(AcceptedSerialPath(folder));
  // Something does exist at the path, so this must not pass for the missing file that reads as 0.
  fs::create_directories(AcceptedSerialPath(folder));  // a folder in its place
  EXPECT_FALSE(ReadAcceptedSerial(folder, &error));
}

TEST(UpdateManifestTool, ListsTheDocumentsFilesFoundUnderTheRootAndSignsTheList) {
  if (testing::ToolPath().empty()) GTEST_SKIP() << "built without brimvale-tool";
  TempDir dir;
  auto write = [&](const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  };
  const fs::path root = dir / "update";
  write(root / "Brimvale", "client bytes");
  write(root / "help/read me.txt", "help");
  // The document's rows run in parallel, split by backslashes, with "*" standing for "/" in names.
  // Of its four entries, missing.dll has no file under the root and the second Brimvale repeats
  // the first, so two lines remain in the list.
  const fs::path doc = dir / "VersionInfo.asp";
  // A file that is not under the root, and the same name twice with one version.
  write(doc,
        "files\\Brimvale\\help*read me.txt\\missing.dll\\Brimvale|versions\\7\\"
        "\"8\"\\9\\7|urls\\a\\b\\c\\a|");
  // The private key goes to update.key in the given folder, which the next command signs with; the
  // public key is what the tool prints, read from keys.out further down.
  const auto keys = testing::RunTool({"update-keygen", (dir / "keys").string()});
  ASSERT_EQ(keys.status, 0);
  const auto run = testing::RunTool({"update-manifest", "--key", (dir / "keys/update.key").string(),
                                     "--serial", "7", "--expires", "2030-06-01T12:00:00Z",
                                     "--version-info", doc.string(), "--root", root.string()});
  ASSERT_EQ(run.status, 0);
  std::string text, sig;
  ASSERT_TRUE(ReadWholeFile(doc.string() + ".manifest", text));
  ASSERT_TRUE(ReadWholeFile(doc.string() + ".manifest.sig", sig));
  auto sha = [](const std::string& s) {
    return HexOf(Sha256Of(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
  };
  // Sizes are byte counts (12 for "client bytes", 4 for "help"). The blank in the name becomes
  // %20, while the quotes around 8 belong to the version and stay as they are.
  EXPECT_EQ(text,
            "brimvale-update-manifest 1\nserial 7\nexpires 2030-06-01T12:00:00Z\n"
            "file " +
                sha("client bytes") +
                " 12 7 Brimvale\n"
                "file " +
                sha("help") + " 4 \"8\" help/read%20me.txt\n");
  const auto key = ParseUpdatePublicKey(keys.out);
  const auto signature = ParseUpdateSignature(sig);
  // Both must be present before they are dereferenced in the next check.
  ASSERT_TRUE(key && signature);
  // The signature covers the manifest file's exact bytes, so the text is passed just as it was
  // read.
  EXPECT_TRUE(VerifyUpdateSignature(reinterpret_cast<const unsigned char*>(text.data()),
                                    text.size(), *signature, *key));

  // Usage errors write nothing.
  fs::remove(doc.string() + ".manifest");
  // The cases are: no options, a serial that is not a number, an expiry that is not a time, and
  // --serial given twice with --expires left out.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"update-manifest"},
        {"update-manifest", "--key", "k", "--serial", "x", "--expires", "2030-06-01T12:00:00Z",
         "--version-info", doc.string(), "--root", root.string()},
        {"update-manifest", "--key", "k", "--serial", "1", "--expires", "tomorrow",
         "--version-info", doc.string(), "--root", root.string()},
        {"update-manifest", "--key", "k", "--serial", "1", "--serial", "2", "--version-info",
         doc.string(), "--root", root.string()}}) {
    const auto bad = testing::RunTool(args);
    EXPECT_EQ(bad.status, 64) << args.size();
  }
  // The good run's manifest was removed before the loop, so one found here could only come from a
  // refused command.
  EXPECT_FALSE(fs::exists(doc.string() + ".manifest"));
}

}  // namespace
}  // namespace brimvale
