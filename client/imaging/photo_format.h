#pragma once
// What a photo's file is, asked of the format table by its content: its format, its colours,
// whether the lab can take it as it is, and its size as its header gives it.
#include <string>

#include "client/imaging/image_decoder.h"
#include "client/imaging/image_formats.h"

namespace brimvale {

// The format the file's first bytes show; null for none of the table's, or a file that cannot
// be read.
const ImageFormat* PhotoFormatOf(const std::string& path);

// True when the file's content is the lab's format (a JPEG by its bytes, whatever its name).
bool IsLabFormatFile(const std::string& path);

// What the photo's file says of its colours (kNone: sRGB).
ColourProfile PhotoColourProfile(const std::string& path);

// The lab takes its own format in sRGB: any other photo we can decode goes as a converted copy.
bool PhotoNeedsLabCopy(const std::string& path);

// The photo's size and orientation as the header of its format gives them, without decoding
// (0 x 0 when the header does not say or no format of the table takes the file). kNoFile or
// kReadError (error set) when the file cannot be read.
DecodeStatus ProbePhoto(const std::string& path, ImageInfo& info, std::string* error = nullptr);

}  // namespace brimvale
