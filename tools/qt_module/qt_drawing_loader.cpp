/*
 * Finds the Qt module on disk, loads it into the process and hands on its table of functions only
 * when module and tool come from one build. The search starts from the running executable's own
 * path, so the working directory plays no part. Control then goes from the file to its entry
 * function and to the table that function returns, each step depending on the one before. A
 * failure is kept as text in the result, and that one result serves every later caller.
 */
#include "tools/qt_module/qt_drawing_loader.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/loaded_library.h"

namespace brimvale::tool {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Candidates() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path dir = exe.parent_path();
  return {dir / ".." / "lib" / "brimvale" / kQtDrawingModule, dir / kQtDrawingModule};
}

QtDrawingLoad Load() {
  QtDrawingLoad load;
  fs::path file;
  // The first candidate that exists is final: if it then fails to load or to match, the other
  // folder is not tried.
  for (const fs::path& candidate : Candidates()) {
    std::error_code ec;
    if (fs::exists(candidate, ec)) {
      file = candidate.lexically_normal();
      break;
    }
  }
  if (file.empty()) {
    load.error = std::string("no ") + kQtDrawingModule + " beside the tool";
    return load;
  }
  // Set before the load is tried, so that a caller can tell a module that is there but unusable
  // from one that is absent.
  load.found = true;
  // Never unloaded: the painter and codec it hands out run its code until the tool exits.
  void* module = LoadLibraryForGood(file.c_str(), file.c_str(), load.error);
  if (!module) return load;
  QtDrawingEntry entry = nullptr;
  std::string missing;
  if (!Bind(module, kQtDrawingEntry, entry, missing)) {
    load.error = file.string() + " is not the tool's Qt module: it has no " + missing;
    return load;
  }
  const QtDrawing* drawing = entry();
  // The order matters: the build text is the table's first member and is compared before size, so
  // the later members are not relied on until the builds agree.
  if (!drawing || !drawing->build || std::strcmp(drawing->build, kQtDrawingBuild) != 0 ||
      drawing->size != sizeof(QtDrawing)) {
    load.error = file.string() + " belongs to another build of brimvale-tool (module: " +
                 (drawing && drawing->build ? drawing->build : "?") + "; tool: " + kQtDrawingBuild +
                 ")";
    return load;
  }
  load.drawing = drawing;
  return load;
}

}  // namespace

const QtDrawingLoad& LoadQtDrawing() {
  // A local static is initialised once, even with several threads calling. A failed load is
  // remembered too and not tried again in this run.
  static const QtDrawingLoad load = Load();
  return load;
}

}  // namespace brimvale::tool
