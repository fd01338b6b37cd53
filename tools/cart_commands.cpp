// brimvale-tool cart dump FILE / cart write FILE: the cart file as JSON and back.
#include <bit>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "client/order/cart_file.h"
#include "common/atomic_file.h"
#include "common/utf8.h"
#include "tools/tool_command.h"

namespace brimvale::tool {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxRecordTextBytes = 255;  // a string field's length byte

Json ArrayJson(const SizeArray& a) { return Json(std::vector<std::int32_t>(a.begin(), a.end())); }

// Two lower-case digits per byte, high half first, so byte 0xEC gives "ec". The loop variable is
// unsigned because a negative char would index before the start of the digits.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The inverse of Hex, taking digits of either case. An odd length or any other character gives
// nullopt, while an empty string gives an empty result. "4a" becomes 4 << 4 | 10 = 74, the letter
// J.
std::optional<std::string> FromHex(std::string_view hex) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

// Text fields whose bytes are not UTF-8 print as text with U+FFFD in place of those bytes,
// which is lossy; the extra key NameBytes carries the bytes exactly, in hex.
void AddExactBytes(Json& j, const char* name, const std::string& bytes) {
  if (!IsValidUtf8(bytes)) j[std::string(name) + "Bytes"] = Hex(bytes);
}

// What LoadCart would do with the record besides the mends: `repeated` when an earlier record
// names the same FullPath (only the first is restored).
Json RecordJson(const PhotoItem& p, bool repeated) {
  // The ordered JSON type prints keys in the order they are assigned here. Every key set in this
  // function must also stand in RecordReader's list of known names, or write would refuse what
  // dump printed.
  Json j;
  j["CardIndex"] = p.CardIndex;
  j["FileName"] = p.FileName;
  j["FolderPath"] = p.FolderPath;
  j["FullPath"] = p.FullPath;
  j["ResolutionText"] = p.ResolutionText.get();
  j["CardDeleteX"] = p.CardDeleteX;
  j["FileSize"] = p.FileSize;
  j["FileTime"] = p.FileTime;
  j["Width"] = p.Width;
  j["Height"] = p.Height;
  j["ScalePercent"] = p.ScalePercent;
  j["ThumbBytes"] = p.ThumbBytes;
  j["PaperType"] = p.PaperType;
  j["Revise"] = p.Revise;
  j["DateStamp"] = p.DateStamp;
  j["Reserved1082"] = p.Reserved1082;
  j["ThumbReady"] = p.ThumbReady.load() != 0;
  j["Reserved1084"] = p.Reserved1084;
  j["HasCard"] = p.HasCard;
  j["PreviewTop"] = p.PreviewTop;
  j["PreviewLeft"] = p.PreviewLeft;
  j["CropLeft"] = ArrayJson(p.CropLeft);
  j["CropTop"] = ArrayJson(p.CropTop);
  j["CropWidth"] = ArrayJson(p.CropWidth);
  j["CropHeight"] = ArrayJson(p.CropHeight);
  j["DragX"] = ArrayJson(p.DragX);
  j["DragY"] = ArrayJson(p.DragY);
  j["CropSet"] = ArrayJson(p.CropSet);
  j["Quantity"] = ArrayJson(p.Quantity);
  j["Quality"] = ArrayJson(p.Quality);
  // The next three keys are worked out at dump time from the disk and the earlier records. They
  // inform the reader of the dump; write takes no record content from them.
  const bool exists = CartPhotoExists(p.FullPath);
  j["exists"] = exists;
  j["duplicate"] = repeated;
  j["restored"] = exists && !repeated;
  AddExactBytes(j, "FileName", p.FileName);
  AddExactBytes(j, "FolderPath", p.FolderPath);
  AddExactBytes(j, "FullPath", p.FullPath);
  AddExactBytes(j, "ResolutionText", p.ResolutionText.get());
  // JSON has no NaN or infinity: ScalePercent prints as null and its exact bits beside it.
  if (!std::isfinite(p.ScalePercent)) {
    // Sixteen hex digits for the 64 bits plus the closing null. Positive infinity prints as
    // 7ff0000000000000.
    char bits[17];
    std::snprintf(bits, sizeof bits, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(p.ScalePercent)));
    j["ScalePercentBits"] = bits;
  }
  return j;
}

