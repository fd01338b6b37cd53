#pragma once
// A shared library loaded when first needed (dlopen) and its functions looked up by name: a
// program that never needs it never maps it, nor pays for its start-up work.
#include <string>

namespace brimvale {

// Loads `soname` for good (never unloaded); null, with "cannot load <what>: <reason>" in error,
// when it cannot be loaded.
void* LoadLibraryForGood(const char* soname, const char* what, std::string& error);

// The symbol `name` of library; null when it has none, the first such name kept in `missing`.
void* FindSymbol(void* library, const char* name, std::string& missing);

// A library's functions as loaded once per process, or why they could not be.
template <typename Api>
struct LoadedApi {
  Api api;
  bool ok = false;
  std::string error;
  // The functions; null when the library could not be loaded, the reason then in `why`.
  const Api* Get(std::string* why) const {
    if (!ok && why) *why = error;
    return ok ? &api : nullptr;
  }
};

template <typename Function>
bool Bind(void* library, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(FindSymbol(library, name, missing));
  return function != nullptr;
}

}  // namespace brimvale
