#pragma once
// Checks one upload request part by part against the client's request format and stores
// what it carries: the text parts of kUploadTextFields in that order without content type,
// then the photo and its thumbnail as image/jpeg.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devservice/multipart_reader.h"
#include "devservice/order_store.h"

namespace brimvale::devservice {

constexpr auto kUploadTextFields =
    std::to_array<const char*>({"sOrderNo", "sSize", "sCnt", "sTrimInfo", "sLightType", "sFullType",
                                "sBorderType", "sReviseType", "sDateType", "sFile"});
constexpr std::array<const char*, 2> kUploadFileFields = {"orifile", "thumbfile"};

class UploadChecker : public PartSink {
 public:
  // HTTP status for a rejection: 400 for a malformed request, 404 for an order number this
  // service never issued.
  UploadChecker(OrderStore& store, std::uint64_t maxFileBytes);
  ~UploadChecker() override;

  bool OnPartBegin(const PartHeader& header, std::string& error) override;
  bool OnPartData(std::string_view data, std::string& error) override;
  bool OnPartEnd(std::string& error) override;

  // After the reader finished without error: every part there? Then stores the upload.
  // Returns the folder it went to, or nullopt with error and status set.
  std::optional<std::filesystem::path> Complete(std::string& error);
  int rejectStatus() const { return rejectStatus_; }

 private:
  bool CheckField(const std::string& name, const std::string& cp949, std::string& error);
  bool CheckSizeLists(std::string& error);

  OrderStore& store_;
  std::uint64_t maxFileBytes_;
  int rejectStatus_ = 400;
  int index_ = -1;
  std::string currentName_;
  bool currentIsFile_ = false;
  std::string textValue_;
  std::vector<std::pair<std::string, std::string>> fields_;  // name, UTF-8 value
  std::optional<std::filesystem::path> incoming_;
  std::ofstream file_;
  std::uint64_t fileBytes_ = 0;
  std::string fileHead_;  // first bytes, for the JPEG signature
  bool committed_ = false;
};

}  // namespace brimvale::devservice
