// The launcher's whole run against a real server: the local service with our signatures and
// an independent file server with OpenSSL's, through the same cases.
#include "launcher/update_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "common/instance_lock.h"
#include "launcher/client_window_lock.h"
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
    s.timeouts = {5, 1};
    return s;
  }

  // FormCreate, then the timer's work when downloads are pending, as the window runs them.
  LauncherState Run() {
    asker = ScriptedAsker();
    view = RecordingView();
    started.clear();
    UpdateRun run(
        Setup(), asker, view,
        [this](const std::string& p) {
          started.push_back(p);
          return true;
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
    return {{"Brimvale", "1.0", server->FileUrl("Brimvale")},
            {"images*logo.gif", "1.0", server->FileUrl("logo.gif", middleMode)},
            {"readme.txt", "1.0", server->FileUrl("readme.txt")}};
  }
};

TEST_P(ThreeFiles, FirstRunFetchesEveryFileRecordsItsVersionAndStartsTheClient) {
  server->PublishDocument(Document(Entries()));
  Write(folder + ".readme.txt.download-left1", "left by a crash");
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Read(folder + "Brimvale"), Content("client"));
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_EQ(Read(folder + "readme.txt"), Content("readme", 3000));  // present, fetched all the same
  EXPECT_EQ(Mode("Brimvale"), 0755u);
  EXPECT_EQ(Mode("readme.txt"), 0644u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Brimvale", "images/", "images/logo.gif",
                                                 "readme.txt", "verinfo.ini"}));
  for (int n = 0; n < 3; ++n) EXPECT_EQ(ReadInstalledVersion(folder, n), "1.0");
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
  EXPECT_EQ(view.files, (std::vector<std::string>{folder + "Brimvale", folder + "images/logo.gif",
                                                  folder + "readme.txt"}));
  // Progress: rounded up, "Done" territory reached, the text of the last step.
  ASSERT_FALSE(view.percents.empty());
  EXPECT_EQ(view.percents.back(), 100);
  EXPECT_EQ(view.texts.back(), "%  0.0MB/0.0MB");  // readme: 3000 bytes

  // Everything current: only the document is asked for; the client starts at once.
  WaitForRequests(10);  // the document, then HEAD, GET and .sig of each file
  const std::size_t before = server->Requests().size();
  EXPECT_EQ(before, 10u);
  EXPECT_EQ(Run(), LauncherState::Ended);
  WaitForRequests(before + 1);
  const auto after = server->Requests();
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_NE(after.back().find("VersionInfo.asp"), std::string::npos);
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
  EXPECT_TRUE(view.files.empty());

  // Any difference of the version text counts, an older one too.
  auto entries = Entries();
  entries[1].version = "0.9";
  server->Publish("logo.gif", Content("logo-old", 4000));
  server->PublishDocument(Document(entries));
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo-old", 4000));
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "0.9");
  EXPECT_EQ(view.files, std::vector<std::string>{folder + "images/logo.gif"});

  // A missing file is fetched again although its version is recorded.
  fs::remove(folder + "readme.txt");
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(view.files, std::vector<std::string>{folder + "readme.txt"});
}

// A failure at the second file: the first is installed and recorded, the second keeps its
// bytes and its key, the third is not asked for, the box is shown and the client starts.
struct MiddleFault {
  const char* name;
  const char* mode;  // the server's fault for the file's address
  enum { Good, Missing, Tampered, OtherKey, Garbage, Empty } sig;
};

