// The launcher's window offscreen against the local service: its layout, the bar moving
// during a slow download, the end of the run. BRIMVALE_SCREENSHOT_DIR, when set, receives a
// picture of the window in the middle of the download.
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <future>

#include "launcher/ui/tt_update.h"
#include "launcher/update_manifest.h"
#include "launcher/update_signature.h"
#include "support/dev_service_process.h"

using namespace brimvale;
namespace fs = std::filesystem;

namespace {

// Drives the launcher window through whole runs against a local service process and checks what it
// shows, which client it starts and which boxes it raises. Each run test fills folders, builds the
// setup and hooks, connects its signal spies and then calls FormCreate, whose run does its slow
// work off the window's thread and reports back through formCreated and ended. The hooks replace
// the running-client check, the client start and the message box, so a test decides their results
// and reads afterwards what was recorded.
class RecordingAsker : public MessageAsker {
 public:
  QStringList texts;
  // Answers OK at once instead of opening a modal box, so a run that reports something carries on
  // unattended.
  int Ask(const std::string&, const std::string& text, MessageIcon, MessageButtons) override {
    texts << QString::fromStdString(text);
    return kResultOk;
  }
};

// The temporary stream closes at the end of its statement, so the file is complete on return.
// Binary mode keeps the CRLF of an ini text as written.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

// Each private slot is one test. Q_OBJECT in a .cpp file needs the moc output included after the
// class.
class TestTTUpdate : public QObject {
  Q_OBJECT

 private slots:
  void layoutIsTheDesignedOne() {
    // FormCreate is not called here, so no run starts and the download timer stays idle.
    TTUpdate w(LauncherSetup{});
    QCOMPARE(w.objectName(), QStringLiteral("TTUpdate"));
    QCOMPARE(w.windowTitle(), QStringLiteral("브림베일 뷰어 업데이트"));
    QCOMPARE(w.size(), QSize(374, 123));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(99, 98, 100));
    QCOMPARE(w.lbCurFile()->text(), QStringLiteral("현재진행률"));
    QCOMPARE(w.lbCurFile()->pos(), QPoint(14, 42));
    QCOMPARE(w.gPer()->geometry(), QRect(12, 57, 346, 21));
    QCOMPARE(w.gPer()->shownText(), QStringLiteral("0%  0.0MB/0.0MB"));
    QCOMPARE(w.DownloadTimer()->interval(), 1000);
    QVERIFY(!w.DownloadTimer()->isActive());
    // The number is put in front of the given text, except at 100, where the bar shows Done and
    // drops the text.
    w.SetProgress(57, "%  1.2MB/3.4MB");
    QCOMPARE(w.gPer()->shownText(), QStringLiteral("57%  1.2MB/3.4MB"));
    w.SetProgress(100, "%  3.4MB/3.4MB");
    QCOMPARE(w.gPer()->shownText(), QStringLiteral("Done"));
    // Without a total only the amount is shown: 1258291 / 1048576 is just under 1.2, which rounds
    // to 1.2MB.
    w.SetReceived(1258291);
    QCOMPARE(w.gPer()->shownText(), QStringLiteral("1.2MB"));
  }

