/*
 * Checks an upload while it streams in and writes its photos straight to disk. For each part the
 * caller runs OnPartBegin, OnPartData as often as data arrives, then OnPartEnd, and after the last
 * part Complete. Parts must come in one fixed order, text fields before files, and accepted values
 * gather in fields_ in that order, which later steps rely on. A false or empty result comes with
 * an error text, and some failures also set rejectStatus_.
 */
#include "devservice/upload_checker.h"

#include <charconv>

#include "common/cp949.h"

namespace brimvale::devservice {
namespace {

constexpr std::size_t kMaxTextBytes = 64 * 1024;
constexpr int kMaxSizes = 12;

// The index runs through the text fields first and on into the file fields. It has to be below the
// sum of both sizes, which callers check beforehand.
std::string ExpectedName(int index) {
  if (index < static_cast<int>(kUploadTextFields.size())) return kUploadTextFields[index];
  return kUploadFileFields[index - kUploadTextFields.size()];
}

// "a^b^c^" -> {a, b, c}; nullopt unless every entry is non-empty and ends in "^".
std::optional<std::vector<std::string>> CaretList(const std::string& value) {
  if (value.empty() || value.back() != '^') return std::nullopt;
  std::vector<std::string> items;
  std::size_t start = 0;
  // "4x6^5x7^" gives "4x6" and "5x7". The value is known to end in "^", so find succeeds on every
  // turn, and two carets in a row or a lone "^" show up as an entry of no length.
  while (start < value.size()) {
    std::size_t caret = value.find('^', start);
    if (caret == start) return std::nullopt;
    items.push_back(value.substr(start, caret - start));
    start = caret + 1;
  }
  return items;
}

bool IsDigits(std::string_view s) {
  // Nine digits at most, so the number always fits a 32-bit int.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Control characters would forge lines of the stored fields.txt; no field the client sends
// has a reason to carry them.
bool HasControlCharacter(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

bool OneOf(const std::string& v, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (v == a) return true;
  return false;
}

}  // namespace

UploadChecker::UploadChecker(OrderStore& store, std::uint64_t maxFileBytes)
    : store_(store), maxFileBytes_(maxFileBytes) {}

UploadChecker::~UploadChecker() {
  if (file_.is_open()) file_.close();
  // Covers every way an upload can end without being stored: a refused part, a failed Complete or
  // a connection lost midway.
  if (incoming_ && !committed_) OrderStore::DiscardUpload(*incoming_);
}

bool UploadChecker::OnPartBegin(const PartHeader& header, std::string& error) {
  index_ = header.index;
  const int total = static_cast<int>(kUploadTextFields.size() + kUploadFileFields.size());
  // Has to come before ExpectedName, which would index past the end of the file fields.
  if (index_ >= total) {
    error = "unexpected part \"" + header.name + "\" after \"thumbfile\"";
    return false;
  }
  const std::string expected = ExpectedName(index_);
  if (header.name != expected) {
    error = "part " + std::to_string(index_ + 1) + " is \"" + header.name + "\", expected \"" +
            expected + "\"";
    return false;
  }
  currentName_ = header.name;
  currentIsFile_ = index_ >= static_cast<int>(kUploadTextFields.size());
  if (!currentIsFile_) {
    if (header.filename) {
      error = "text part \"" + currentName_ + "\" carries a file name";
      return false;
    }
    if (header.contentType) {
      error =
          "text part \"" + currentName_ + "\" carries a content type (" + *header.contentType + ")";
      return false;
    }
    textValue_.clear();
    return true;
  }
  if (!header.filename || header.filename->empty()) {
    error = "file part \"" + currentName_ + "\" has no file name";
    return false;
  }
  if (!header.contentType || *header.contentType != "image/jpeg") {
    error = "file part \"" + currentName_ + "\" is not image/jpeg (" +
            header.contentType.value_or("no content type") + ")";
    return false;
  }
  // The folder is made at the first file part, when all text fields have passed, so an upload
  // refused for its text leaves nothing on disk. Later file parts reuse the folder. The first
  // entry of fields_ is the order number, because the part order is enforced above.
  if (!incoming_) {
    incoming_ = store_.BeginUpload(fields_.front().second);
    if (!incoming_) {
      rejectStatus_ = 500;
      error = "cannot make a folder for the upload";
      return false;
    }
  }
  // The raw bytes can be tested before conversion: the second byte of a CP949 character is 0x41 or
  // higher and never 0x7F.
  if (HasControlCharacter(*header.filename)) {
    error = "file part \"" + currentName_ + "\" has a control character in its file name";
    return false;
  }
  TextConversion name = Cp949ToUtf8(*header.filename);
  // A name that is not valid CP949 is kept as it came; it does not fail the upload.
  fields_.emplace_back(currentName_ + ".filename", name.ok ? name.text : *header.filename);
  // The file is named after the part, not after the client's file name, so that name never becomes
  // a path. OrderStore looks for "orifile.jpg" when it compares photos.
  file_.open(*incoming_ / (currentName_ + ".jpg"), std::ios::binary | std::ios::trunc);
  if (!file_) {
    rejectStatus_ = 500;
    error = "cannot write the file of \"" + currentName_ + "\"";
    return false;
  }
  // Both are shared by all file parts and have to start afresh for each.
  fileBytes_ = 0;
  fileHead_.clear();
  return true;
}

bool UploadChecker::OnPartData(std::string_view data, std::string& error) {
  if (!currentIsFile_) {
    if (textValue_.size() + data.size() > kMaxTextBytes) {
      error = "text part \"" + currentName_ + "\" is too long";
      return false;
    }
    textValue_.append(data);
    return true;
  }
  fileBytes_ += data.size();
  // Counted before writing, so the piece that crosses the limit does not reach the disk. A file of
  // exactly maxFileBytes_ passes.
  if (fileBytes_ > maxFileBytes_) {
    rejectStatus_ = 413;
    error = "file part \"" + currentName_ + "\" is larger than " + std::to_string(maxFileBytes_) +
            " bytes";
    return false;
  }
  // The first three bytes may be spread over several calls: after a piece of 2 bytes, the next
  // adds only 1.
  if (fileHead_.size() < 3) fileHead_.append(data.substr(0, 3 - fileHead_.size()));
  file_.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!file_) {
    rejectStatus_ = 500;
    error = "cannot write the file of \"" + currentName_ + "\"";
    return false;
  }
  return true;
}

bool UploadChecker::OnPartEnd(std::string& error) {
  if (currentIsFile_) {
    file_.close();
    // Buffered bytes may be written only on close, so a full disk can show up here for the first
    // time.
    if (!file_) {
      rejectStatus_ = 500;
      error = "cannot write the file of \"" + currentName_ + "\"";
      return false;
    }
    if (fileBytes_ == 0) {
      error = "file part \"" + currentName_ + "\" is empty";
      return false;
    }
    // A file of one or two bytes fails here as well, since its head is shorter than the mark.
    if (fileHead_ != "\xFF\xD8\xFF") {
      error = "file part \"" + currentName_ + "\" is not a JPEG file";
      return false;
    }
    fields_.emplace_back(currentName_ + ".bytes", std::to_string(fileBytes_));
    return true;
  }
  return CheckField(currentName_, textValue_, error);
}

bool UploadChecker::CheckField(const std::string& name, const std::string& cp949,
                               std::string& error) {
  // All rules below look at the UTF-8 text, and that is also what is stored.
  TextConversion value = Cp949ToUtf8(cp949);
  if (!value.ok) {
    error = "field \"" + name + "\" is not valid CP949 text (" + value.error + ")";
    return false;
  }
  const std::string& v = value.text;
  // Returns false so that a rule can report and leave in one statement.
  auto bad = [&](const std::string& why) {
    error = "field \"" + name + "\" " + why + ": \"" + v + "\"";
    return false;
  };
  if (HasControlCharacter(v)) {
    error = "field \"" + name + "\" holds a control character";
    return false;
  }
  if (name == "sOrderNo") {
    if (!store_.IsIssued(v)) {
      rejectStatus_ = 404;
      return bad("is not an order number this service issued");
    }
  } else if (name == "sSize" || name == "sCnt" || name == "sTrimInfo") {
    auto items = CaretList(v);
    if (!items) return bad("is not a list of entries each followed by \"^\"");
    // The text repeats the value of kMaxSizes by hand, so the two have to change together.
    if (items->size() > kMaxSizes) return bad("lists more than 12 sizes");
    for (const std::string& item : *items) {
      // The second test refuses zero in any length, such as "0" or "000".
      if (name == "sCnt" && (!IsDigits(item) || item.find_first_not_of('0') == std::string::npos))
        return bad("holds a count that is not a positive number");
      if (name == "sTrimInfo" && item != "null" &&
          !((item.rfind("L_", 0) == 0 || item.rfind("T_", 0) == 0) && IsDigits(item.substr(2))))
        return bad("holds a crop entry other than null, L_n or T_n");
    }
  } else if (name == "sLightType") {
    if (!OneOf(v, {"N", "L"})) return bad("is neither N nor L");
  } else if (name == "sFullType") {
    if (!OneOf(v, {"P", "I"})) return bad("is neither P nor I");
  } else if (name == "sBorderType") {
    if (!OneOf(v, {"M", "B"})) return bad("is neither M nor B");
  } else if (name == "sReviseType" || name == "sDateType") {
    if (!OneOf(v, {"Y", "N"})) return bad("is neither Y nor N");
  } else if (name == "sFile") {
    if (v.empty()) return bad("is empty");
  }
  // A field with no branch above needs only valid CP949 without control characters. The value is
  // added before the size check because CheckSizeLists reads all three lists from fields_.
  fields_.emplace_back(name, v);
  if (name == "sTrimInfo") return CheckSizeLists(error);
  return true;
}

bool UploadChecker::CheckSizeLists(std::string& error) {
  // sSize, sCnt and sTrimInfo are fields 2 to 4: one entry per ordered size in each.
  std::size_t counts[3];
  // Each list already passed CaretList in CheckField, so the result can be dereferenced.
  // "4x6^5x7^", "1^2^" and "null^" count 2, 2 and 1 and are refused.
  for (int i = 0; i < 3; ++i) counts[i] = CaretList(fields_[1 + i].second)->size();
  if (counts[0] != counts[1] || counts[0] != counts[2]) {
    error = "sSize, sCnt and sTrimInfo list different numbers of sizes (" +
            std::to_string(counts[0]) + ", " + std::to_string(counts[1]) + ", " +
            std::to_string(counts[2]) + ")";
    return false;
  }
  return true;
}

std::optional<std::filesystem::path> UploadChecker::Complete(std::string& error) {
  const int total = static_cast<int>(kUploadTextFields.size() + kUploadFileFields.size());
  // index_ is that of the last part begun, so this names the first part that did not come. Past
  // this check a file part has been accepted, which means incoming_ is set.
  if (index_ + 1 < total) {
    error = "part \"" + ExpectedName(index_ + 1) + "\" is missing";
    return std::nullopt;
  }
  // Written before the commit so that it moves along with the photos. The "sFile=" line is what
  // OrderStore searches to recognise a photo sent again.
  std::ofstream out(*incoming_ / "fields.txt", std::ios::binary | std::ios::trunc);
  for (const auto& [name, value] : fields_) out << name << '=' << value << '\n';
  out.close();
  if (!out) {
    rejectStatus_ = 500;
    error = "cannot write fields.txt";
    return std::nullopt;
  }
  std::string fileName;
  for (const auto& [name, value] : fields_)
    if (name == "sFile") fileName = value;
  auto stored = store_.CommitUpload(*incoming_, fileName);
  if (!stored) {
    rejectStatus_ = 500;
    error = "cannot store the upload";
    return std::nullopt;
  }
  // Set only after the rename succeeded; until then the destructor still removes the folder.
  committed_ = true;
  return stored;
}

}  // namespace brimvale::devservice