// Reading one record object; every complaint names the record and the field.
class RecordReader {
 public:
  // Keeps a reference to the object, so the JSON document must outlive the reader. The index
  // counts from 0, so the first record is named "record 0" in complaints. An unknown key is
  // refused here, because a misspelled field would otherwise be skipped and leave its default in
  // the cart without notice.
  RecordReader(const Json& obj, std::size_t index)
      : obj_(obj), where_("record " + std::to_string(index)) {
    if (!obj.is_object()) Fail("is not an object");
    static const std::set<std::string> known = {"CardIndex",
                                                "FileName",
                                                "FolderPath",
                                                "FullPath",
                                                "ResolutionText",
                                                "CardDeleteX",
                                                "FileSize",
                                                "FileTime",
                                                "Width",
                                                "Height",
                                                "ScalePercent",
                                                "ThumbBytes",
                                                "PaperType",
                                                "Revise",
                                                "DateStamp",
                                                "Reserved1082",
                                                "ThumbReady",
                                                "Reserved1084",
                                                "HasCard",
                                                "PreviewTop",
                                                "PreviewLeft",
                                                "CropLeft",
                                                "CropTop",
                                                "CropWidth",
                                                "CropHeight",
                                                "DragX",
                                                "DragY",
                                                "CropSet",
                                                "Quantity",
                                                "Quality",
                                                "exists",
                                                "duplicate",
                                                "restored",
                                                "FileNameBytes",
                                                "FolderPathBytes",
                                                "FullPathBytes",
                                                "ResolutionTextBytes",
                                                "ScalePercentBits"};
    for (const auto& [key, value] : obj.items())
      if (!known.count(key)) Fail("has an unknown field \"" + key + "\"");
  }

  // A text field; NameBytes, when dump gave it, holds the exact bytes the lossy text stands for.
  void Text(const char* name, std::string& out, bool required) {
    // The plain text is type-checked even when the exact bytes will replace it.
    if (obj_.contains(name) && !obj_[name].is_string())
      Fail(std::string(name) + " is not a string");
    const std::string exact = std::string(name) + "Bytes";
    // The exact bytes win over the text beside them, so an edit to FileName has no effect while
    // FileNameBytes is still there. They also satisfy a required field on their own. The limit of
    // 255 bytes corresponds to 510 hex digits.
    if (obj_.contains(exact)) {
      const Json& hex = obj_[exact];
      std::optional<std::string> bytes;
      if (hex.is_string()) bytes = FromHex(hex.get<std::string>());
      if (!bytes) Fail(exact + " is not a string of hex digit pairs");
      if (bytes->size() > kMaxRecordTextBytes) Fail(exact + " holds more than 255 bytes");
      out = *bytes;
      return;
    }
    if (!obj_.contains(name)) {
      if (required) Fail(std::string("lacks ") + name);
      return;
    }
    out = obj_[name].get<std::string>();
  }

  // Checks the type and stores nothing; it serves keys that dump derives and that have no place in
  // the record.
  void Boolean(const char* name) {
    if (obj_.contains(name) && !obj_[name].is_boolean())
      Fail(std::string(name) + " is not true or false");
  }

  // An absent field leaves the target as it was, which for a new record is PhotoItem's default.
  template <typename T>
  void Integer(const char* name, T& out) {
    if (!obj_.contains(name)) return;
    out = IntegerValue<T>(obj_[name], name);
  }

  // Takes true or false, or a number from 0 to 255 where anything but 0 counts as true. So 2 sets
  // the flag and 256 is out of range.
  void Flag(const char* name, bool& out) {
    if (!obj_.contains(name)) return;
    const Json& v = obj_[name];
    if (v.is_boolean())
      out = v.get<bool>();
    else
      out = IntegerValue<std::uint8_t>(v, name) != 0;
  }

  // Unlike Flag, this keeps the number itself: 7 stays 7, and true becomes 1. Dump prints
  // ThumbReady as true or false, so both forms must be readable.
  void Byte(const char* name, std::uint8_t& out) {
    if (!obj_.contains(name)) return;
    const Json& v = obj_[name];
    out = v.is_boolean() ? static_cast<std::uint8_t>(v.get<bool>())
                         : IntegerValue<std::uint8_t>(v, name);
  }

