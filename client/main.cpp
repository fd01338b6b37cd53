// Brimvale, the ordering client: single instance, start-up windows, message loop.
#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/frame/environment.h"
#include "client/frame/open_handover.h"
#include "client/frame/start_arguments.h"
#include "client/frame/ui/open_listener.h"
#include "client/frame/ui/screenshot_grab.h"
#include "client/frame/ui/scroll_through.h"
#include "client/frame/ui/startup_windows.h"
#include "client/frame/ui/termination_signals.h"
#include "client/library/ui/qt_image_decoder.h"
#include "client/service/ui/web_engine_setup.h"
#include "common/instance_lock.h"
#include "common/settings.h"
#include "common/ui/app_fonts.h"
#include "common/ui/app_theme.h"
#include "common/ui/qt_message_asker.h"
#include "common/ui_texts.h"

int main(int argc, char** argv) {
  using namespace brimvale;
  if (RuntimeFolder().empty()) {
    // Without a private folder for the lock no instance can be told from another.
    std::fputs(
        "Brimvale: no private runtime folder for the single-instance lock "
        "($XDG_RUNTIME_DIR or a folder of this user under /tmp)\n",
        stderr);
    return 1;
  }
  const bool openingPhotos = argc > 1 && std::strcmp(argv[1], kOpenOption) == 0;
  // A second instance ends at once and leaves the running one alone; photos it was given
  // go to the running one first.
  std::optional<InstanceLock> instance = InstanceLock::Acquire(kSingleInstanceLockName);
  if (!instance) {
    if (!openingPhotos) return 0;
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    std::string error;
    if (HandOverOpenPaths(OpenSocketPath(),
                          AbsoluteOpenPaths(std::vector<std::string>(argv + 2, argv + argc), here),
                          &error))
      return 0;
    std::fprintf(stderr, "Brimvale: the photos could not be handed to the running client: %s\n",
                 error.c_str());
    return 1;
  }

  PrepareWebViews();  // before the application object: sandbox as root, no GPU
  // Paths after "--open" reach the program untouched: Qt would take a photo named "-style"
  // or "-reverse" for one of its own options.
  int qtArgc = openingPhotos ? 1 : argc;
  QApplication app(qtArgc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  InstallFonts(app);
  InstallDarkTheme(app);
  // Before any window: a signal that comes while they are being built still ends the run
  // cleanly once the loop starts.
  QuitOnTerminationSignals(app);

  // The session first: settings, the message boxes, the service documents' source. The
  // window then shows at once and fetches the documents without waiting on the host.
  Settings settings = ReadSettings();
  for (const std::string& warning : settings.Warnings)
    std::fprintf(stderr, "Brimvale: %s\n", warning.c_str());
  QtMessageAsker asker;
  TTExplore::Options options;
  // Thumbnails of a PNG or GIF named like a photo go through Qt's readers.
  options.session = std::make_unique<FrameSession>(asker, DocumentFetcher{}, std::move(settings),
                                                   QtImageDecoder());
  options.inputs = CurrentEnvironmentInputs(openingPhotos ? argc : qtArgc, argv);
  // Development aids: a start folder and a picture of the window once its thumbnails are in.
  options.startFolder = qEnvironmentVariable("BRIMVALE_START_FOLDER");
  StartupWindows windows = CreateStartupWindows(std::move(options));
  QPointer<TTExplore> mainWindow = windows.main;
  asker.SetOwner(mainWindow);
  QObject::connect(mainWindow, &QObject::destroyed, &app, &QCoreApplication::quit);
  mainWindow->show();
  const QString grabPath = qEnvironmentVariable("BRIMVALE_GRAB");
  if (!grabPath.isEmpty()) GrabWhenThumbnailsAreIn(mainWindow, grabPath);
  if (qEnvironmentVariableIsSet("BRIMVALE_SCROLL_THROUGH")) ScrollThroughFolderList(mainWindow);

  // Photos a later "--open" start hands over.
  OpenListener openListener;
  QObject::connect(&openListener, &OpenListener::pathsHandedOver, mainWindow,
                   &TTExplore::OpenHandedOverPhotos);
  if (!openListener.Listen(QString::fromStdString(OpenSocketPath())))
    std::fputs("Brimvale: photos of a second start cannot be handed over (no local socket)\n",
               stderr);

  int rc = TerminationRequested() ? 0 : app.exec();
  if (mainWindow) {
    // The loop ended without the window closing (a termination signal): close it without
    // questions, keeping the cart.
    mainWindow->EndWithoutQuestions();
    delete mainWindow.data();
  }
  return rc;
}
