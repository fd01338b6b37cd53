#pragma once
// The text fields of one photo's upload request, built from its record and the size table.
#include <cstdint>
#include <optional>
#include <string>

#include "client/order/photo_item.h"
#include "client/service/print_size.h"
#include "client/upload/upload_request_fields.h"

namespace brimvale {

// The paper finish chosen for the whole order.
enum class UploadFinish { Matte, Glossy };  // "무광" -> "N", "유광" -> "L"

// Width of the crop preview picture of a w x h photo: MulDiv(300, w, h), at most 400.
std::int32_t CropPreviewWidth(std::int32_t w, std::int32_t h);

// One "sTrimInfo" entry for size row `size`: "null" while the crop window was never moved,
// else "L_n" or "T_n" along the axis the photo is cut on, n in pixels of the image sent.
// The preview offset becomes photo pixels as offset x Width / preview width (rounded half to
// even), and, for a reduced copy, that x resizePercent / 100 (rounded half to even again).
std::string UploadCropEntry(const PhotoItem& r, const PrintSize& size, int index,
                            std::optional<std::int32_t> resizePercent);

// All ten text fields and the photo path (r.FullPath); the thumbnail path stays empty.
// resizePercent is set when the photo is sent as a reduced copy. Throws std::runtime_error
// when the photo has prints in a size the table does not have.
UploadRequestFields MakeUploadRequestFields(const PhotoItem& r, const SizeTable& sizes,
                                            const std::string& orderNo, UploadFinish finish,
                                            std::optional<std::int32_t> resizePercent);

}  // namespace brimvale