  // A number; null (how dump prints NaN and the infinities) is a NaN unless NameBits gives the
  // exact value.
  void Number(const char* name, double& out) {
    const std::string bitsKey = std::string(name) + "Bits";
    if (obj_.contains(name)) {
      const Json& v = obj_[name];
      if (v.is_null())
        out = std::numeric_limits<double>::quiet_NaN();
      else if (v.is_number())
        out = v.get<double>();
      else
        Fail(std::string(name) + " is not a number or null");
    }
    if (!obj_.contains(bitsKey)) return;
    const Json& hex = obj_[bitsKey];
    std::optional<std::string> bytes;
    if (hex.is_string() && hex.get<std::string>().size() == 16)
      bytes = FromHex(hex.get<std::string>());
    if (!bytes) Fail(bitsKey + " is not 16 hex digits");
    std::uint64_t bits = 0;
    // The first digit pair ends up in the highest byte, matching the %016llx that dump prints
    // with.
    for (unsigned char b : *bytes) bits = bits << 8 | b;
    const double exact = std::bit_cast<double>(bits);
    // Compares bit patterns, not values, so 0.0 and -0.0 count as different. A null beside the
    // bits is no conflict, since null cannot say which NaN or infinity was meant. When both keys
    // carry a number, someone who edits one must edit or remove the other.
    if (obj_.contains(name) && !obj_[name].is_null() && std::bit_cast<std::uint64_t>(out) != bits)
      Fail(std::string(name) + " and " + bitsKey + " disagree");
    out = exact;
  }

  void Array(const char* name, SizeArray& out) {
    if (!obj_.contains(name)) return;
    const Json& v = obj_[name];
    // The length must match exactly; a shorter array is refused, not padded. A bad element is
    // reported under the array's name without its position.
    if (!v.is_array() || v.size() != out.size())
      Fail(std::string(name) + " is not an array of 12 numbers");
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = IntegerValue<std::int32_t>(v[i], name);
  }

 private:
  // Range-checks in 64 bits before narrowing, so 300 for a byte field is refused instead of
  // wrapping to 44. The parser stores non-negative integers as unsigned and negative ones as
  // signed. The unsigned test comes first because is_number_integer is true for both kinds. A
  // number written as 2.0 is a floating-point value and is refused as not an integer.
  template <typename T>
  T IntegerValue(const Json& v, const char* name) {
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
    } else if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      // A negative value is accepted before the upper bound is tested, because cast to unsigned it
      // would look huge. For a 32-bit field, -5 passes the minimum and is returned; for a byte
      // field it fails against the minimum of 0.
      if (i >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
          (i < 0 || static_cast<std::uint64_t>(i) <=
                        static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        return static_cast<T>(i);
    } else {
      Fail(std::string(name) + " is not an integer");
    }
    Fail(std::string(name) + " is out of range");
  }

