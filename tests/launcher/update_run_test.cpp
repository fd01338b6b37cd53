// The launcher's whole run against a real server: the local service with our signatures and
// an independent file server with OpenSSL's, through the same cases.
#include "launcher/update_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "common/instance_lock.h"
#include "launcher/accepted_serial.h"
#include "launcher/client_window_lock.h"
#include "launcher/launcher_lock.h"
#include "launcher/leftover_files.h"
#include "launcher/pending_install.h"
#include "launcher/update_servers.h"
#include "launcher/verinfo_file.h"
#include "support/scripted_asker.h"
#include "support/test_support.h"

namespace brimvale {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedAsker;
using testing::TempDir;
using testing::UpdateServer;

class RecordingView : public UpdateView {
 public:
  std::vector<std::string> files;
  std::vector<int> percents;
  std::vector<std::string> texts;
  std::int64_t received = -1;  // last size-unknown count
  void ShowCurrentFile(const std::string& path) override { files.push_back(path); }
  void ShowProgressBar(bool) override {}
  void SetProgress(int percent, const std::string& text) override {
    percents.push_back(percent);
    texts.push_back(text);
  }
  void SetReceived(std::int64_t n) override { received = n; }
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes that differ per name and are large enough for several progress steps.
std::string Content(const std::string& name, std::size_t size = 200000) {
  std::string s;
  s.reserve(size);
  for (std::size_t i = 0; s.size() < size; ++i) s += name + ":" + std::to_string(i) + "\n";
  s.resize(size);
  return s;
}

// The address as the document writes it: every "/" as "^".
std::string Carets(std::string url) {
  std::replace(url.begin(), url.end(), '/', '^');
  return url;
}

struct Entry {
  std::string field;    // row 1
  std::string version;  // row 2
  std::string url;      // row 3, plain
  std::string served;   // the file under update/ whose bytes the manifest lists; none: unlisted
};

std::string Document(const std::vector<Entry>& entries) {
  std::string files = "files", versions = "versions", urls = "urls";
  for (const Entry& e : entries) {
    files += "\\" + e.field;
    versions += "\\" + e.version;
    urls += "\\" + Carets(e.url);
  }
  return files + "|" + versions + "|" + urls + "|";
}

constexpr const char* kFarFuture = "2099-12-31T23:59:59Z";

enum class Backend { Local, Independent };

class UpdateRunTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    server = GetParam() == Backend::Local ? testing::StartLocalUpdateService(serverDir.path())
                                          : testing::StartIndependentUpdateServer();
    if (server->unavailable()) GTEST_SKIP() << "independent server: " << server->error();
    ASSERT_TRUE(server->ok()) << server->error();
    folder = (app.path() / "install").string() + "/";
    fs::create_directories(folder);
  }

  LauncherSetup Setup() const {
    LauncherSetup s;
    s.launcherFolder = folder;
    s.launcherFileName = "BrimvaleLauncher";
    s.serviceUrl = server->url();
    s.updateKey = key ? *key : server->publicKey();
    s.timeouts = {5, 1, 5};
    return s;
  }

  // The manifest text, written here by hand: one line per entry that names a served file.
  std::string Manifest(const std::vector<Entry>& entries, unsigned serial,
                       const std::string& expires = kFarFuture) const {
    std::string text = "brimvale-update-manifest 1\nserial " + std::to_string(serial) +
                       "\nexpires " + expires + "\n";
    for (const Entry& e : entries) {
      if (e.served.empty()) continue;
      std::string name = e.field;
      std::replace(name.begin(), name.end(), '*', '/');
      const std::string bytes = server->Published(e.served);
      text += "file " + server->Sha256HexOf(bytes) + " " + std::to_string(bytes.size()) + " " +
              e.version + " " + name + "\n";
    }
    return text;
  }

  // The document and its manifest, signed by the server's key.
  void PublishUpdate(const std::vector<Entry>& entries, unsigned serial = 42) const {
    server->PublishDocument(Document(entries));
    server->PublishManifest(Manifest(entries, serial));
  }

