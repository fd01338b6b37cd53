// brimvale-tool crop-window / order-fields: the crop preview's window and the upload fields of
// a cart, computed as the client computes them.
#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>

#include "client/imaging/photo_format.h"
#include "client/metadata/orientation.h"
#include "client/order/cart_file.h"
#include "client/order/crop_math.h"
#include "client/order/order_fields.h"
#include "client/order/order_workflow.h"
#include "client/service/size_info.h"
#include "client/upload/image_prep.h"
#include "client/upload/upload_fields.h"
#include "common/atomic_file.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

using Json = nlohmann::ordered_json;

// Takes the text only if all of it is one number above zero that fits an int: "12" gives 12, while
// "", "12x", "+5", "0" and a number too large are refused. A refused text may still have changed
// out ("0" stores 0), so callers must not use it after false.
bool ParsePositive(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && out > 0;
}

int CropWindow(const Args& args) {
  int w = 0, h = 0, long100 = 0, short100 = 0, orientation = kOrientationUpright;
  // The count is tested first, and || stops at the first failure, so no argument is read that is
  // not there. With four arguments orientation keeps its upright default.
  if ((args.size() != 4 && args.size() != 5) || !ParsePositive(args[0], w) ||
      !ParsePositive(args[1], h) || !ParsePositive(args[2], long100) ||
      !ParsePositive(args[3], short100) ||
      (args.size() == 5 && (!ParsePositive(args[4], orientation) || orientation > 8))) {
    std::cerr << "usage: brimvale-tool crop-window W H LONG100 SHORT100 [ORIENTATION] (positive "
                 "whole numbers; W x H as stored, ORIENTATION the EXIF tag 1 to 8, default 1)\n";
    return 64;
  }
  // The preview shows the photo upright; the window is in its pixels.
  const GridSize shown = ShownSize(w, h, orientation);
  const PixelSize preview = PreviewSize(shown.width, shown.height);
  const PixelRect window = CentredCropWindow(
      preview.width, preview.height, LayPaper(preview.width, preview.height, long100, short100));
  // What the upload would send for this window, were it set: the offset in stored pixels.
  PhotoItem photo;
  // Width and Height stay as stored while the window offsets are in upright preview pixels;
  // CropEntry is given the orientation to bring the two together. Slot 0 is filled here and must
  // be the slot asked for in the call below.
  photo.Width = w;
  photo.Height = h;
  photo.CropSet[0] = 1;
  photo.CropLeft[0] = window.left;
  photo.CropTop[0] = window.top;
  PrintSize paper;
  paper.LongSide100 = long100;
  paper.ShortSide100 = short100;
  Json j;
  j["previewWidth"] = preview.width;
  j["previewHeight"] = preview.height;
  j["scalePercent"] = PreviewScalePercent(shown.width, preview.width);
  j["previewTop"] = PreviewTopFor(preview.height);
  j["previewLeft"] = PreviewLeftFor(preview.width);
  j["cropWidth"] = window.width;
  j["cropHeight"] = window.height;
  j["cropLeft"] = window.left;
  j["cropTop"] = window.top;
  j["orientation"] = orientation;
  j["sTrimInfo"] = CropEntry(photo, 0, paper, {}, orientation);
  std::cout << j.dump() << "\n";
  return 0;
}

int OrderFieldsCommand(const Args& args) {
  const char* usage =
      "usage: brimvale-tool order-fields --cart FILE [--sizes FILE] [--finish glossy|matte] "
      "[--order-no TEXT]\n";
  std::string cartFile, sizesFile, orderNo;
  PaperFinish finish = PaperFinish::Glossy;
  // Options come in pairs and a later one replaces an earlier: "--finish matte --finish glossy"
  // ends as glossy. A --finish with some other value matches no branch and gets the usage text.
  for (std::size_t k = 0; k < args.size(); k += 2) {
    if (k + 1 >= args.size()) {
      std::cerr << usage;
      return 64;
    }
    const std::string& value = args[k + 1];
    if (args[k] == "--cart") {
      cartFile = value;
    } else if (args[k] == "--sizes") {
      sizesFile = value;
    } else if (args[k] == "--order-no") {
      orderNo = value;
    } else if (args[k] == "--finish" && (value == "glossy" || value == "matte")) {
      finish = value == "matte" ? PaperFinish::Matte : PaperFinish::Glossy;
    } else {
      std::cerr << usage;
      return 64;
    }
  }
  if (cartFile.empty()) {
    std::cerr << usage;
    return 64;
  }
  std::string bytes, error;
  // This read is there for its error message and status 1 when the cart cannot be read. The bytes
  // are not used further, as LoadCartFile takes the path itself.
  if (!ReadWholeFile(cartFile, bytes, &error)) {
    std::cerr << "brimvale-tool order-fields: " << error << "\n";
    return 1;
  }
  // The built-in table serves unless --sizes names a file, whose text then replaces it whole.
  std::string sizeText(kBuiltInSizeTableText);
  if (!sizesFile.empty() && !ReadWholeFile(sizesFile, sizeText, &error)) {
    std::cerr << "brimvale-tool order-fields: " << error << "\n";
    return 1;
  }
  const SizeTable sizes = BuildSizeTable(sizeText);

  PhotoLists lists;
  LoadCartFile(lists, cartFile);
  Json out = Json::array();
  // The upload list holds pointers to photos, not copies, so lists has to outlive this loop.
  for (const PhotoItem* photo : BuildUploadList(lists.Cart, sizes)) {
    UploadRequestFields f;
    // One photo that fails ends the command before anything is printed, so standard output holds
    // either the whole array or nothing.
    if (!RecordUploadFields(*photo, sizes, orderNo, finish, f, &error)) {
      std::cerr << "brimvale-tool order-fields: " << error << "\n";
      return 1;
    }
    Json j;
    // The ordered JSON type keeps the keys as they are inserted, so the fields appear in the order
    // of TextParts, followed by the values that are added below.
    for (const auto& [name, value] : f.TextParts()) j[name] = *value;
    j["reduced"] = f.Reduced;
    j["resizePercent"] = f.ResizePercent;
    // The tag of the photo's own file, as the upload reads it.
    j["orientation"] = PhotoOrientation(*photo);
    j["labCopy"] = f.LabCopy;
    out.push_back(std::move(j));
  }
  // Names from a cart may hold bytes that are not valid UTF-8. The replace handler writes a
  // substitute character for them, where the default would throw.
  std::cout << out.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

Registrar cropWindow(
    "crop-window",
    "crop-window W H LONG100 SHORT100 [ORIENTATION]   the crop preview's picture and centred "
    "window as JSON",
    CropWindow);
Registrar orderFields(
    "order-fields",
    "order-fields --cart FILE [--sizes FILE] [--finish glossy|matte] [--order-no TEXT]   "
    "upload fields of every cart photo with prints, as JSON",
    OrderFieldsCommand);

}  // namespace
}  // namespace brimvale::tool
