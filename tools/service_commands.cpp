// brimvale-tool size-table / fetch PATH: the service documents as the client reads them.
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "client/service/endpoint_from_settings.h"
#include "client/service/get_document.h"
#include "client/service/size_info.h"
#include "common/cp949.h"
#include "common/settings.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

using Json = nlohmann::ordered_json;

int SizeTableCommand(const Args& args) {
  if (!args.empty()) {
    std::cerr << "usage: brimvale-tool size-table < SizeInfo-text\n";
    return 64;
  }
  // Reads to the end of the input before any parsing, so typed input needs an end-of-file to
  // finish. The bytes go to BuildSizeTable as they are, with no conversion here.
  std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  Json rows = Json::array();
  // Rows keep the table's order and keys keep the order of insertion, so the same input gives the
  // same text and two outputs can be compared line by line.
  for (const PrintSize& s : BuildSizeTable(text)) {
    Json j;
    j["SizeName"] = s.SizeName;
    j["ExtraValue"] = s.ExtraValue;
    j["UnitPrice"] = s.UnitPrice;
    j["LongSideCm"] = s.LongSideCm;
    j["LongSide100"] = s.LongSide100;
    j["ShortSideCm"] = s.ShortSideCm;
    j["ShortSide100"] = s.ShortSide100;
    j["MinWidth"] = s.MinWidth;
    j["MinHeight"] = s.MinHeight;
    rows.push_back(std::move(j));
  }
  std::cout << rows.dump(2) << "\n";
  return 0;
}

int FetchCommand(const Args& args) {
  if (args.size() != 1) {
    std::cerr << "usage: brimvale-tool fetch PATH   (e.g. /include/Appinfo/SizeInfo.asp)\n";
    return 64;
  }
  Settings settings = ReadSettings();
  // Warnings go to stderr and do not stop the request; standard output is left to the document
  // alone, so it can be redirected to a file.
  for (const std::string& warning : settings.Warnings) std::cerr << "warning: " << warning << "\n";
  // The argument supplies just the path; the host and the time-outs come from the same settings
  // the client reads.
  HttpResponse doc = GetDocument(EndpointFromSettings(settings), args[0]);
  if (!doc.Ok()) {
    std::cerr << "brimvale-tool fetch: " << doc.Error << "\n";
    return 1;
  }
  std::string text = Cp949ToUtf8Lenient(doc.Body);
  std::cout << text;
  // The line end is added only where it is missing: "a" and "a\n" both print as one line, and an
  // empty body prints nothing, still with status 0.
  if (!text.empty() && text.back() != '\n') std::cout << "\n";
  return 0;
}

const Registrar sizeTable("size-table",
                          "size-table            stdin (a SizeInfo text) as JSON rows",
                          SizeTableCommand);
const Registrar fetch("fetch", "fetch PATH            GET of PATH on the service host, as UTF-8",
                      FetchCommand);

}  // namespace
}  // namespace brimvale::tool