  // FormCreate, then the timer's work when downloads are pending, as the window runs them.
  LauncherState Run() {
    asker = ScriptedAsker();
    view = RecordingView();
    started.clear();
    UpdateRun run(
        Setup(), asker, view,
        [this](const std::string& p, std::string* error) {
          started.push_back(p);
          if (startError.empty()) return true;
          *error = startError;
          return false;
        },
        [this] { return clientRunning; });
    LauncherState state = run.FormCreate();
    if (state == LauncherState::WaitingToDownload) state = run.DownloadMarkedFiles();
    return state;
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : asker.asked) texts.push_back(b.text);
    return texts;
  }

  // The first line of the only box, and that the box has a second line containing `detail`.
  std::string OnlyBoxHeading(const std::string& detail = {}) const {
    if (asker.asked.size() != 1) return "boxes: " + std::to_string(asker.asked.size());
    const std::string& text = asker.asked[0].text;
    const std::size_t nl = text.find('\n');
    if (nl == std::string::npos) return "no reason given: " + text;
    if (text.find(detail, nl) == std::string::npos) return "no \"" + detail + "\" in: " + text;
    return text.substr(0, nl);
  }

  std::uint64_t KeptSerial() const {
    std::string error;
    return ReadAcceptedSerial(folder, &error).value_or(999999);
  }

  // The servers log a request after answering it: wait for the log to show `count` lines.
  void WaitForRequests(std::size_t count) const {
    for (int i = 0; i < 250 && server->Requests().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  int CountRequests(const std::string& part) const {
    int n = 0;
    for (const auto& line : server->Requests())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  // Files of the install folder, relative, links and folders marked.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
      std::string name = fs::relative(it->path(), folder).string();
      if (it->is_symlink())
        name += "@";
      else if (it->is_directory())
        name += "/";
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  mode_t Mode(const std::string& entry) const {
    struct stat st {};
    ::stat((folder + entry).c_str(), &st);
    return st.st_mode & 0777;
  }

  TempDir serverDir, app;
  std::unique_ptr<UpdateServer> server;
  std::string folder;
  std::optional<std::string> key;  // the server's key when not set
  bool clientRunning = false;
  std::string startError;  // the client's start fails with this
  ScriptedAsker asker;
  RecordingView view;
  std::vector<std::string> started;
};

// Three files: the client, one in a folder, one that is already there with older bytes.
class ThreeFiles : public UpdateRunTest {
 protected:
  void SetUp() override {
    UpdateRunTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    server->Publish("Brimvale", Content("client"));
    server->Publish("logo.gif", Content("logo", 5000));
    server->Publish("readme.txt", Content("readme", 3000));
    Write(folder + "readme.txt", "old readme");
  }
  std::vector<Entry> Entries(const std::string& middleMode = {}) const {
    return {{"Brimvale", "1.0", server->FileUrl("Brimvale"), "Brimvale"},
            {"images*logo.gif", "1.0", server->FileUrl("logo.gif", middleMode), "logo.gif"},
            {"readme.txt", "1.0", server->FileUrl("readme.txt"), "readme.txt"}};
  }
  PendingInstall LeaveStoppedInstall() const;
};

TEST_P(ThreeFiles, FirstRunFetchesEveryFileRecordsItsVersionAndStartsTheClient) {
  PublishUpdate(Entries());
  Write(folder + ".readme.txt.download-left1", "left by a crash");
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Read(folder + "Brimvale"), Content("client"));
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_EQ(Read(folder + "readme.txt"), Content("readme", 3000));  // present, fetched all the same
  EXPECT_EQ(Mode("Brimvale"), 0755u);
  EXPECT_EQ(Mode("readme.txt"), 0644u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Brimvale", "images/", "images/logo.gif",
                                                 "readme.txt", "verinfo.ini", "verinfo.serial"}));
  for (int n = 0; n < 3; ++n) EXPECT_EQ(ReadInstalledVersion(folder, n), "1.0");
  EXPECT_EQ(KeptSerial(), 42u);
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
  EXPECT_EQ(view.files, (std::vector<std::string>{folder + "Brimvale", folder + "images/logo.gif",
                                                  folder + "readme.txt"}));
  // Progress: rounded up, "Done" territory reached, the text of the last step.
  ASSERT_FALSE(view.percents.empty());
  EXPECT_EQ(view.percents.back(), 100);
  EXPECT_EQ(view.texts.back(), "%  0.0MB/0.0MB");  // readme: 3000 bytes
  // The document, the manifest and its signature, then one GET of each file: the manifest
  // gives the sizes, so no HEAD is sent.
  WaitForRequests(6);
  EXPECT_EQ(server->Requests().size(), 6u);
  EXPECT_EQ(CountRequests(".sig"), 1);
  EXPECT_EQ(CountRequests("HEAD"), 0);

  // Everything current: the document and the manifest (checked on every run) are asked
  // for, nothing else; the client starts at once.
  const std::size_t before = server->Requests().size();
  EXPECT_EQ(Run(), LauncherState::Ended);
  WaitForRequests(before + 3);
  const auto after = server->Requests();
  ASSERT_EQ(after.size(), before + 3);
  EXPECT_NE(after[before].find("VersionInfo.asp"), std::string::npos);
  EXPECT_EQ(CountRequests("/update/"), 3);
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
  EXPECT_TRUE(view.files.empty());

  // Any difference of the version text counts, an older one too, under a raised serial.
  auto entries = Entries();
  entries[1].version = "0.9";
  server->Publish("logo.gif", Content("logo-old", 4000));
  PublishUpdate(entries, 43);
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo-old", 4000));
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "0.9");
  EXPECT_EQ(KeptSerial(), 43u);
  EXPECT_EQ(view.files, std::vector<std::string>{folder + "images/logo.gif"});

  // A missing file is fetched again although its version is recorded; the same serial is
  // accepted again.
  fs::remove(folder + "readme.txt");
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(view.files, std::vector<std::string>{folder + "readme.txt"});
  EXPECT_TRUE(Boxes().empty());
}

