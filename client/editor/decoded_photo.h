#pragma once
// A photo read for the editor: its picture upright and RGB, or why it could not be read.
// Made on any thread (it touches only the file and the codec); the session takes it on the
// window thread.
#include <string>

#include "client/editor/photo_file.h"
#include "client/imaging/image.h"

namespace brimvale {

struct DecodedPhoto {
  std::string path;
  Image image;
  bool ok = false;
  std::string error;
};

DecodedPhoto DecodeEditorPhoto(const std::string& path, const OtherImageCodec& codec);

}  // namespace brimvale
