#pragma once
// libde265, the HEVC decoder, loaded when the first HEIF thumbnail image is decoded straight
// from the file: a program that only lists photos or serves them from the thumbnail cache never
// maps it. Built against the library's own header; the functions are looked up by name.
#include <libde265/de265.h>

#include <string>

namespace brimvale {

struct HevcLibrary {
  decltype(&::de265_new_decoder) new_decoder = nullptr;
  decltype(&::de265_free_decoder) free_decoder = nullptr;
  decltype(&::de265_reset) reset = nullptr;
  decltype(&::de265_push_NAL) push_NAL = nullptr;
  decltype(&::de265_flush_data) flush_data = nullptr;
  decltype(&::de265_decode) decode = nullptr;
  decltype(&::de265_get_next_picture) get_next_picture = nullptr;
  decltype(&::de265_get_error_text) get_error_text = nullptr;
  decltype(&::de265_get_chroma_format) get_chroma_format = nullptr;
  decltype(&::de265_get_image_width) get_image_width = nullptr;
  decltype(&::de265_get_image_height) get_image_height = nullptr;
  decltype(&::de265_get_bits_per_pixel) get_bits_per_pixel = nullptr;
  decltype(&::de265_get_image_plane) get_image_plane = nullptr;
};

// The library, loaded once per process (safe from any thread); null when it cannot be loaded,
// with the reason in `error`.
const HevcLibrary* LoadHevcLibrary(std::string* error = nullptr);

}  // namespace brimvale