// A manifest that is refused: nothing is fetched or installed, the box says why, the kept
// serial and verinfo.ini stay, and the client installed before is started.
struct ManifestFault {
  const char* name;
  const char* reason;  // the first line of the box's reason
  std::function<void(const UpdateServer&, std::string& manifest)> spoil;
};

TEST_P(ThreeFiles, ARefusedManifestInstallsNothingAndSaysWhy) {
  const std::string kManifest = "include/Appinfo/VersionInfo.asp.manifest";
  const std::string kSignature = kManifest + ".sig";
  // Each starts from a good manifest of serial 50 and its good signature.
  const ManifestFault faults[] = {
      {"lower serial", kManifestOlderText,
       [](const UpdateServer& s, std::string& m) {
         s.PublishManifest(m.replace(m.find("serial 50"), 9, "serial 49"));
       }},
      {"expired", kManifestExpiredText,
       [](const UpdateServer& s, std::string& m) {
         s.PublishManifest(m.replace(m.find(kFarFuture), 20, "2020-01-01T00:00:00Z"));
       }},
      {"signed by another key", kManifestSignatureWrongText,
       [&](const UpdateServer& s, std::string& m) {
         s.WriteRaw(kSignature, testing::SignatureByAnotherKey(m));
       }},
      {"one byte changed after signing", kManifestSignatureWrongText,
       [&](const UpdateServer& s, std::string& m) {
         s.WriteRaw(kManifest, m.replace(m.find("serial 50"), 9, "serial 51"));
       }},
      {"malformed signature", kManifestSignatureWrongText,
       [&](const UpdateServer& s, std::string&) { s.WriteRaw(kSignature, "not a signature\n"); }},
      {"no signature", kManifestSignatureMissingText,
       [&](const UpdateServer& s, std::string&) { s.Remove(kSignature); }},
      {"no manifest", kManifestUnavailableText,
       [&](const UpdateServer& s, std::string&) { s.Remove(kManifest); }},
      {"manifest over 1 MB", kManifestUnavailableText,
       [](const UpdateServer& s, std::string& m) {
         s.PublishManifest(m + std::string((1 << 20) + 1, 'x'));
       }},
      {"signed but not a manifest", kManifestInvalidText,
       [](const UpdateServer& s, std::string& m) {
         s.PublishManifest(m.replace(0, 26, "brimvale-update-manifest 2"));
       }},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    fs::remove_all(folder);
    Write(folder + "Brimvale", "installed client");
    ASSERT_TRUE(WriteInstalledVersion(folder, 0, "0.9", nullptr));
    ASSERT_TRUE(WriteAcceptedSerial(folder, 50, nullptr));
    auto entries = Entries();
    server->PublishDocument(Document(entries));
    std::string manifest = Manifest(entries, 50);
    server->PublishManifest(manifest);
    fault.spoil(*server, manifest);
    const int fileRequests = CountRequests("/update/");

    EXPECT_EQ(Run(), LauncherState::Ended);
    EXPECT_EQ(OnlyBoxHeading(fault.reason), kManifestRefusedText);
    ASSERT_FALSE(asker.asked.empty());
    EXPECT_EQ(asker.asked[0].icon, MessageIcon::Information);
    EXPECT_EQ(asker.asked[0].caption, kUpdateCaption);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Brimvale", "verinfo.ini", "verinfo.serial"}));
    EXPECT_EQ(Read(folder + "Brimvale"), "installed client");
    EXPECT_EQ(ReadInstalledVersion(folder, 0), "0.9");
    EXPECT_EQ(KeptSerial(), 50u);
    EXPECT_EQ(CountRequests("/update/"), fileRequests);
    EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
  }
}

// A failure at the second file: the update goes in whole or not at all, so no file is
// installed or recorded (the first, fetched and checked, is not put in either), the third
// is not asked for, the box is shown, the serial is not kept and the installed client
// starts.
struct MiddleFault {
  const char* name;
  const char* mode;    // the server's fault for the file's address
  const char* detail;  // in the box's second line
  std::function<void(std::vector<Entry>&, std::string& manifest)> spoil;
};

