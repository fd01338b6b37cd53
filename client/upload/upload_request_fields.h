#pragma once
// What one upload request carries: the ten text fields in the order they are sent (UTF-8
// here, CP949 on the wire), the photo file and the thumbnail file.
#include <array>
#include <string>
#include <utility>

namespace brimvale {

struct UploadRequestFields {
  std::string sOrderNo;
  std::string sSize;
  std::string sCnt;
  std::string sTrimInfo;
  std::string sLightType;
  std::string sFullType;
  std::string sBorderType;
  std::string sReviseType;
  std::string sDateType;
  std::string sFile;
  std::string PhotoPath;      // the file sent as "orifile" (a reduced copy when one was made)
  std::string ThumbnailPath;  // the file sent as "thumbfile"; made anew for every attempt

  // Name and value of the text parts, in sending order.
  std::array<std::pair<const char*, const std::string*>, 10> TextParts() const {
    return {{{"sOrderNo", &sOrderNo},
             {"sSize", &sSize},
             {"sCnt", &sCnt},
             {"sTrimInfo", &sTrimInfo},
             {"sLightType", &sLightType},
             {"sFullType", &sFullType},
             {"sBorderType", &sBorderType},
             {"sReviseType", &sReviseType},
             {"sDateType", &sDateType},
             {"sFile", &sFile}}};
  }
};

}  // namespace brimvale
