/*
 * Fills a table of libde265 function pointers at run time and hands it out. LoadHevcLibrary runs
 * Load once and keeps its result for the whole process, so callers share one table or one error
 * text.
 */
#include "client/imaging/hevc_library.h"

#include "common/loaded_library.h"

namespace brimvale {
namespace {

using Loaded = LoadedApi<HevcLibrary>;

Loaded Load() {
  Loaded l;
  // The soname the build was made against; never unloaded.
  void* library = LoadLibraryForGood("libde265.so.0", "libde265", l.error);
  if (!library) return l;
  HevcLibrary& a = l.api;
  std::string missing;
  // Each lookup runs whether or not an earlier one failed; `ok` stays true only if all of them
  // succeed.
  bool ok = Bind(library, "de265_new_decoder", a.new_decoder, missing);
  ok &= Bind(library, "de265_free_decoder", a.free_decoder, missing);
  ok &= Bind(library, "de265_reset", a.reset, missing);
  ok &= Bind(library, "de265_push_NAL", a.push_NAL, missing);
  ok &= Bind(library, "de265_flush_data", a.flush_data, missing);
  ok &= Bind(library, "de265_decode", a.decode, missing);
  ok &= Bind(library, "de265_get_next_picture", a.get_next_picture, missing);
  ok &= Bind(library, "de265_get_error_text", a.get_error_text, missing);
  ok &= Bind(library, "de265_get_chroma_format", a.get_chroma_format, missing);
  ok &= Bind(library, "de265_get_image_width", a.get_image_width, missing);
  ok &= Bind(library, "de265_get_image_height", a.get_image_height, missing);
  ok &= Bind(library, "de265_get_bits_per_pixel", a.get_bits_per_pixel, missing);
  ok &= Bind(library, "de265_get_image_plane", a.get_image_plane, missing);
  // All of these functions are required, so one gap makes the whole library count as not loaded.
  if (!ok) {
    l.error = "libde265.so.0 has no " + missing;
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const HevcLibrary* LoadHevcLibrary(std::string* error) {
  // The static is initialised once even when threads race here, and a failure is remembered rather
  // than retried.
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace brimvale