class MiddleFailure : public ThreeFiles {
 protected:
  void Check(const MiddleFault& fault) {
    SCOPED_TRACE(fault.name);
    Write(folder + "Brimvale", "installed client");
    Write(folder + "images/logo.gif", "installed logo");
    ASSERT_TRUE(WriteInstalledVersion(folder, 1, "0.5", nullptr));
    auto entries = Entries(fault.mode);
    std::string manifest = Manifest(entries, 42);
    if (fault.spoil) fault.spoil(entries, manifest);
    server->PublishDocument(Document(entries));
    server->PublishManifest(manifest);
    const int readmeBefore = CountRequests("/update/readme.txt");

    EXPECT_EQ(Run(), LauncherState::Ended);
    EXPECT_EQ(OnlyBoxHeading(fault.detail), kTransferFailedText);
    ASSERT_FALSE(asker.asked.empty());
    EXPECT_EQ(asker.asked[0].caption, kUpdateCaption);
    EXPECT_EQ(asker.asked[0].icon, MessageIcon::Information);
    EXPECT_EQ(Read(folder + "Brimvale"), "installed client");
    EXPECT_EQ(ReadInstalledVersion(folder, 0), "");
    EXPECT_EQ(Read(folder + "images/logo.gif"), "installed logo");
    EXPECT_EQ(ReadInstalledVersion(folder, 1), "0.5");
    EXPECT_EQ(Read(folder + "readme.txt"), "old readme");
    EXPECT_EQ(ReadInstalledVersion(folder, 2), "");
    EXPECT_EQ(KeptSerial(), 0u);
    EXPECT_EQ(CountRequests("/update/readme.txt"), readmeBefore);
    EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
    // No temporary file is left behind.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Brimvale", "images/", "images/logo.gif",
                                                   "readme.txt", "verinfo.ini"}));
  }
};

void ReplaceLogoLine(std::string& manifest, const std::string& with) {
  const std::size_t at = manifest.find("images/logo.gif");
  const std::size_t begin = manifest.rfind("file ", at);
  manifest.replace(begin, manifest.find('\n', at) - begin, with);
}

TEST_P(MiddleFailure, InstallsNothingAndStopsThere) {
  const MiddleFault faults[] = {
      {"name the manifest does not list", "", kFileNotListedText,
       [](std::vector<Entry>&, std::string& m) {
         m.replace(m.find("images/logo.gif"), 15, "images/other.gif");
       }},
      {"version the manifest does not list (and none newer)", "", kFileNotListedText,
       [](std::vector<Entry>&, std::string& m) {
         m.replace(m.find(" 1.0 images/logo.gif"), 20, " 0.4 images/logo.gif");
       }},
      {"another listed file's bytes under its name", "", kFileContentWrongText,
       [this](std::vector<Entry>& e, std::string& m) {
         const std::string other = Content("other", 5000);
         server->Publish("other.gif", other);
         m += "file " + server->Sha256HexOf(other) + " 5000 1.0 images/other.gif\n";
         e[1].url = server->FileUrl("other.gif");
       }},
      {"wrong hash", "", kFileContentWrongText,
       [](std::vector<Entry>&, std::string& m) {
         ReplaceLogoLine(m, "file " + std::string(64, 'a') + " 5000 1.0 images/logo.gif");
       }},
      {"shorter than listed", "", kFileSizeWrongText,
       [this](std::vector<Entry>&, std::string& m) {
         ReplaceLogoLine(
             m, "file " + server->Sha256HexOf(Content("logo", 5000)) + " 5001 1.0 images/logo.gif");
       }},
      {"longer than listed, without end", "endless", "longer than", nullptr},
      {"a byte at a time past the deadline", "trickle", "timed out", nullptr},
      {"connection cut halfway", "drop", "", nullptr},
      {"server stalls halfway", "stall", "nothing was sent or received", nullptr},
  };
  for (const auto& fault : faults) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    Write(folder + "readme.txt", "old readme");
    Check(fault);
  }
}

// The bar's size comes from the manifest, so an answer without Content-Length still shows
// its percentage.
TEST_P(ThreeFiles, WithoutContentLengthTheBarStillShowsThePercentage) {
  PublishUpdate(Entries("nolength"));
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "1.0");
  EXPECT_EQ(view.received, -1);
  ASSERT_FALSE(view.percents.empty());
  EXPECT_EQ(view.percents.back(), 100);
}

TEST_P(ThreeFiles, WithoutAKeyNothingIsInstalledAndTheBoxSaysWhy) {
  PublishUpdate(Entries());
  Write(folder + "Brimvale", "old client");
  const std::pair<std::string, std::string> cases[] = {
      {"", kNoUpdateKeyText},
      {"AAAA", kBadUpdateKeyText},
      {server->publicKey() + "AA", kBadUpdateKeyText}};
  for (const auto& [badKey, text] : cases) {
    SCOPED_TRACE(badKey);
    key = badKey;
    EXPECT_EQ(Run(), LauncherState::Ended);
    EXPECT_EQ(Boxes(), std::vector<std::string>{text});
    EXPECT_EQ(Read(folder + "Brimvale"), "old client");
    EXPECT_FALSE(fs::exists(VerinfoPath(folder)));
    EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
    EXPECT_EQ(CountRequests("/update/"), 0);
    EXPECT_EQ(CountRequests(".manifest"), 0);
  }
}