class MiddleFailure : public ThreeFiles {
 protected:
  void Check(const MiddleFault& fault) {
    SCOPED_TRACE(fault.name);
    const std::string fresh = Content("logo-new", 5000);
    server->Publish("logo.gif", fresh);
    const std::string sigPath = "update/logo.gif.sig";
    switch (fault.sig) {
      case MiddleFault::Good:
        break;
      case MiddleFault::Missing:
        server->Publish("logo.gif", fresh, false);
        break;
      case MiddleFault::Tampered:
        server->WriteRaw("update/logo.gif", fresh.substr(0, 4999) + "X");
        break;
      case MiddleFault::OtherKey:
        server->WriteRaw(sigPath, testing::SignatureByAnotherKey(fresh));
        break;
      case MiddleFault::Garbage:
        server->WriteRaw(sigPath, "not a signature at all\n");
        break;
      case MiddleFault::Empty:
        server->WriteRaw(sigPath, "");
        break;
    }
    Write(folder + "images/logo.gif", "installed logo");
    ASSERT_TRUE(WriteInstalledVersion(folder, 1, "0.5", nullptr));
    server->PublishDocument(Document(Entries(fault.mode)));
    const int readmeBefore = CountRequests("/update/readme.txt");

    EXPECT_EQ(Run(), LauncherState::Ended);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kTransferFailedText});
    EXPECT_EQ(asker.asked[0].caption, kUpdateCaption);
    EXPECT_EQ(asker.asked[0].icon, MessageIcon::Information);
    EXPECT_EQ(Read(folder + "Brimvale"), Content("client"));
    EXPECT_EQ(ReadInstalledVersion(folder, 0), "1.0");
    EXPECT_EQ(Read(folder + "images/logo.gif"), "installed logo");
    EXPECT_EQ(ReadInstalledVersion(folder, 1), "0.5");
    EXPECT_EQ(Read(folder + "readme.txt"), "old readme");
    EXPECT_EQ(ReadInstalledVersion(folder, 2), "");
    EXPECT_EQ(CountRequests("/update/readme.txt"), readmeBefore);
    EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
    // No temporary file is left behind.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Brimvale", "images/", "images/logo.gif",
                                                   "readme.txt", "verinfo.ini"}));
  }
};

TEST_P(MiddleFailure, LeavesTheFailedFileAndItsKeyAndStopsThere) {
  const MiddleFault faults[] = {
      {"tampered file", "", MiddleFault::Tampered},
      {"missing signature", "", MiddleFault::Missing},
      {"signature by another key", "", MiddleFault::OtherKey},
      {"malformed signature", "", MiddleFault::Garbage},
      {"empty signature", "", MiddleFault::Empty},
      {"connection cut halfway", "drop", MiddleFault::Good},
      {"server stalls halfway", "stall", MiddleFault::Good},
  };
  for (const auto& fault : faults) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    Write(folder + "readme.txt", "old readme");
    Check(fault);
  }
}

TEST_P(ThreeFiles, WithoutContentLengthTheFileComesWithoutPercentage) {
  server->PublishDocument(Document(Entries("nolength")));
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Read(folder + "images/logo.gif"), Content("logo", 5000));
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "1.0");
  EXPECT_EQ(view.received, 5000);
}

TEST_P(ThreeFiles, ASizeThatIsNoNumberSkipsTheFileSilently) {
  server->PublishDocument(Document(Entries("badlength")));
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(fs::exists(folder + "images/logo.gif"));
  EXPECT_EQ(ReadInstalledVersion(folder, 1), "");
  EXPECT_EQ(Read(folder + "readme.txt"), Content("readme", 3000));
  EXPECT_EQ(started, std::vector<std::string>{folder + "Brimvale"});
}

TEST_P(ThreeFiles, WithoutAKeyNothingIsInstalledAndTheBoxSaysWhy) {
  server->PublishDocument(Document(Entries()));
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
  }
}

