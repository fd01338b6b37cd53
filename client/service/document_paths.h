#pragma once
// Paths of the service documents and pages on the service's web host.

namespace brimvale {

constexpr const char* kUploadInfoPath = "/include/Appinfo/UploadInfo.asp";
constexpr const char* kSizeInfoPath = "/include/Appinfo/SizeInfo.asp";
constexpr const char* kGuideInfoPath = "/include/Appinfo/GuideInfo.asp";
constexpr const char* kNoticeInfoPath = "/include/Appinfo/NoticeInfo.asp";
constexpr const char* kVersionInfoPath = "/include/Appinfo/VersionInfo.asp";
constexpr const char* kPriceInfoPath = "/Service/BrimvalesterApp/priceinfo.asp";
constexpr const char* kBannerPath = "/printing/NewActiveX/banner.asp";

}  // namespace brimvale