  void slowDownloadMovesTheBarThenStartsTheClient() {
    QTemporaryDir scratch;
    const fs::path data = scratch.filePath(QStringLiteral("service")).toStdString();
    // The trailing slash matters, since file names are appended to this string directly.
    const std::string folder = scratch.filePath(QStringLiteral("app")).toStdString() + "/";
    fs::create_directories(folder);

    // A 3.4 MB client sent at 1 MB a second, so the bar is seen in the middle.
    std::string client(3565158, '\0');
    for (std::size_t i = 0; i < client.size(); ++i) client[i] = static_cast<char>(i * 7 % 251);
    const UpdateSecretSeed seed = NewUpdateSecretSeed();
    const UpdatePublicKey pk = PublicKeyOfSeed(seed);
    Write(data / "site/update/Brimvale", client);
    // The last field leads to /update/Brimvale under the service, the file written above and the
    // path slowed below.
    Write(data / "site/include/Appinfo/VersionInfo.asp",
          "files\\Brimvale|versions\\2.0|urls\\$SERVICE$^update^Brimvale");
    UpdateManifest manifest;
    manifest.serial = 1;
    manifest.expires = *ParseUtcTime("2099-01-01T00:00:00Z");
    manifest.files.push_back(
        {Sha256Of(reinterpret_cast<const unsigned char*>(client.data()), client.size()),
         client.size(), "2.0", "Brimvale"});
    const std::string text = FormatUpdateManifest(manifest);
    // The signature covers the exact bytes of text, so the same string must be written out
    // unchanged; formatting it again after a change would break the match.
    const UpdateSignature sig =
        SignUpdate(reinterpret_cast<const unsigned char*>(text.data()), text.size(), seed);
    Write(data / "site/include/Appinfo/VersionInfo.asp.manifest", text);
    Write(data / "site/include/Appinfo/VersionInfo.asp.manifest.sig",
          ToBase64(sig.data(), sig.size()));
    // Only the client's path is slowed, so the version files arrive at full speed. 3565158 bytes
    // at 1048576 a second take about 3.4 seconds, leaving many 30 ms ticks between 40 and 100
    // percent.
    testing::DevServiceProcess service(
        data, {"--fault", "slow", "--fault-path", "/update/Brimvale", "--slow-rate", "1048576"});
    QVERIFY2(service.ok(), service.error().c_str());

    LauncherSetup setup;
    setup.launcherFolder = folder;
    setup.launcherFileName = "BrimvaleLauncher";
    setup.serviceUrl = service.url();
    // The public half of the seed that signed the manifest.
    setup.updateKey = ToBase64(pk.data(), pk.size());
    // Declared before the window, so what the hooks point to outlives it.
    RecordingAsker asker;
    QStringList started;
    TTUpdateHooks hooks;
    hooks.asker = &asker;
    hooks.clientRunning = [] { return false; };
    hooks.startClient = [&](const std::string& path, std::string*) {
      started << QString::fromStdString(path);
      return true;
    };
    TTUpdate w(setup, hooks);
    QSignalSpy ended(&w, &TTUpdate::ended);
    QSignalSpy created(&w, &TTUpdate::formCreated);
    w.FormCreate();
    // wait() counts only signals that arrive while it runs, so this relies on formCreated coming
    // from the event loop after FormCreate has returned.
    QVERIFY(created.wait(30000));
    QCOMPARE(w.state(), LauncherState::WaitingToDownload);
    QVERIFY(w.DownloadTimer()->isActive());
    QVERIFY(w.isVisible());

    // Watched from a timer of the window's thread, which fires on while the download runs
    // on the worker.
    int seenMiddle = -1;
    QString middleText, middleFile;
    QTimer watch;
    watch.setInterval(30);
    connect(&watch, &QTimer::timeout, [&] {
      // Takes one sample only: once seenMiddle leaves -1, later ticks return here, so close() is
      // also called just once.
      if (seenMiddle >= 0 || w.gPer()->value() < 40 || !w.gPer()->isVisible()) return;
      seenMiddle = w.gPer()->value();
      middleText = w.gPer()->shownText();
      middleFile = w.lbCurFile()->toolTip();
      const QByteArray dir = qgetenv("BRIMVALE_SCREENSHOT_DIR");
      if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/tt_update.png"));
      // Closing the window does not stop the downloads; the launcher ends after them.
      w.close();
    });
    watch.start();

    QVERIFY(ended.wait(30000));
    QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join(QLatin1Char('|'))));
    QVERIFY(seenMiddle >= 40 && seenMiddle < 100);
    QVERIFY2(middleText.contains(QStringLiteral("MB/3.4MB")), qPrintable(middleText));
    QCOMPARE(middleFile, QString::fromStdString(folder + "Brimvale"));
    QCOMPARE(started, QStringList{QString::fromStdString(folder + "Brimvale")});
    QCOMPARE(fs::file_size(folder + "Brimvale"), client.size());
    QVERIFY(w.isHidden());
    // The early close() must not add a second ended to the one at the end of the run.
    QCOMPARE(ended.count(), 1);
  }

  // The window is on screen while the version check waits on the host, and leaves when
  // nothing is to be done.
  void theWindowShowsBeforeTheVersionCheck() {
    std::promise<void> checked;
    // A shared_future can be copied into the lambda's capture; a plain future is move-only.
    std::shared_future<void> go = checked.get_future().share();
    RecordingAsker asker;
    TTUpdateHooks hooks;
    hooks.asker = &asker;
    // The run's first step waits until the test has looked at the window.
    hooks.clientRunning = [go] {
      // Blocks the run's own thread. On the window's thread it would deadlock, because FormCreate
      // could not return to reach set_value.
      go.wait();
      return true;
    };
    QTemporaryDir scratch;
    LauncherSetup setup;
    setup.launcherFolder = scratch.path().toStdString() + "/";
    TTUpdate w(setup, hooks);
    QSignalSpy ended(&w, &TTUpdate::ended);
    w.FormCreate();
    const bool shownWhileChecking = w.isVisible();
    checked.set_value();  // before any QVERIFY: the window's end waits for the run
    QVERIFY(shownWhileChecking);
    QVERIFY(ended.wait(30000));
    QCOMPARE(w.state(), LauncherState::ClientRunning);
    QVERIFY(w.isHidden());
  }

  // A client that cannot be started is told in the box, with the reason, before the end.
  void aClientThatCannotStartIsToldInABox() {
    QTemporaryDir scratch;
    const fs::path data = scratch.filePath(QStringLiteral("service")).toStdString();
    const std::string folder = scratch.filePath(QStringLiteral("app")).toStdString() + "/";
    Write(folder + "Brimvale", "installed client");
    // The installed version equals the served 2.0, so nothing is downloaded and the run goes
    // straight to starting the client; no manifest or key is needed.
    Write(folder + "verinfo.ini", "[install]\r\nver0=2.0\r\n");
    Write(data / "site/include/Appinfo/VersionInfo.asp",
          "files\\Brimvale|versions\\2.0|urls\\$SERVICE$^update^Brimvale");
    testing::DevServiceProcess service(data);
    QVERIFY2(service.ok(), service.error().c_str());
    LauncherSetup setup;
    setup.launcherFolder = folder;
    setup.launcherFileName = "BrimvaleLauncher";
    setup.serviceUrl = service.url();
    RecordingAsker asker;
    TTUpdateHooks hooks;
    hooks.asker = &asker;
    hooks.clientRunning = [] { return false; };
    hooks.startClient = [](const std::string& path, std::string* error) {
      *error = "cannot start " + path + ": Exec format error";
      return false;
    };
    TTUpdate w(setup, hooks);
    QSignalSpy ended(&w, &TTUpdate::ended);
    w.FormCreate();
    QVERIFY(ended.wait(30000));
    QCOMPARE(asker.texts.size(), 1);
    // The box opens with the fixed text and carries the hook's error string after it.
    QVERIFY2(asker.texts[0].startsWith(QString::fromUtf8(kClientStartFailedText)),
             qPrintable(asker.texts[0]));
    QVERIFY2(asker.texts[0].contains(QStringLiteral("Exec format error")),
             qPrintable(asker.texts[0]));
  }

  void closingAWindowThatStayedOpenEndsTheLauncher() {
    RecordingAsker asker;
    TTUpdateHooks hooks;
    hooks.asker = &asker;
    hooks.clientRunning = [] { return false; };
    LauncherSetup setup;
    // The connection is refused quickly, so the version check fails, one box is raised and the
    // window stays open.
    setup.serviceUrl = "http://127.0.0.1:1";  // nothing listens there
    setup.launcherFolder = "/nonexistent/";
    TTUpdate w(setup, hooks);
    QSignalSpy ended(&w, &TTUpdate::ended);
    QSignalSpy created(&w, &TTUpdate::formCreated);
    w.FormCreate();
    QVERIFY(created.wait(30000));
    QCOMPARE(w.state(), LauncherState::StayingOpen);
    QCOMPARE(asker.texts.size(), 1);
    QVERIFY(w.isVisible());
    QVERIFY(ended.isEmpty());
    // With no run in progress, close() emits ended before it returns, so the count is checked
    // without waiting. During a download the end comes later.
    w.close();
    QCOMPARE(ended.count(), 1);
  }
};

QTEST_MAIN(TestTTUpdate)
#include "test_tt_update.moc"