TEST_P(ThreeFiles, PathsOutsideTheFolderAreNeverWrittenOrStarted) {
  server->PublishDocument(Document({{"..*escaped", "1", server->FileUrl("readme.txt")},
                                    {"*tmp*absolute", "1", server->FileUrl("readme.txt")},
                                    {"sub*..*..*escaped2", "1", server->FileUrl("readme.txt")},
                                    {"C:*drive", "1", server->FileUrl("readme.txt")},
                                    {"BrimvaleLauncher", "9", server->FileUrl("readme.txt")},
                                    {"ok*inside.txt", "1", server->FileUrl("readme.txt")}}));
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(fs::exists(app.path() / "escaped"));
  EXPECT_FALSE(fs::exists(app.path() / "escaped2"));
  EXPECT_FALSE(fs::exists("/tmp/absolute"));
  EXPECT_EQ(Listing(),
            (std::vector<std::string>{"ok/", "ok/inside.txt", "readme.txt", "verinfo.ini"}));
  EXPECT_EQ(ReadInstalledVersion(folder, 5), "1");
  EXPECT_EQ(ReadInstalledVersion(folder, 4), "");
  EXPECT_EQ(CountRequests("HEAD"), 1);
  // The first entry was refused, so there is no client to start.
  EXPECT_TRUE(started.empty());
}

TEST_P(ThreeFiles, ALinkAtATargetIsReplacedAndItsDestinationLeftAlone) {
  const fs::path outside = app.path() / "outside.txt";
  Write(outside, "precious");
  fs::remove(folder + "readme.txt");
  fs::create_symlink(outside, folder + "readme.txt");
  server->PublishDocument(Document(Entries()));
  EXPECT_EQ(Run(), LauncherState::Ended);
  EXPECT_EQ(Read(outside), "precious");
  EXPECT_FALSE(fs::is_symlink(folder + "readme.txt"));
  EXPECT_EQ(Read(folder + "readme.txt"), Content("readme", 3000));
}

TEST_P(ThreeFiles, ALinkInPlaceOfAFolderStopsWithTheErrorAndWritesNothingThere) {
  const fs::path outside = app.path() / "elsewhere";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, folder + "images");
  server->PublishDocument(Document(Entries()));
  EXPECT_EQ(Run(), LauncherState::StayingOpen);
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_NE(asker.asked[0].text.find("images"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(ReadInstalledVersion(folder, 0), "1.0");  // the file before it is in
  EXPECT_EQ(Read(folder + "readme.txt"), "old readme");
  EXPECT_TRUE(started.empty());
}

TEST_P(ThreeFiles, ATargetThatCannotBeWrittenStopsWithTheErrorWithoutStartingTheClient) {
  fs::remove(folder + "readme.txt");
  fs::create_directories(folder + "readme.txt/held");
  server->PublishDocument(Document(Entries()));
  EXPECT_EQ(Run(), LauncherState::StayingOpen);
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_NE(asker.asked[0].text.find("readme.txt"), std::string::npos);
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(Listing(),
            (std::vector<std::string>{"Brimvale", "images/", "images/logo.gif", "readme.txt/",
                                      "readme.txt/held/", "verinfo.ini"}));
}

TEST_P(ThreeFiles, AFailedSizeRequestShowsTheErrorAndStaysOpen) {
  auto entries = Entries();
  entries[1].url = server->FileUrl("no-such-file.gif");
  server->PublishDocument(Document(entries));
  EXPECT_EQ(Run(), LauncherState::StayingOpen);
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_NE(asker.asked[0].text.find("404"), std::string::npos);
  EXPECT_EQ(ReadInstalledVersion(folder, 0), "1.0");
  EXPECT_TRUE(started.empty());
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
  server->PublishDocument(Document({{"Brimvale", "1", server->FileUrl("Brimvale")}}));
  EXPECT_EQ(Run(), LauncherState::ClientRunning);
  EXPECT_EQ(Boxes(), std::vector<std::string>{kClientRunningText});
  EXPECT_EQ(asker.asked[0].icon, MessageIcon::Information);
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_TRUE(started.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, UpdateRunTest,
                         ::testing::Values(Backend::Local, Backend::Independent));
INSTANTIATE_TEST_SUITE_P(Servers, ThreeFiles,
                         ::testing::Values(Backend::Local, Backend::Independent));
INSTANTIATE_TEST_SUITE_P(Servers, MiddleFailure,
                         ::testing::Values(Backend::Local, Backend::Independent));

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
