/*
 * Wraps dlopen and dlsym so that a failure comes back as text: why a library did not load, or the
 * first symbol it lacks.
 */
#include "common/loaded_library.h"

#include <dlfcn.h>

namespace brimvale {

void* LoadLibraryForGood(const char* soname, const char* what, std::string& error) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror forgets its message once read, so the pointer is kept.
    const char* why = ::dlerror();
    error = std::string("cannot load ") + what + ": " +
            (why ? why : std::string(soname) + " not found");
  }
  return library;
}

void* FindSymbol(void* library, const char* name, std::string& missing) {
  void* symbol = ::dlsym(library, name);
  if (!symbol && missing.empty()) missing = name;
  return symbol;
}

}  // namespace brimvale
