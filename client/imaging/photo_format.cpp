/*
 * Answers questions about a photo by path: its format, its colour profile, its size and
 * orientation, and whether it needs a lab copy. Each reads the head of the file first and lets
 * DecoderSet pick the format or decoder from those bytes, not from the file's name.
 */
#include "client/imaging/photo_format.h"

#include <cstdint>
#include <vector>

#include "client/imaging/colour_space.h"

namespace brimvale {

const ImageFormat* PhotoFormatOf(const std::string& path) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  if (source.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return nullptr;
  return DecoderSet::FormatOf(source.Head(), source.HeadSize());
}

// Formats are compared by address; a file whose head cannot be read gives nullptr and so false.
bool IsLabFormatFile(const std::string& path) { return PhotoFormatOf(path) == &LabFormat(); }

ColourProfile PhotoColourProfile(const std::string& path) {
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  ColourProfile profile;
  if (source.ReadHead(kFormatTestBytes) != DecodeStatus::kOk) return profile;
  DecoderSet decoders;
  // A failed read may have filled part of profile, so it is reset to the default one.
  if (ImageDecoder* decoder = decoders.For(source.Head(), source.HeadSize()))
    if (!decoder->ReadColourProfile(source, profile)) profile = {};
  return profile;
}

bool PhotoNeedsLabCopy(const std::string& path) {
  const ImageFormat* format = PhotoFormatOf(path);
  if (!format) return false;  // nothing we could make a copy from: sent as it is
  // The profile is read only for a file already in the lab format; another known format needs the
  // copy anyway.
  return format != &LabFormat() || !IsSrgb(PhotoColourProfile(path));
}

DecodeStatus ProbePhoto(const std::string& path, ImageInfo& info, std::string* error) {
  info = {};
  std::vector<std::uint8_t> head;
  ImageSource source(path, head);
  DecodeStatus status = source.ReadHead(kFormatTestBytes);
  if (status == DecodeStatus::kOk) {
    DecoderSet decoders;
    ImageDecoder* decoder = decoders.For(source.Head(), source.HeadSize());
    // error stays untouched here, as it does for other decoder failures than a missing file or a
    // read error, so callers must go by the status.
    if (!decoder) return DecodeStatus::kNotThisFormat;
    status = decoder->Probe(source, info);
    if (status == DecodeStatus::kOk) return status;
    info = {};
    if (error && (status == DecodeStatus::kNoFile || status == DecodeStatus::kReadError))
      *error = decoder->Error();
    return status;
  }
  if (error) *error = source.Error();
  return status;
}

}  // namespace brimvale
