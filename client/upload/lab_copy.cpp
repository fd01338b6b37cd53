/*
 * Makes the JPEG the lab gets in place of a photo it cannot take. PrepareLabCopy decodes the photo
 * upright, reduces it if asked, then writes EXIF, colour profile and rows, in that order, to a
 * staged file that is committed last. LabFileName and LabJpegName work on names only: the first
 * puts the lab's extension on whatever it gets, the second keeps a name that already suits.
 */
#include "client/upload/lab_copy.h"

#include <vector>

#include "client/imaging/colour_space.h"
#include "client/imaging/image_formats.h"
#include "client/imaging/jpeg_encoder.h"
#include "client/imaging/jpeg_icc.h"
#include "client/imaging/resample.h"
#include "client/library/upright_picture.h"
#include "client/metadata/exif_block.h"
#include "client/metadata/exif_upright.h"
#include "client/metadata/orientation.h"
#include "client/upload/image_prep.h"
#include "common/ascii_case.h"
#include "common/atomic_file.h"

namespace brimvale {

std::string LabFileName(const std::string& fileName) {
  const std::string ext(LabFormat().extensions.front());
  const std::size_t dot = fileName.rfind('.');
  // A leading dot starts no extension: ".heic" becomes ".heic.jpg", while "a.b.heic" becomes
  // "a.b.jpg".
  if (dot == std::string::npos || dot == 0) return fileName + ext;
  return fileName.substr(0, dot) + ext;
}

std::string LabJpegName(const std::string& fileName) {
  std::size_t extension = 0;
  const ImageFormat* format = FormatOfFileName(fileName, &extension);
  // Kept as they are: names outside the format table, names that are only an extension, and names
  // ending in ".jpg" in upper or lower case.
  if (!format || fileName.size() <= extension ||
      EndsWithIgnoringAsciiCase(fileName, LabFormat().extensions.front()))
    return fileName;
  return LabFileName(fileName);
}

bool PrepareLabCopy(const std::string& path, const std::string& fileName,
                    std::optional<std::int32_t> percent, const std::string& outFolder,
                    std::string& outPath, std::string* error) {
  std::string why;
  auto fail = [&error, &why](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  if (percent && (*percent < 1 || *percent > 100))
    return fail("reduction percentage must be 1 to 100, not " + std::to_string(*percent));
  // Without this check a '/' in the name could place the copy outside outFolder.
  if (fileName.empty() || fileName.find('/') != std::string::npos)
    return fail("not a plain file name: \"" + fileName + "\"");
  Image upright;
  int orientation = kOrientationUpright;
  if (!DecodeUprightPicture(path, upright, &why, &orientation)) return fail(why);
  if (percent) {
    // Reduced as the stored photo would be, then turned: the copy is the reduced copy upright.
    const GridSize stored = StoredSize(upright.width, upright.height, orientation);
    // The percentage applies to the stored width: with orientation 6, an upright 3000 x 4000 is
    // stored as 4000 x 3000, so 50 percent gives 2000 x 1500, shown as 1500 x 2000.
    const ReducedSize to = ReducedSizeFor(stored.width, stored.height, *percent);
    const GridSize shown = ShownSize(to.width, to.height, orientation);
    Image reduced;
    ResampleImage(upright, reduced, shown.width, shown.height, ResampleKernel::kBilinear);
    upright = std::move(reduced);
  }

  std::string folder = outFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string copyPath = folder + LabFileName(fileName);
  StagedFile file;
  if (!file.Open(copyPath, &why)) return fail(why);
  JpegEncoder enc;
  if (!enc.Begin(file.File(), upright.width, upright.height, kLabCopyQuality))
    return fail(enc.Error());
  // The photo's EXIF, for the upright picture of this size.
  std::string tiff;
  if (ReadPhotoExifBlock(path, tiff)) {
    const std::string exif =
        UprightExifSegment(ExifApp1Segment(tiff), upright.width, upright.height);
    // A JPEG segment starts with two marker bytes and two length bytes. WriteMarker is given only
    // the payload after them, and a segment with no payload is not written.
    if (exif.size() > 4 &&
        !enc.WriteMarker(0xE1, reinterpret_cast<const std::uint8_t*>(exif.data()) + 4,
                         exif.size() - 4))
      return fail(enc.Error());
  }
  // A profile too large for one JPEG segment is split, so there can be several markers; like the
  // EXIF they must precede the rows.
  for (const auto& segment : JpegIccSegments(SrgbIccProfile()))
    if (!enc.WriteMarker(0xE2, segment.data(), segment.size())) return fail(enc.Error());
  for (int y = 0; y < upright.height; ++y) {
    const std::uint8_t* row = upright.Row(y);
    if (!enc.WriteRows(&row, 1)) return fail(enc.Error());
  }
  if (!enc.Finish()) return fail(enc.Error());
  if (!file.Commit(&why)) return fail(why + " (" + copyPath + ")");
  outPath = copyPath;
  return true;
}

}  // namespace brimvale
