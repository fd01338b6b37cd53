/*
 * Opens libcurl at run time and fills a table of function pointers that callers use in place of
 * direct calls. Load gathers the table, the error text and the success flag in one value, and
 * LoadCurlLibrary keeps it for the life of the process. A further libcurl function needs both a
 * member in CurlLibrary and a lookup here.
 */
#include "common/curl_library.h"

#include "common/loaded_library.h"

namespace brimvale {
namespace {

using Loaded = LoadedApi<CurlLibrary>;

Loaded Load() {
  Loaded l;
  // The soname the build was made against; never unloaded.
  void* library = LoadLibraryForGood("libcurl.so.4", "libcurl", l.error);
  if (!library) return l;
  CurlLibrary& a = l.api;
  std::string missing;
  // Kept out of the table because only this function calls it.
  decltype(&::curl_global_init) globalInit = nullptr;
  Bind(library, "curl_global_init", globalInit, missing);
  Bind(library, "curl_easy_init", a.easy_init, missing);
  Bind(library, "curl_easy_cleanup", a.easy_cleanup, missing);
  Bind(library, "curl_easy_setopt", a.easy_setopt, missing);
  Bind(library, "curl_easy_getinfo", a.easy_getinfo, missing);
  Bind(library, "curl_easy_strerror", a.easy_strerror, missing);
  Bind(library, "curl_multi_init", a.multi_init, missing);
  Bind(library, "curl_multi_cleanup", a.multi_cleanup, missing);
  Bind(library, "curl_multi_add_handle", a.multi_add_handle, missing);
  Bind(library, "curl_multi_remove_handle", a.multi_remove_handle, missing);
  Bind(library, "curl_multi_perform", a.multi_perform, missing);
  Bind(library, "curl_multi_poll", a.multi_poll, missing);
  Bind(library, "curl_multi_info_read", a.multi_info_read, missing);
  Bind(library, "curl_multi_strerror", a.multi_strerror, missing);
  Bind(library, "curl_mime_init", a.mime_init, missing);
  Bind(library, "curl_mime_free", a.mime_free, missing);
  Bind(library, "curl_mime_addpart", a.mime_addpart, missing);
  Bind(library, "curl_mime_name", a.mime_name, missing);
  Bind(library, "curl_mime_data", a.mime_data, missing);
  Bind(library, "curl_mime_filedata", a.mime_filedata, missing);
  Bind(library, "curl_mime_filename", a.mime_filename, missing);
  Bind(library, "curl_mime_type", a.mime_type, missing);
  Bind(library, "curl_slist_append", a.slist_append, missing);
  Bind(library, "curl_slist_free_all", a.slist_free_all, missing);
  // Checked once after the lookups and before the first call into the library, so no null pointer
  // is called.
  if (!missing.empty()) {
    l.error = "libcurl.so.4 has no " + missing;
    return l;
  }
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.error = "libcurl cannot be initialised";
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const CurlLibrary* LoadCurlLibrary(std::string* error) {
  // The language runs this initialisation once, and threads arriving meanwhile wait for it. A
  // failed load is kept too and not tried again.
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace brimvale
