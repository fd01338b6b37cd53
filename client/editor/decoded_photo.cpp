/*
 * Decodes one photo for the editor, converting it to RGB on success and leaving an empty image on
 * failure.
 */
#include "client/editor/decoded_photo.h"

namespace brimvale {

DecodedPhoto DecodeEditorPhoto(const std::string& path, const OtherImageCodec& codec) {
  DecodedPhoto photo;
  photo.path = path;
  photo.ok = LoadEditorImage(path, photo.image, &photo.error, codec);
  if (photo.ok)
    ConvertToRgb(photo.image);
  else
    photo.image = Image{};
  return photo;
}

}  // namespace brimvale
