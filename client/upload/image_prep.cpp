/*
 * Makes two extra files for an upload: a smaller JPEG of a large photo and a JPEG thumbnail.
 * NeedsReduction decides, ResizePercent gives the percentage, and PrepareResizedCopy turns it into
 * a size with ReducedSizeFor and passes batches of rows from decoder to encoder. InsertNameTag
 * names both files. Failures go through Fail, and outPath is set only once the file is complete.
 */
#include "client/upload/image_prep.h"

#include <algorithm>
#include <vector>

#include "client/imaging/bmp_image.h"
#include "client/imaging/image_formats.h"
#include "client/imaging/jpeg_codec.h"
#include "client/imaging/resample.h"
#include "client/library/thumbnail_box.h"
#include "client/metadata/exif.h"
#include "client/metadata/exif_upright.h"
#include "client/metadata/orientation.h"
#include "client/order/counted_prints.h"
#include "client/upload/lab_copy.h"
#include "common/atomic_file.h"
#include "common/rounding.h"
#include "common/utf8.h"

namespace brimvale {
namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool NeedsReduction(const PhotoItem& r, const SizeTable& sizes) {
  return NeedsReduction(r, sizes, r.Width, r.Height);
}

// One counted print in a larger size rules the reduction out, whatever the photo measures. The
// pixel test is not symmetric: 3000 x 2000 qualifies, 2000 x 3000 does not.
bool NeedsReduction(const PhotoItem& r, const SizeTable& sizes, int width, int height) {
  const SizeArray prints = CountedPrints(r, sizes);
  for (int i = kLastSmallSizeIndex + 1; i < kSizeSlots; ++i)
    if (prints[i] > 0) return false;
  return width >= 3000 && height >= 2000;
}

std::int32_t ResizePercent(std::int32_t width) {
  if (width < 1) return 100;
  // A width of 1000 gives 200, which PrepareResizedCopy refuses; widths that pass NeedsReduction
  // give 67 or less.
  return static_cast<std::int32_t>(
      DivRoundHalfEven(std::int64_t{kReductionTargetWidth} * 100, width));
}

ReducedSize ReducedSizeFor(int w, int h, std::int32_t percent) {
  ReducedSize s;
  s.width =
      static_cast<int>(std::max<std::int64_t>(1, DivRoundHalfEven(std::int64_t{w} * percent, 100)));
  // The height follows the rounded width, not the percentage, to keep the proportions: 3000 x 2000
  // at 67 percent gives 2010, then 2010 x 2000 / 3000 = 1340.
  s.height = static_cast<int>(std::max<std::int64_t>(1, MulDiv(s.width, h, w)));
  return s;
}

std::string InsertNameTag(const std::string& pathOrName, const std::string& tag) {
  std::size_t nameStart = pathOrName.rfind('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  // Before a photo extension of any length ("x.heic", "x.jpeg"), where the name has more.
  std::size_t extension = 0;
  const std::string_view name = std::string_view(pathOrName).substr(nameStart);
  // A name that is nothing but an extension, such as ".jpg", falls through to the rule below and
  // becomes "_R.jpg".
  if (FormatOfFileName(name, &extension) && name.size() > extension) {
    std::string out = pathOrName;
    out.insert(pathOrName.size() - extension, tag);
    return out;
  }
  // Characters, not bytes: in "사진jpg" the tag goes before 진, never inside its bytes.
  const std::size_t at =
      nameStart + Utf8OffsetOfLast(std::string_view(pathOrName).substr(nameStart), 4);
  std::string out = pathOrName;
  out.insert(at, tag);
  return out;
}

// No '/' is put between the parts, so FolderPath has to bring its own.
std::string PhotoOwnPath(const PhotoItem& r) { return r.FolderPath + r.FileName; }

int PhotoOrientation(const PhotoItem& r) {
  return ReadPhotoOrientation(r.FileName.empty() ? r.FullPath : PhotoOwnPath(r));
}

bool PrepareResizedCopy(const std::string& path, std::int32_t percent, const std::string& outFolder,
                        std::string& outPath, std::string* error) {
  if (percent < 1 || percent > 100)
    return Fail(error, "reduction percentage must be 1 to 100, not " + std::to_string(percent));
  JpegDecoder dec;
  if (dec.Open(path) != JpegOpenStatus::kOk) return Fail(error, dec.Error());
  const ReducedSize to = ReducedSizeFor(dec.Width(), dec.Height(), percent);
  // The smallest DCT scale that still covers the copy does most of the shrinking for free;
  // the bilinear pass only makes up the rest.
  if (!dec.Start(to.width, to.height)) return Fail(error, dec.Error());
  const int ow = dec.OutputWidth(), oh = dec.OutputHeight();
  // A 4000 x 3000 photo at 50 percent needs 2000 x 1500, which a half-size decode gives exactly,
  // so its rows go to the encoder without resampling.
  const bool direct = ow == to.width && oh == to.height;

  std::string copyPath = InsertNameTag(path, "_R");
  if (!outFolder.empty()) {
    std::string folder = outFolder;
    if (folder.back() != '/') folder += '/';
    const std::size_t slash = copyPath.rfind('/');
    copyPath = folder + (slash == std::string::npos ? copyPath : copyPath.substr(slash + 1));
  }
  std::string why;
  StagedFile file;
  // Rows go to a staged file, so the early returns below leave copyPath as it was.
  if (!file.Open(copyPath, &why)) return Fail(error, why);
  JpegEncoder enc;
  if (!enc.Begin(file.File(), to.width, to.height, kReducedCopyQuality))
    return Fail(error, enc.Error());
  // The pixels are copied as stored, so the tag must go along or the copy would be shown turned
  // differently. It has to be written before the first row, where JPEG keeps its headers.
  const int orientation = ReadPhotoOrientation(path);
  if (orientation != kOrientationUpright) {
    const std::vector<std::uint8_t> exif = OrientationOnlyExif(orientation);
    if (!enc.WriteMarker(0xE1, exif.data(), exif.size())) return Fail(error, enc.Error());
  }

  RowResampler rs;
  if (!direct) rs.Reset(ow, oh, to.width, to.height, 3, ResampleKernel::kBilinear);
  constexpr int kBatch = 16;
  const std::size_t rowBytes = static_cast<std::size_t>(ow) * 3;
  std::vector<std::uint8_t> rows(rowBytes * kBatch);
  std::uint8_t* ptrs[kBatch];
  for (int i = 0; i < kBatch; ++i) ptrs[i] = rows.data() + rowBytes * i;
  bool writeOk = true;
  // Nothing is returned to PushRow, so a failed write is kept in writeOk, which stops further
  // writes and is checked after the batch.
  auto emit = [&](int, const std::uint8_t* row) {
    if (writeOk) writeOk = enc.WriteRows(&row, 1);
  };
  for (int y = 0; y < oh;) {
    int n = dec.ReadRows(ptrs, std::min(kBatch, oh - y));
    // Zero rows before oh is reached means the data ran out; stopping here also keeps the loop
    // from running forever.
    if (n <= 0) return Fail(error, n < 0 ? dec.Error() : path + ": picture ended early");
    if (direct) {
      writeOk = writeOk && enc.WriteRows(ptrs, n);
    } else {
      for (int i = 0; i < n; ++i) rs.PushRow(ptrs[i], emit);
    }
    if (!writeOk) return Fail(error, enc.Error());
    y += n;
  }
  dec.Close();
  if (!enc.Finish()) return Fail(error, enc.Error());
  if (!file.Commit(&why)) return Fail(error, why);
  outPath = copyPath;
  return true;
}

bool WriteUploadThumbnail(const PhotoItem& r, const std::string& workFolder, std::string& outPath,
                          std::string* error) {
  // The name comes from a record that may have been restored from the cart file: it must not
  // lead the thumbnail out of the working folder.
  if (r.FileName.empty() || r.FileName.find('/') != std::string::npos || r.FileName == "." ||
      r.FileName == "..")
    return Fail(error, "not a plain file name: \"" + r.FileName + "\"");
  Image picture;
  std::string why;
  // Only DecodeBmp can fill why, so an empty ThumbStream or a failed shrink gives the message
  // without a reason after it.
  if (r.ThumbStream.empty() ||
      !DecodeBmp(r.ThumbStream.data(), r.ThumbStream.size(), picture, &why) ||
      !ShrinkIntoThumbBox(picture))
    return Fail(error, "no readable thumbnail for " + r.FileName + (why.empty() ? "" : ": " + why));
  std::string folder = workFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A JPEG, so named like one whatever the photo is.
  const std::string thumbPath = folder + InsertNameTag(LabJpegName(r.FileName), "_T");
  if (!SaveJpegFile(thumbPath, picture, kUploadThumbnailQuality, &why)) return Fail(error, why);
  outPath = thumbPath;
  return true;
}

}  // namespace brimvale
