#pragma once
// The text fields of one photo's upload request: the order's field building, with the photo
// path the request streams.
#include <cstdint>
#include <optional>
#include <string>

#include "client/order/order_fields.h"
#include "client/order/photo_item.h"
#include "client/order/print_size.h"
#include "client/upload/upload_request_fields.h"

namespace brimvale {

// One "sTrimInfo" entry for size row `index` (see CropEntry); resizePercent is set when the
// photo is sent as a reduced copy; orientation is the photo's EXIF Orientation.
std::string UploadCropEntry(const PhotoItem& r, const PrintSize& size, int index,
                            std::optional<std::int32_t> resizePercent, int orientation);

// Every text field and the photo path (r.FullPath); the thumbnail path stays empty. The crop
// offsets follow the Orientation of the photo's own file (a reduced copy carries the same);
// with labCopy the photo goes as its upright JPEG copy, so the offsets are in the upright grid
// and "sFile" is the copy's name (LabFileName).
// Prints in slots past the table are left out (CountedPrints); false (error set) when the photo
// has no other prints.
bool MakeUploadRequestFields(const PhotoItem& r, const SizeTable& sizes, const std::string& orderNo,
                             PaperFinish finish, std::optional<std::int32_t> resizePercent,
                             bool labCopy, UploadRequestFields& out, std::string* error = nullptr);

// The fields r goes with as its record tells: reduced when its measured size asks for it, as
// its JPEG copy when its file is one the lab cannot take. What a continued order compares
// with and what the command line shows.
bool RecordUploadFields(const PhotoItem& r, const SizeTable& sizes, const std::string& orderNo,
                        PaperFinish finish, UploadRequestFields& out, std::string* error = nullptr);

}  // namespace brimvale
