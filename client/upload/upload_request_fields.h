#pragma once
// What one upload request carries: the text fields in the order they are sent (UTF-8 here,
// CP949 on the wire), the photo file and the thumbnail file.
#include <string>

#include "client/order/order_fields.h"

namespace brimvale {

struct UploadRequestFields : OrderFields {
  std::string PhotoPath;      // the file sent as "orifile" (a reduced copy when one was made)
  std::string ThumbnailPath;  // the file sent as "thumbfile"; made anew for every attempt
  bool LabCopy = false;       // the photo goes as its upright sRGB JPEG copy
};

}  // namespace brimvale
