#pragma once
// libheif, loaded when the first HEIF picture is to be read: a program that only lists photos,
// or serves them from the thumbnail cache, never maps it, its HEVC and AV1 decoders or their
// start-up work. Built against the library's own header; the functions are looked up by name.
#include <libheif/heif.h>

#include <string>

namespace brimvale {

struct HeifLibrary {
  decltype(&::heif_context_alloc) context_alloc = nullptr;
  decltype(&::heif_context_free) context_free = nullptr;
  decltype(&::heif_context_read_from_reader) context_read_from_reader = nullptr;
  decltype(&::heif_context_get_primary_image_handle) context_get_primary_image_handle = nullptr;
  decltype(&::heif_image_handle_release) image_handle_release = nullptr;
  decltype(&::heif_image_handle_get_width) image_handle_get_width = nullptr;
  decltype(&::heif_image_handle_get_height) image_handle_get_height = nullptr;
  decltype(&::heif_image_handle_get_number_of_thumbnails) image_handle_get_number_of_thumbnails =
      nullptr;
  decltype(&::heif_image_handle_get_list_of_thumbnail_IDs) image_handle_get_list_of_thumbnail_IDs =
      nullptr;
  decltype(&::heif_image_handle_get_thumbnail) image_handle_get_thumbnail = nullptr;
  decltype(&::heif_image_handle_get_color_profile_type) image_handle_get_color_profile_type =
      nullptr;
  decltype(&::heif_image_handle_get_raw_color_profile_size)
      image_handle_get_raw_color_profile_size = nullptr;
  decltype(&::heif_image_handle_get_raw_color_profile) image_handle_get_raw_color_profile = nullptr;
  decltype(&::heif_image_handle_get_nclx_color_profile) image_handle_get_nclx_color_profile =
      nullptr;
  decltype(&::heif_nclx_color_profile_free) nclx_color_profile_free = nullptr;
  decltype(&::heif_decoding_options_alloc) decoding_options_alloc = nullptr;
  decltype(&::heif_decoding_options_free) decoding_options_free = nullptr;
  decltype(&::heif_decode_image) decode_image = nullptr;
  decltype(&::heif_image_release) image_release = nullptr;
  decltype(&::heif_image_get_width) image_get_width = nullptr;
  decltype(&::heif_image_get_height) image_get_height = nullptr;
  decltype(&::heif_image_get_plane_readonly) image_get_plane_readonly = nullptr;
  // Whether this is the release whose reading of the file's structure copies the picture data
  // and never uses the copy (1.15): only then may that read be left out.
  bool structureCopyUnused = false;
};

// The library, loaded and its decoders registered once per process (safe from any thread);
// null when it cannot be loaded, with the reason in `error`.
const HeifLibrary* LoadHeifLibrary(std::string* error = nullptr);

}  // namespace brimvale
