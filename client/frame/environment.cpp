/*
 * Gathers the process's surroundings into one EnvironmentInputs record and turns that record into
 * the paths and modes the client runs with. CurrentEnvironmentInputs asks the system;
 * SetUpEnvironment then derives the folders, creates the work and log folders and blanks two
 * values in an existing configuration file. Folder names pass through the two slash helpers, so
 * that joining them gives exactly one slash. File system failures during set-up are not reported.
 */
#include "client/frame/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/ini_file.h"

namespace fs = std::filesystem;

namespace brimvale {
namespace {

// The root folder "/" keeps its slash, as removing it would leave an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// A relative or empty HOME is passed over for the password database. The result is empty when
// neither gives an absolute path, and callers must then choose another place.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
    return pw->pw_dir;
  return {};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // Tested first, so that the words after "--open" are not taken for an UploadInfo text.
  if (IsOpenRequest(args)) return cl;
  if (!args.empty()) cl.WebMode = args[0] == "w";
  if (args.size() >= 2) cl.UploadInfoOverride = args[1];
  return cl;
}

std::string LocalAppDataPath(bool create) {
  std::string path;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    path = xdg;
  } else if (std::string home = HomeFolder(); !home.empty()) {
    path = WithoutTrailingSlash(home) + "/.local/share";
  } else {
    // No home at all (a bare service account): the temp folder still gives a usable place.
    path = fs::temp_directory_path().string();
  }
  path = WithoutTrailingSlash(path);
  if (create) {
    std::error_code ec;
    fs::create_directories(path, ec);
  }
  return path;
}

// Creates nothing, unlike LocalAppDataPath(true); SetUpEnvironment makes the log folder with its
// parents.
std::string LocalStatePath() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
    return WithoutTrailingSlash(xdg);
  if (std::string home = HomeFolder(); !home.empty())
    return WithoutTrailingSlash(home) + "/.local/state";
  return WithoutTrailingSlash(fs::temp_directory_path().string());
}

std::string LogFolderFor(const std::string& programFolder, const std::string& localState) {
  // The leading slash makes the match begin at a whole folder name: "/usr/lib/brimvale" counts as
  // installed and logs to the state folder's "brimvale/", while "/opt/mylib/brimvale" does not and
  // gets its own "log/". An empty localState also means beside the program.
  const std::string installed = std::string("/") + kInstalledProgramSubfolder;
  const std::string folder = WithTrailingSlash(programFolder);
  if (folder.size() >= installed.size() &&
      folder.compare(folder.size() - installed.size(), installed.size(), installed) == 0 &&
      !localState.empty())
    return WithTrailingSlash(localState) + kWorkSubfolder + '/';
  return folder + kLogSubfolder + '/';
}

EnvironmentInputs CurrentEnvironmentInputs(int argc, char** argv) {
  EnvironmentInputs in;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argc > 0 && argv[0]) exe = fs::absolute(argv[0], ec);
  in.ProgramFile = exe.string();
  for (int i = 1; i < argc; ++i) in.Arguments.emplace_back(argv[i]);
  in.WorkingFolder = fs::current_path(ec).string();
  // The data folder is always there on the desktops the service was made for, but a fresh
  // account here may have no ~/.local/share: without it the work folder (one level) could
  // not be made and the cart would be lost at close.
  in.LocalAppData = LocalAppDataPath(true);
  in.Os = QueryOsVersion();
  in.LocalState = LocalStatePath();
  return in;
}

std::string WorkFolderFor(const std::string& localAppData, bool isNt6) {
  std::string base = WithoutTrailingSlash(localAppData);
  // Appended to the last folder name, not below it: "/home/u/.local/share" becomes
  // "/home/u/.local/shareLow/brimvale/".
  if (isNt6) base += "Low";
  if (base != "/") base += '/';
  return base + kWorkSubfolder + '/';
}

Environment SetUpEnvironment(const EnvironmentInputs& inputs) {
  Environment env;
  CommandLine cl = ParseCommandLine(inputs.Arguments);
  env.WebMode = cl.WebMode;
  env.UploadInfoOverride = cl.UploadInfoOverride;
  if (IsOpenRequest(inputs.Arguments)) {
    // Skips "--open" itself, which IsOpenRequest has found as the first argument, so the range is
    // valid.
    const std::vector<std::string> paths(inputs.Arguments.begin() + 1, inputs.Arguments.end());
    env.Open = ResolveOpenRequest(paths, inputs.WorkingFolder);
  }

  // Must be set before the work folder, whose path depends on it.
  env.IsNt6 = OsVersionCode(inputs.Os) == 14;
  env.WorkFolder = WorkFolderFor(inputs.LocalAppData, env.IsNt6);
  std::error_code ec;
  if (!fs::is_directory(env.WorkFolder, ec))
    fs::create_directory(env.WorkFolder, ec);  // one level only

  // The log folder and the configuration file are both derived from this path, so it comes before
  // them.
  env.ProgramFolder = WithTrailingSlash(fs::path(inputs.ProgramFile).parent_path().string());
  env.LogFolder = LogFolderFor(env.ProgramFolder, inputs.LocalState);
  fs::create_directories(env.LogFolder, ec);

  env.ConfigFile = env.ProgramFolder + kConfigFileName;
  // Both go together: an address left from an earlier order must never meet a new number.
  IniFile(env.ConfigFile)
      .WriteStrings({{kRedirectUrlKey, kRedirectUrlKey, ""}, {kOrderNoKey, kOrderNoKey, ""}},
                    IniCreate::OnlyExisting);
  return env;
}

}  // namespace brimvale