TEST_P(ThreeFiles, PathsOutsideTheFolderAreNeverWrittenOrStarted) {
  PublishUpdate({{"..*escaped", "1", server->FileUrl("readme.txt"), "readme.txt"},
                 {"*tmp*absolute", "1", server->FileUrl("readme.txt"), "readme.txt"},
                 {"sub*..*..*escaped2", "1", server->FileUrl("readme.txt"), "readme.txt"},
                 {"C:*drive", "1", server->FileUrl("readme.txt"), "readme.txt"},
                 {"BrimvaleLauncher", "9", server->FileUrl("readme.txt"), "readme.txt"},
                 {"ok*inside.txt", "1", server->FileUrl("readme.txt"), "readme.txt"}});
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(fs::exists(app.path() / "escaped"));
  EXPECT_FALSE(fs::exists(app.path() / "escaped2"));
  EXPECT_FALSE(fs::exists("/tmp/absolute"));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ok/", "ok/inside.txt", "readme.txt",
                                                 "verinfo.ini", "verinfo.serial"}));
  EXPECT_EQ(ReadInstalledVersion(folder, 5), "1");
  EXPECT_EQ(ReadInstalledVersion(folder, 4), "");
  EXPECT_EQ(CountRequests("/update/"), 1);
  // The first entry was refused, so there is no client to start.
  EXPECT_TRUE(started.empty());
}

TEST_P(ThreeFiles, ALinkAtATargetIsReplacedAndItsDestinationLeftAlone) {
  const fs::path outside = app.path() / "outside.txt";
  Write(outside, "precious");
  fs::remove(folder + "readme.txt");
  fs::create_symlink(outside, folder + "readme.txt");
  PublishUpdate(Entries());
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(Read(outside), "precious");
  EXPECT_FALSE(fs::is_symlink(folder + "readme.txt"));
  EXPECT_EQ(Read(folder + "readme.txt"), Content("readme", 3000));
}

TEST_P(ThreeFiles, ALinkInPlaceOfAFolderStopsWithTheErrorAndWritesNothingThere) {
  const fs::path outside = app.path() / "elsewhere";
  fs::create_directories(outside);
  Write(outside / ".logo.gif.download-abcd1234", "not the launcher's");
  fs::create_directory_symlink(outside, folder + "images");
  PublishUpdate(Entries());
  EXPECT_EQ(Run(), LauncherState::StayingOpen);
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_NE(asker.asked[0].text.find("images"), std::string::npos);
  EXPECT_EQ(Read(outside / ".logo.gif.download-abcd1234"), "not the launcher's");
  EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), ".logo.gif.download-abcd1234");
  EXPECT_EQ(ReadInstalledVersion(folder, 0), "");  // the file before it is not put in alone
  EXPECT_FALSE(fs::exists(folder + "Brimvale"));
  EXPECT_EQ(Read(folder + "readme.txt"), "old readme");
  EXPECT_TRUE(started.empty());
}

TEST_P(ThreeFiles, ATargetThatCannotBeWrittenStopsWithTheErrorWithoutStartingTheClient) {
  fs::remove(folder + "readme.txt");
  fs::create_directories(folder + "readme.txt/held");
  PublishUpdate(Entries());
  EXPECT_EQ(Run(), LauncherState::StayingOpen);
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_NE(asker.asked[0].text.find("readme.txt"), std::string::npos);
  EXPECT_TRUE(started.empty());
  // Nothing went in: the files before it were fetched but are not put in alone.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"images/", "readme.txt/", "readme.txt/held/"}));
}

TEST_P(ThreeFiles, AFileMissingOnTheServerInstallsNothingAndStartsTheInstalledClient) {
  Write(folder + "Brimvale", "installed client");
  auto entries = Entries();
  entries[1].url = server->FileUrl("no-such-file.gif");
  PublishUpdate(entries);
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(OnlyBoxHeading("404"), kTransferFailedText);
  EXPECT_EQ(Read(folder + "Brimvale"), "installed client");
  EXPECT_EQ(ReadInstalledVersion(folder, 0), "");
  EXPECT_EQ(KeptSerial(), 0u);
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
}

