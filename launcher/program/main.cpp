// BrimvaleLauncher: keeps the client's files current, then starts the client.
#include <QApplication>
#include <cstdio>
#include <filesystem>

#include "common/os_version.h"
#include "common/ui/app_fonts.h"
#include "common/ui/app_theme.h"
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

  const LauncherSettings settings = ReadLauncherSettings();
  for (const std::string& warning : settings.Warnings)
    std::fprintf(stderr, "%s\n", warning.c_str());
  LauncherSetup setup;
  setup.launcherFolder = exe.parent_path().string() + "/";
  setup.launcherFileName = exe.filename().string();
  setup.osVersionCode = OsVersionCode();
  setup.serviceUrl = settings.ServiceUrl;
  setup.updateKey = settings.UpdateKey;
  setup.timeouts = {settings.ConnectTimeoutSeconds, settings.StallTimeoutSeconds};

  TTUpdate window(setup);
  QObject::connect(&window, &TTUpdate::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  // The window shows itself once the version check says it is needed.
  window.FormCreate();
  return app.exec();
}
