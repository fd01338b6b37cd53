#include "client/library/photo_status.h"

#include <algorithm>
#include <cstdio>

#include "client/imaging/photo_format.h"
#include "client/library/dos_date_time.h"
#include "client/metadata/byte_source.h"
#include "client/metadata/orientation.h"
#include "common/number_format.h"

namespace brimvale {

PhotoSizeProbe DefaultPhotoSizeProbe() {
  return [](const std::string& path, ImageInfo& info, std::string* error) {
    info = {};
    {
      // Only a regular file is read: a pipe named like a photo must not hold the window.
      FileByteSource file;
      if (!file.Open(path, error)) return false;
    }
    const DecodeStatus status = ProbePhoto(path, info, error);
    return status != DecodeStatus::kNoFile && status != DecodeStatus::kReadError;
  };
}

std::string FormatFileTime(std::int32_t fileTime) {
  DosDateTime t;
  if (!UnpackDosDateTime(fileTime, &t)) return {};
  char buf[32];
  if (t.hour == 0 && t.minute == 0 && t.second == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
  }
  return buf;
}

std::string FormatFileSizeKB(std::int64_t fileSize) {
  // The quotient is shown without decimals, halves rounded away from zero.
  const std::int64_t kb = fileSize >= 0 ? (fileSize + 512) / 1024 : -((-fileSize + 512) / 1024);
  return FormatCount(kb) + "KB";
}

ReportRow FillReportRow(PhotoItem& r, const PhotoSizeProbe& probe) {
  ReportRow row;
  row.FileName = r.FileName;
  row.SizeText = FormatFileSizeKB(r.FileSize);
  if (r.OpenFailed) return row;  // reported already; "0x0" and a date would be made up
  if (r.ResolutionText.empty()) {
    ImageInfo info;
    const bool opened = probe(r.FullPath, info, &row.OpenError);
    r.ResolutionText =
        std::to_string(std::max(info.width, 0)) + "x" + std::to_string(std::max(info.height, 0));
    if (!opened) {
      r.OpenFailed = true;
      row.OpenFailed = true;
      return row;
    }
    if (r.Orientation.load(std::memory_order_relaxed) == 0)
      r.Orientation.store(static_cast<std::uint8_t>(info.orientation), std::memory_order_relaxed);
  }
  row.ResolutionText = ShownResolutionText(r);
  row.TimeText = FormatFileTime(r.FileTime);
  return row;
}

std::string ShownResolutionText(const PhotoItem& r) {
  std::string text = r.ResolutionText.get();
  if (!SwapsAxes(r.Orientation.load(std::memory_order_relaxed))) return text;
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return text;
  return text.substr(x + 1) + "x" + text.substr(0, x);
}

std::string PhotoStatusText(const PhotoItem& r) {
  // The size reads as in the report view's column: one rule wherever a size shows.
  const std::string gap = "    ";
  return r.FileName + gap + FormatFileTime(r.FileTime) + gap + ShownResolutionText(r) + gap +
         FormatFileSizeKB(r.FileSize);
}

}  // namespace brimvale