// A file of an install, checked and waiting beside its target.
PendingFile Listed(std::size_t n, const std::string& name, const std::string& bytes) {
  PendingFile f;
  f.position = n;
  f.sha256 = Sha256Of(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  f.size = bytes.size();
  f.version = "1.0";
  f.name = name;
  f.suffix = "r3sum3me";
  return f;
}

// What a run of serial 44 leaves when it is stopped while it renames the checked files into
// place: the client already renamed, the logo and the readme still beside their targets.
PendingInstall ThreeFiles::LeaveStoppedInstall() const {
  PublishUpdate(Entries(), 44);
  Write(folder + "images/logo.gif", "old logo");
  EXPECT_TRUE(WriteInstalledVersion(folder, 0, "0.9", nullptr));
  EXPECT_TRUE(WriteInstalledVersion(folder, 1, "0.9", nullptr));
  EXPECT_TRUE(WriteInstalledVersion(folder, 2, "0.9", nullptr));
  EXPECT_TRUE(WriteAcceptedSerial(folder, 43, nullptr));
  Write(folder + "Brimvale", Content("client"));
  Write(folder + "images/.logo.gif.download-r3sum3me", Content("logo", 5000));
  Write(folder + ".readme.txt.download-r3sum3me", Content("readme", 3000));
  PendingInstall pending;
  pending.serial = 44;
  pending.files = {Listed(0, "Brimvale", Content("client")),
                   Listed(1, "images/logo.gif", Content("logo", 5000)),
                   Listed(2, "readme.txt", Content("readme", 3000))};
  EXPECT_TRUE(WritePendingInstall(folder, pending, nullptr));
  return pending;
}

// A run stopped while it renamed the checked files into place: the next start finishes the
// same install from what it left, before anything is fetched, so the client never starts on
// a mix of old and new files.
TEST_P(ThreeFiles, AnInstallStoppedDuringItsRenamesIsFinishedAtTheNextStart) {
  PendingInstall pending = LeaveStoppedInstall();

  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_TRUE(view.files.empty());  // nothing had to be fetched
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_EQ(Read(folder + "readme.txt"), Content("readme", 3000));
  for (int n = 0; n < 3; ++n) EXPECT_EQ(ReadInstalledVersion(folder, n), "1.0") << n;
  EXPECT_EQ(KeptSerial(), 44u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Brimvale", "images/", "images/logo.gif",
                                                 "readme.txt", "verinfo.ini", "verinfo.serial"}));
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});

  // A file it left that no longer matches is not put in: the box says so, and the file is
  // fetched again in the same run.
  Write(folder + "images/logo.gif", "old logo");
  ASSERT_TRUE(WriteInstalledVersion(folder, 1, "0.9", nullptr));
  Write(folder + "images/.logo.gif.download-r3sum3me", "spoilt");
  pending.files = {Listed(1, "images/logo.gif", Content("logo", 5000))};
  ASSERT_TRUE(WritePendingInstall(folder, pending, nullptr));
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(OnlyBoxHeading("logo.gif"), kUnfinishedUpdateText);
  EXPECT_EQ(view.files, std::vector<std::string>{folder + "images/logo.gif"});
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_FALSE(fs::exists(PendingInstallPath(folder)));
}

// A stopped install whose serial cannot be kept (a folder stands where the serial file
// belongs) cannot be finished: its record and the checked files it names stay for the next
// start, the client is not started on the mix of old and new files, and the box says why.
// Once the serial can be kept, the next start finishes it.
TEST_P(ThreeFiles, AnInstallThatCannotBeFinishedKeepsItsFilesAndStartsNoClient) {
  LeaveStoppedInstall();
  fs::remove(folder + "verinfo.serial");
  fs::create_directories(folder + "verinfo.serial/held");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), LauncherState::StayingOpen);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(OnlyBoxHeading("verinfo.serial"), kUnfinishedUpdateText);
  EXPECT_EQ(asker.asked[0].icon, MessageIcon::Warning);
  EXPECT_NE(err.find("verinfo.serial"), std::string::npos) << err;
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(view.files.empty());
  EXPECT_TRUE(fs::exists(PendingInstallPath(folder)));
  EXPECT_EQ(Read(folder + "images/.logo.gif.download-r3sum3me"), Content("logo", 5000));
  EXPECT_EQ(Read(folder + ".readme.txt.download-r3sum3me"), Content("readme", 3000));
  EXPECT_EQ(Read(folder + "readme.txt"), "old readme");

  fs::remove_all(folder + "verinfo.serial");
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_TRUE(view.files.empty());
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_EQ(Read(folder + "readme.txt"), Content("readme", 3000));
  EXPECT_EQ(KeptSerial(), 44u);
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
}