  // Marked noreturn because callers rely on it: Text and Number dereference their optional right
  // after a failed check, and IntegerValue ends here without returning a value.
  [[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(where_ + " " + what); }

  const Json& obj_;
  std::string where_;
};

// Builds one record from a JSON object. Only the three name and path fields are required; other
// absent fields mostly keep PhotoItem's defaults. The first complaint leaves by exception, and the
// half-filled record is freed with its unique_ptr.
std::unique_ptr<PhotoItem> RecordFromJson(const Json& obj, std::size_t index) {
  RecordReader r(obj, index);
  auto p = std::make_unique<PhotoItem>();
  r.Integer("CardIndex", p->CardIndex);
  r.Text("FileName", p->FileName, true);
  r.Text("FolderPath", p->FolderPath, true);
  r.Text("FullPath", p->FullPath, true);
  // Read through a local string and then assigned, so an absent ResolutionText is stored as an
  // empty string.
  std::string resolution;
  r.Text("ResolutionText", resolution, false);
  p->ResolutionText = resolution;
  r.Integer("CardDeleteX", p->CardDeleteX);
  r.Integer("FileSize", p->FileSize);
  r.Integer("FileTime", p->FileTime);
  r.Integer("Width", p->Width);
  r.Integer("Height", p->Height);
  r.Number("ScalePercent", p->ScalePercent);
  r.Integer("ThumbBytes", p->ThumbBytes);
  r.Integer("PaperType", p->PaperType);
  r.Flag("Revise", p->Revise);
  r.Flag("DateStamp", p->DateStamp);
  r.Byte("Reserved1082", p->Reserved1082);
  // ThumbReady is set through store, so the value passes through a local that starts at 0; an
  // absent field therefore means not ready.
  std::uint8_t ready = 0;
  r.Byte("ThumbReady", ready);
  p->ThumbReady.store(ready);
  r.Byte("Reserved1084", p->Reserved1084);
  r.Flag("HasCard", p->HasCard);
  r.Integer("PreviewTop", p->PreviewTop);
  r.Integer("PreviewLeft", p->PreviewLeft);
  r.Array("CropLeft", p->CropLeft);
  r.Array("CropTop", p->CropTop);
  r.Array("CropWidth", p->CropWidth);
  r.Array("CropHeight", p->CropHeight);
  r.Array("DragX", p->DragX);
  r.Array("DragY", p->DragY);
  r.Array("CropSet", p->CropSet);
  r.Array("Quantity", p->Quantity);
  r.Array("Quality", p->Quality);
  for (const char* flag : {"duplicate", "restored"}) r.Boolean(flag);
  return p;
}

// Prints the records to standard output and sends messages to standard error, so the output stays
// parseable JSON. Only an unreadable file makes it return 1.
int Dump(const std::string& file) {
  std::string bytes, error;
  if (!ReadWholeFile(file, bytes, &error)) {
    std::cerr << "brimvale-tool cart dump: " << error << "\n";
    return 1;
  }
  Json records = Json::array();
  std::set<std::string> paths;
  // Changes only the decoded copies, not the file. The dump therefore shows the reset values, and
  // feeding it back to write passes those on to the encoder.
  for (auto& p : DecodeCartRecords(bytes)) {
    // As LoadCart restores it, without the existence test.
    p->CardIndex = -1;
    p->Reserved1082 = 0;
    p->ThumbReady.store(0);
    p->Reserved1084 = 0;
    p->HasCard = false;
    // insert reports false when the path is already in the set. For paths A, B, A the third record
    // is marked as the duplicate, and the first A is not.
    records.push_back(RecordJson(*p, !paths.insert(p->FullPath).second));
  }
  // A trailing piece shorter than a record is only warned about; the whole records before it are
  // still printed and the result is still 0.
  if (std::size_t rest = bytes.size() % kPhotoItemBytes)
    std::cerr << "brimvale-tool cart dump: ignoring a partial record of " << rest
              << " bytes at the end\n";
  // The replace handler puts U+FFFD where a string is not valid UTF-8; the library's default would
  // throw there.
  std::cout << records.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

// Reads and checks every record before touching the file, so bad input leaves an existing cart as
// it was.
int Write(const std::string& file) {
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  // With exceptions turned off, a syntax error comes back as a discarded value and is answered
  // below together with a document that is not an array.
  Json doc = Json::parse(input, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    std::cerr << "brimvale-tool cart write: stdin is not a JSON array of records\n";
    return 1;
  }
  // cart holds bare pointers into owned, so owned has to live until the records are encoded.
  std::vector<std::unique_ptr<PhotoItem>> owned;
  PhotoList cart;
  // The record reader stops at its first complaint by throwing; it is answered here.
  try {
    for (std::size_t i = 0; i < doc.size(); ++i) {
      owned.push_back(RecordFromJson(doc[i], i));
      cart.push_back(owned.back().get());
    }
  } catch (const std::runtime_error& e) {
    std::cerr << "brimvale-tool cart write: " << e.what() << "\n";
    return 1;
  }
  std::string error;
  if (!ReplaceFileAtomically(file, EncodeCartRecords(cart), &error)) {
    std::cerr << "brimvale-tool cart write: " << error << "\n";
    return 1;
  }
  return 0;
}

// args starts after the word cart, so args[0] is the action and args[1] the file. Wrong usage
// returns 64, which sets it apart from the 1 of a run that failed.
int Cart(const Args& args) {
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 2 && args[0] == "write") return Write(args[1]);
  std::cerr << "usage: brimvale-tool cart dump FILE | cart write FILE\n";
  return 64;
}

// A namespace-scope object, constructed at program start, that hands over the command's name, help
// line and function.
Registrar cart("cart",
               "cart dump FILE | cart write FILE   order.bin as JSON / JSON on stdin as order.bin",
               Cart);

}  // namespace
}  // namespace brimvale::tool
