/*
 * Fills a table of libheif function pointers at run time and hands it out. LoadHeifLibrary runs
 * Load on its first call and keeps the result, so later callers share one table. Load opens the
 * shared library, looks up the required functions by name, starts the library and only then marks
 * the table usable. A required name that is not found ends the load early with an error text.
 */
#include "client/imaging/heif_library.h"

#include "common/loaded_library.h"

namespace brimvale {
namespace {

using Loaded = LoadedApi<HeifLibrary>;

Loaded Load() {
  Loaded l;
  // The soname the build was made against; never unloaded (its decoders stay registered).
  void* library = LoadLibraryForGood("libheif.so.1", "libheif", l.error);
  if (!library) return l;
  HeifLibrary& a = l.api;
  std::string missing;
  decltype(&::heif_init) init = nullptr;
  // `&=` does not short-circuit, so the later lookups still run after one has failed, and a single
  // test at the end covers them all.
  bool ok = Bind(library, "heif_init", init, missing);
  ok &= Bind(library, "heif_context_alloc", a.context_alloc, missing);
  ok &= Bind(library, "heif_context_free", a.context_free, missing);
  ok &= Bind(library, "heif_context_read_from_reader", a.context_read_from_reader, missing);
  ok &= Bind(library, "heif_context_get_primary_image_handle", a.context_get_primary_image_handle,
             missing);
  ok &= Bind(library, "heif_image_handle_release", a.image_handle_release, missing);
  ok &= Bind(library, "heif_image_handle_get_width", a.image_handle_get_width, missing);
  ok &= Bind(library, "heif_image_handle_get_height", a.image_handle_get_height, missing);
  ok &= Bind(library, "heif_image_handle_get_number_of_thumbnails",
             a.image_handle_get_number_of_thumbnails, missing);
  ok &= Bind(library, "heif_image_handle_get_list_of_thumbnail_IDs",
             a.image_handle_get_list_of_thumbnail_IDs, missing);
  ok &= Bind(library, "heif_image_handle_get_thumbnail", a.image_handle_get_thumbnail, missing);
  ok &= Bind(library, "heif_image_handle_get_color_profile_type",
             a.image_handle_get_color_profile_type, missing);
  ok &= Bind(library, "heif_image_handle_get_raw_color_profile_size",
             a.image_handle_get_raw_color_profile_size, missing);
  ok &= Bind(library, "heif_image_handle_get_raw_color_profile",
             a.image_handle_get_raw_color_profile, missing);
  ok &= Bind(library, "heif_image_handle_get_nclx_color_profile",
             a.image_handle_get_nclx_color_profile, missing);
  ok &= Bind(library, "heif_nclx_color_profile_free", a.nclx_color_profile_free, missing);
  ok &= Bind(library, "heif_decoding_options_alloc", a.decoding_options_alloc, missing);
  ok &= Bind(library, "heif_decoding_options_free", a.decoding_options_free, missing);
  ok &= Bind(library, "heif_decode_image", a.decode_image, missing);
  ok &= Bind(library, "heif_image_release", a.image_release, missing);
  ok &= Bind(library, "heif_image_get_width", a.image_get_width, missing);
  ok &= Bind(library, "heif_image_get_height", a.image_get_height, missing);
  ok &= Bind(library, "heif_image_get_plane_readonly", a.image_get_plane_readonly, missing);
  if (!ok) {
    l.error = "libheif.so.1 has no " + missing;
    return l;
  }
  // Looked up outside `ok`: a library without this function still loads, and structureCopyUnused
  // stays false, so no read is left out. The number holds major, minor and patch from its top byte
  // down: 1.15.2 is 0x010F0200, which shifted by 16 gives 0x010F.
  decltype(&::heif_get_version_number) version = nullptr;
  if (Bind(library, "heif_get_version_number", version, missing))
    a.structureCopyUnused = (version() >> 16) == 0x010F;
  // Registers the decoders (the count is never dropped: they serve the whole process).
  init(nullptr);
  // Set last, past the early returns, so that a table with gaps is not marked usable.
  l.ok = true;
  return l;
}

}  // namespace

const HeifLibrary* LoadHeifLibrary(std::string* error) {
  // The static's initialiser runs once while other threads wait for it. A failed load is kept too
  // and not tried again.
  static const Loaded loaded = Load();
  return loaded.Get(error);
}

}  // namespace brimvale
