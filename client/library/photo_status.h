#pragma once
// Texts the explorer screen shows for photo records: report-view rows and the status line.
#include <cstdint>
#include <functional>
#include <string>

#include "client/imaging/image_decoder.h"
#include "client/order/photo_item.h"

namespace brimvale {

// Reads a photo's pixel size and orientation from the header of its format into info (0 x 0
// when the header gives none, or no format of the table takes the file). Returns false, with
// the reason in error, only when the file cannot be opened.
using PhotoSizeProbe =
    std::function<bool(const std::string& path, ImageInfo& info, std::string* error)>;

// The probe over the file system (the format table's header readers).
PhotoSizeProbe DefaultPhotoSizeProbe();

// "2008-05-01 13:45:10", or the date alone at exactly midnight; empty for a value that is no
// valid date.
std::string FormatFileTime(std::int32_t fileTime);
// FileSize / 1024 as "#,##0KB": "2,345KB".
std::string FormatFileSizeKB(std::int64_t fileSize);

struct ReportRow {
  std::string FileName;
  std::string SizeText;
  std::string ResolutionText;
  std::string TimeText;
  bool OpenFailed = false;  // the file could not be opened just now: report OpenError
  std::string OpenError;    // why, for the one message about it
};

// One report-view row for r. An empty ResolutionText is first filled from the photo's header
// ("0x0" when the header gives none, also when the file cannot be opened), so a file is
// probed at most once (its Orientation read with it). The row shows the upright size
// (ShownResolutionText). A record whose file could not be opened shows only its name and size,
// on every row made for it.
ReportRow FillReportRow(PhotoItem& r, const PhotoSizeProbe& probe);

// ResolutionText as the user sees the photo: "1536x2048" for a portrait photo stored
// 2048x1536 with an Orientation that turns it (the record keeps the stored size).
std::string ShownResolutionText(const PhotoItem& r);

// The status line for one photo: name, time, resolution and size in KB, four spaces apart:
// "a.jpg    2008-05-01 13:45:10    3008x2000    2345KB".
std::string PhotoStatusText(const PhotoItem& r);

}  // namespace brimvale
