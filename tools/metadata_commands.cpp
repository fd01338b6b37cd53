// brimvale-tool jpeg-size / exif-date: the image metadata readers on one file.
#include <filesystem>
#include <iostream>

#include "client/metadata/exif.h"
#include "client/metadata/jpeg_size.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

int JpegSize(const Args& args) {
  if (args.size() != 1) {
    std::cerr << "usage: brimvale-tool jpeg-size FILE\n";
    return 64;
  }
  std::uint16_t width = 0, height = 0;
  std::string error;
  // Status 2 stands for a file whose size could not be read, apart from 64 for wrong usage.
  if (!ProbeJpegSize(args[0], width, height, &error)) {
    std::cerr << "brimvale-tool jpeg-size: " << error << "\n";
    return 2;
  }
  std::cout << ResolutionText(width, height) << "\n";
  return 0;
}

int ExifDate(const Args& args) {
  if (args.size() != 1) {
    std::cerr << "usage: brimvale-tool exif-date FILE\n";
    return 64;
  }
  // With an error code, exists() gives false instead of throwing, so a path that cannot be
  // examined also ends in the message below.
  std::error_code ec;
  if (!std::filesystem::exists(args[0], ec)) {
    // The reader passes over a missing file silently; here that would look like "no date".
    std::cerr << "brimvale-tool exif-date: cannot open " << args[0]
              << ": No such file or directory\n";
    return 1;
  }
  TExif exif;
  std::string error;
  if (!exif.LoadExif(args[0], &error)) {
    std::cerr << "brimvale-tool exif-date: " << args[0] << ": " << error << "\n";
    return 1;
  }
  // A file without the date prints an empty line with status 0, while one that cannot be read
  // gives 1. Scripts should look at the status before taking an empty line to mean "no date".
  std::cout << exif.DateTimeOriginal << "\n";
  return 0;
}

Registrar jpegSize("jpeg-size", "jpeg-size FILE      pixel size from the frame header (WxH)",
                   JpegSize);
Registrar exifDate("exif-date",
                   "exif-date FILE      EXIF DateTimeOriginal (empty line when absent)", ExifDate);

}  // namespace
}  // namespace brimvale::tool