// The manifest is fetched and checked on every run. A file it lists with a version newer
// than the installed one comes in even when a stale document marks nothing, from the
// document's address for that name, checked against the manifest; the stale document then
// does not make it fetch anything again.
TEST_P(ThreeFiles, AStaleVersionDocumentDoesNotHoldBackWhatTheManifestListsAsNewer) {
  PublishUpdate(Entries());
  ASSERT_EQ(Run(), LauncherState::Ended);
  const std::string kNewLogo = Content("logo-1.1", 6000);
  server->Publish("logo.gif", kNewLogo);
  std::string manifest = Manifest(Entries(), 45);
  manifest.replace(manifest.find(" 1.0 images/logo.gif"), 20, " 1.1 images/logo.gif");
  server->PublishManifest(manifest);  // the document still says 1.0 for every file
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_EQ(view.files, std::vector<std::string>{folder + "images/logo.gif"});
  EXPECT_EQ(Read(folder + "images/logo.gif"), kNewLogo);
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "1.1");
  EXPECT_EQ(KeptSerial(), 45u);

  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_TRUE(view.files.empty());

  // Newer by number, not by letters: 1.10 follows 1.9.
  ASSERT_TRUE(WriteInstalledVersion(folder, 1, "1.9", nullptr));
  manifest = Manifest(Entries(), 46);
  manifest.replace(manifest.find(" 1.0 images/logo.gif"), 20, " 1.10 images/logo.gif");
  server->PublishManifest(manifest);
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(view.files, std::vector<std::string>{folder + "images/logo.gif"});
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "1.10");
}

// An expired manifest installs nothing even when the document marks nothing, and is told
// in the window and on stderr.
TEST_P(ThreeFiles, AnExpiredManifestIsToldOnEveryRunAndInstallsNothing) {
  PublishUpdate(Entries());
  ASSERT_EQ(Run(), LauncherState::Ended);
  server->Publish("logo.gif", Content("logo-1.1", 6000));
  std::string manifest = Manifest(Entries(), 50, "2020-01-01T00:00:00Z");
  manifest.replace(manifest.find(" 1.0 images/logo.gif"), 20, " 1.1 images/logo.gif");
  server->PublishManifest(manifest);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), LauncherState::Ended);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(OnlyBoxHeading(kManifestExpiredText), kManifestRefusedText);
  EXPECT_NE(err.find(kManifestExpiredText), std::string::npos) << err;
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "1.0");
  EXPECT_EQ(KeptSerial(), 42u);
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
}

// A client that cannot be started is told, with the reason, after an update and without.
TEST_P(ThreeFiles, AClientThatCannotStartIsToldInTheBox) {
  startError = "cannot start Brimvale: Exec format error";
  PublishUpdate(Entries());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "after an update" : "nothing to update");
    EXPECT_EQ(Run(), LauncherState::Ended);
    EXPECT_EQ(OnlyBoxHeading("Exec format error"), kClientStartFailedText);
    EXPECT_EQ(asker.asked[0].icon, MessageIcon::Warning);
    EXPECT_EQ(started.size(), 1u);
  }
}

// What a killed run left (its temporary files) goes at the next start, even when nothing
// is downloaded; files of other forms, and anything behind a link, stay.
TEST_P(ThreeFiles, TemporaryFilesOfAKilledRunAreSweptAtStart) {
  PublishUpdate(Entries());
  ASSERT_EQ(Run(), LauncherState::Ended);
  const std::vector<std::string> installed = Listing();
  const std::vector<std::string> leftovers = {
      ".Brimvale.download-k1ll3dxx",        ".readme.txt.download-00000000",
      "images/.logo.gif.download-abcdefgh", "verinfo.ini.tmp-AbC123",
      "verinfo.serial.tmp-x1Y2z3",          "verinfo.pending.tmp-a1B2c3"};
  const std::vector<std::string> kept = {".profile", "notes.download-abcdefgh",
                                         ".readme.txt.download-short", "verinfo.ini.tmp-toolong1",
                                         "images/.other.gif.download-abcdefgh"};
  for (const auto& name : leftovers) Write(folder + name, "left");
  for (const auto& name : kept) Write(folder + name, "mine");
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(view.files.empty());  // nothing was downloaded
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(folder + name)) << name;
  for (const auto& name : kept) EXPECT_EQ(Read(folder + name), "mine") << name;
}

// Version texts go back and forth through verinfo.ini byte for byte, so a file is not fetched
// again on every run because its recorded text reads back otherwise.
TEST_P(UpdateRunTest, VersionTextsOfAnyBytesAreRecordedExactlyAndNotFetchedAgain) {
  server->Publish("a", "A");
  server->Publish("b", "B");
  server->Publish("c", "C");
  // Quotes, a blank inside quotes, and bytes that are no CP949.
  const std::vector<Entry> entries = {{"a", "\"2.0\"", server->FileUrl("a"), "a"},
                                      {"b", "' 2.0 '", server->FileUrl("b"), "b"},
                                      {"c", "2.0\xFF\x80", server->FileUrl("c"), "c"}};
  server->PublishDocument(Document(entries));
  std::string manifest =
      "brimvale-update-manifest 1\nserial 1\nexpires " + std::string(kFarFuture) + "\n";
  const char* listed[][3] = {
      {"a", "\"2.0\"", "A"}, {"b", "'%202.0%20'", "B"}, {"c", "2.0%FF%80", "C"}};
  for (const auto& l : listed)
    manifest += "file " + server->Sha256HexOf(l[2]) + " 1 " + l[1] + " " + l[0] + "\n";
  server->PublishManifest(manifest);
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  EXPECT_EQ(ReadInstalledVersion(folder, 0), "\"2.0\"");
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "' 2.0 '");
  EXPECT_EQ(ReadInstalledVersion(folder, 2), "2.0\xFF\x80");
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(view.files.empty());
}

