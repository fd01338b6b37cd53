#pragma once
// The image files an upload request carries besides its fields: a reduced copy of a very large
// photo ordered only in small sizes, and the JPEG thumbnail file.
#include <cstdint>
#include <string>

#include "client/order/photo_item.h"
#include "client/order/print_size.h"

namespace brimvale {

// Highest size index that still counts as a small print: indices 0 to 3.
constexpr int kLastSmallSizeIndex = 3;
constexpr int kReductionTargetWidth = 2000;
constexpr int kReducedCopyQuality = 100;
constexpr int kUploadThumbnailQuality = 90;

// True when the photo is at least 3000 x 2000 (as Width and Height) and every size it has
// prints in that count under the table (CountedPrints) is one of the first four.
bool NeedsReduction(const PhotoItem& r, const SizeTable& sizes);
// The same for a photo measured at width x height (the record's own may not be made yet).
bool NeedsReduction(const PhotoItem& r, const SizeTable& sizes, int width, int height);

// 2000 / width x 100, rounded half to even (3000 -> 67, 4000 -> 50, 3200 -> 62); 100 (as it
// is) for a width below 1, which was never measured.
std::int32_t ResizePercent(std::int32_t width);

struct ReducedSize {
  int width = 0;
  int height = 0;
};
// Size of the reduced copy of a w x h photo: width w / 100 x percent rounded half to even,
// height MulDiv(new width, h, w); never below 1 x 1.
ReducedSize ReducedSizeFor(int w, int h, std::int32_t percent);

// "IMG_0001.JPG" + "_R" -> "IMG_0001_R.JPG": the tag goes before the photo extension of the
// format table the name ends in ("x_R.heic"), else before its last four characters (UTF-8
// characters; a byte outside one counts alone), but never into a folder part of a path.
std::string InsertNameTag(const std::string& pathOrName, const std::string& tag);

// The photo's own file, FolderPath + FileName: what a reduced copy is made from, even when
// FullPath already names a copy left by an earlier upload run.
std::string PhotoOwnPath(const PhotoItem& r);

// The EXIF Orientation of the photo's own file (FullPath when the record names no file of its
// own); 1 when it has none or cannot be read.
int PhotoOrientation(const PhotoItem& r);

// Writes the reduced copy of the photo at path (decoded as stored, scaled bilinearly, JPEG at
// quality 100) into outFolder, or beside the photo when outFolder is empty, with "_R" in its
// name, and gives its path in outPath. Of the source's metadata the copy keeps only the EXIF
// Orientation (in an EXIF block of that one tag, when it is not 1), so that the copy is turned
// exactly as the photo is. The file appears under its name only when complete. False (error
// set) when the photo cannot be decoded, the copy cannot be written or percent is outside
// 1..100.
bool PrepareResizedCopy(const std::string& path, std::int32_t percent, const std::string& outFolder,
                        std::string& outPath, std::string* error = nullptr);

// Writes r's thumbnail (the BMP in ThumbStream) as a baseline JPEG at quality 90 to
// workFolder + FileName with "_T", and gives its path in outPath. False (error set) when there
// is no readable thumbnail, FileName is not a plain file name, or the file cannot be written.
bool WriteUploadThumbnail(const PhotoItem& r, const std::string& workFolder, std::string& outPath,
                          std::string* error = nullptr);

}  // namespace brimvale
