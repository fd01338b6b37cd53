#pragma once
// The environment every part of the client reads: folders, configuration file, OS version
// code and the command-line mode. Set up once while the main window is created.
#include <string>
#include <vector>

#include "client/frame/start_arguments.h"
#include "common/os_version.h"

namespace brimvale {

constexpr const char* kWorkSubfolder = "brimvale";
constexpr const char* kConfigFileName = "brimvaleconfig.ini";
constexpr const char* kLogSubfolder = "log";
// An installed client's folder, below the installation prefix.
constexpr const char* kInstalledProgramSubfolder = "lib/brimvale/";
constexpr const char* kCartFileName = "order.bin";
constexpr const char* kRedirectUrlKey = "sRecirectUrl";  // section and key share the name
constexpr const char* kOrderNoKey = "sOrderNo";

struct CommandLine {
  bool WebMode = false;            // first argument exactly "w"
  std::string UploadInfoOverride;  // second argument; empty when absent
};

// Arguments after the program name; anything beyond the second is ignored. A first argument
// "--open" names photos to open instead (start_arguments.h): no web mode, no UploadInfo text.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

struct Environment {
  std::string ProgramFolder;  // folder of the program file, ending in "/"
  std::string WorkFolder;     // per-user working folder, ending in "/"
  std::string ConfigFile;     // ProgramFolder + "brimvaleconfig.ini"
  std::string LogFolder;      // LogFolderFor(...); created, never written to
  bool IsNt6 = false;         // OsVersionCode() == 14
  bool WebMode = false;
  std::string UploadInfoOverride;
  OpenRequest Open;  // photos handed over with "--open"; empty Folder: none
  // Life-cycle flags of the main window.
  bool StartupDone = false;
  bool Closing = false;
  bool ClosingAfterOrder = false;

  std::string CartFile() const { return WorkFolder + kCartFileName; }
};

// What the environment is built from; CurrentEnvironmentInputs gathers it from the process.
struct EnvironmentInputs {
  std::string ProgramFile;             // absolute path of the program file
  std::vector<std::string> Arguments;  // without the program name
  std::string LocalAppData;            // as LocalAppDataPath(false) reports it
  OsVersionRecord Os;
  std::string WorkingFolder;  // relative "--open" paths count from here; empty: the current one
  std::string LocalState;     // as LocalStatePath() reports it
};

// The per-user state folder: $XDG_STATE_HOME when it is an absolute path, else
// $HOME/.local/state, without a trailing "/".
std::string LocalStatePath();

// Where the log folder goes: beside the program in a folder of its own, but under the
// user's state folder for an installed client (PREFIX/lib/brimvale/), whose folder belongs
// to the package manager and is no user's to write.
std::string LogFolderFor(const std::string& programFolder, const std::string& localState);

// The per-user local application data folder: $XDG_DATA_HOME when it is an absolute path,
// else $HOME/.local/share (home from the password database when HOME is unset), without a
// trailing "/". With `create` the folder is created with any missing parents.
std::string LocalAppDataPath(bool create);

// The running program's file (/proc/self/exe, else argv0 made absolute), its arguments, the
// data folder and the system version record.
EnvironmentInputs CurrentEnvironmentInputs(int argc, char** argv);

// The work folder path for a data folder: "Low" appended directly on NT 6, then "/brimvale/".
std::string WorkFolderFor(const std::string& localAppData, bool isNt6);

// Builds the environment and does the start-up file work, in this order: command line (with
// the folder and photos of "--open"), IsNt6, WorkFolder (created one level when missing; a
// failure is not reported), the log folder (with parents), ConfigFile, and when that file
// already exists its "sRecirectUrl" and "sOrderNo" values emptied in one replacement (the
// file is never created here).
Environment SetUpEnvironment(const EnvironmentInputs& inputs);

}  // namespace brimvale