TEST_P(UpdateRunTest, AMissingVersionDocumentShowsTheErrorAndStaysOpen) {
  EXPECT_EQ(Run(), LauncherState::StayingOpen);
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_NE(asker.asked[0].text.find("VersionInfo.asp"), std::string::npos);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(fs::exists(VerinfoPath(folder)));
}

TEST_P(UpdateRunTest, WhileTheClientRunsNothingIsFetchedOrStarted) {
  clientRunning = true;
  server->PublishDocument(Document({{"Brimvale", "1", server->FileUrl("Brimvale"), ""}}));
  EXPECT_EQ(Run(), LauncherState::ClientRunning);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kClientRunningText});
  EXPECT_EQ(asker.asked[0].icon, MessageIcon::Information);
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_TRUE(started.empty());
}

TEST_P(UpdateRunTest, ASecondLauncherOfTheFolderSaysSoAndEnds) {
  server->PublishDocument(Document({{"Brimvale", "1", server->FileUrl("Brimvale"), ""}}));
  Write(folder + ".Brimvale.download-abcdefgh", "the first launcher's");
  LauncherLock first = AcquireLauncherLock(folder);
  ASSERT_EQ(first.state, LauncherLockState::Taken);
  EXPECT_EQ(Run(), LauncherState::LauncherRunning);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kLauncherRunningText});
  EXPECT_EQ(asker.asked[0].icon, MessageIcon::Information);
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(fs::exists(folder + ".Brimvale.download-abcdefgh"));  // not its to sweep
  // Another folder's launcher is not held up.
  const std::string mine = folder;
  folder = (app.path() / "other").string() + "/";
  fs::create_directories(folder);
  Run();
  EXPECT_EQ(OnlyBoxHeading(), kManifestRefusedText);  // none published: it got that far
  folder = mine;
  first.lock.reset();
  Run();
  EXPECT_EQ(OnlyBoxHeading(), kManifestRefusedText);
  EXPECT_FALSE(fs::exists(folder + ".Brimvale.download-abcdefgh"));
}

INSTANTIATE_TEST_SUITE_P(Servers, UpdateRunTest,
                         ::testing::Values(Backend::Local, Backend::Independent));
INSTANTIATE_TEST_SUITE_P(Servers, ThreeFiles,
                         ::testing::Values(Backend::Local, Backend::Independent));
INSTANTIATE_TEST_SUITE_P(Servers, MiddleFailure,
                         ::testing::Values(Backend::Local, Backend::Independent));

// The checked downloads a pending install names are its own, not a killed run's leftovers:
// neither sweep takes them; the other leftovers beside them still go.
TEST(LeftoverSweep, TheDownloadsAPendingInstallNamesStay) {
  TempDir app;
  const std::string folder = app.path().string() + "/";
  PendingInstall pending;
  pending.serial = 7;
  pending.files = {Listed(1, "images/logo.gif", "logo"), Listed(2, "readme.txt", "readme")};
  ASSERT_TRUE(WritePendingInstall(folder, pending, nullptr));
  const std::vector<std::string> named = {"images/.logo.gif.download-r3sum3me",
                                          ".readme.txt.download-r3sum3me"};
  const std::vector<std::string> leftovers = {"images/.logo.gif.download-k1ll3dxx",
                                              ".readme.txt.download-k1ll3dxx"};
  for (const auto& name : named) Write(folder + name, "checked");
  for (const auto& name : leftovers) Write(folder + name, "left");
  SweepLauncherFolder(folder);
  SweepEntryFolder(folder, *SplitSafeEntry("images/logo.gif"));
  for (const auto& name : named) EXPECT_EQ(Read(folder + name), "checked") << name;
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(folder + name)) << name;
}

// The real lock the client's main window holds is what the launcher tests.
TEST(ClientWindowLock, TheLockOfTheClientsMainWindowTellsItIsOpen) {
  // A runtime folder of this test's own, so that real clients and other tests are not met.
  TempDir runtime;
  fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_FALSE(IsClientWindowOpen());
  {
    auto lock = InstanceLock::Acquire(kMainWindowLockName);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(IsClientWindowOpen());
  }
  EXPECT_FALSE(IsClientWindowOpen());
  if (old)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace brimvale
