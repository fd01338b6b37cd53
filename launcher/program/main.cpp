// BrimvaleLauncher: keeps the client's files current, then starts the client.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "common/ui/app_fonts.h"
#include "common/ui/app_theme.h"
#include "common/ui/qt_message_asker.h"
#include "launcher/client_location.h"
#include "launcher/client_start.h"
#include "launcher/client_window_lock.h"
#include "launcher/launcher_settings.h"
#include "launcher/ui/tt_update.h"

namespace {

// The path of this program's own file, links resolved.
std::filesystem::path OwnExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brimvale;
  // The launcher reads no arguments of its own: all of them go on to the client as they came
  // (the desktop's "--open" photos), taken before Qt removes the options it knows.
  const std::vector<std::string> clientArguments(argv + 1, argv + argc);
  const std::filesystem::path exe = OwnExecutable();
  if (exe.empty()) {
    std::fputs("BrimvaleLauncher: cannot tell the folder of this program\n", stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("BrimvaleLauncher"));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallFonts(app);
  InstallDarkTheme(app);

  const std::string launcherFolder = exe.parent_path().string() + "/";
  const ClientLocation installed = LocateClient(launcherFolder);
  if (installed.Installed) {
    // The package manager keeps an installed client current: it starts as it is.
    if (IsClientWindowOpen()) {
      QtMessageAsker asker;
      asker.Ask(kUpdateCaption, kClientRunningText, MessageIcon::Information, MessageButtons::Ok);
      return 0;
    }
    std::string error;
    if (StartDetachedProgram(installed.ClientProgram, clientArguments, &error)) return 0;
    std::fprintf(stderr, "BrimvaleLauncher: %s\n", error.c_str());
    QtMessageAsker asker;
    asker.Ask(kUpdateCaption, std::string(kClientStartFailedText) + "\n" + error,
              MessageIcon::Warning, MessageButtons::Ok);
    return 1;
  }

  const LauncherSettings settings = ReadLauncherSettings();
  for (const std::string& warning : settings.Warnings)
    std::fprintf(stderr, "%s\n", warning.c_str());
  LauncherSetup setup;
  setup.launcherFolder = launcherFolder;
  setup.launcherFileName = exe.filename().string();
  setup.osVersionCode = OsVersionCode();
  setup.serviceUrl = settings.ServiceUrl;
  setup.updateKey = settings.UpdateKey;
  setup.timeouts = {settings.ConnectTimeoutSeconds, settings.StallTimeoutSeconds,
                    settings.DocumentDeadlineSeconds};

  TTUpdateHooks hooks;
  hooks.startClient = [&clientArguments](const std::string& path, std::string* error) {
    return StartDetachedProgram(path, clientArguments, error);
  };
  TTUpdate window(setup, std::move(hooks));
  QObject::connect(&window, &TTUpdate::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  // The window shows itself, then the checks and the version check run behind it.
  window.FormCreate();
  return app.exec();
}
