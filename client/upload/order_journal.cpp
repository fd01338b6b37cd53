/*
 * Stores one order and the state of its photos as text and reads it back. EncodeOrderJournal
 * writes a version line, four header lines, one tab-separated line per photo and a closing "end";
 * DecodeOrderJournal takes that shape in the present or the first version and gives nothing when a
 * line does not fit. Escape and Unescape let values hold tabs and line breaks. IdentityOf and
 * ValuesOf make what Record stores under a photo's path.
 */
#include "client/upload/order_journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>

#include "common/atomic_file.h"

namespace brimvale {
namespace {

constexpr std::string_view kVersionLine = "brimvale order journal 2";
// The first version wrote the values by position, in the form's order of that time; that
// order is fixed here for good, whatever becomes of the form.
constexpr std::string_view kVersion1Line = "brimvale order journal 1";
// TakeValue looks these names up in kOrderTextFields, so the form may change its order, but a name
// dropped there would make first-version journals with photos read as damaged.
constexpr std::array<std::string_view, 10> kVersion1Fields = {
    "sOrderNo",  "sSize",       "sCnt",        "sTrimInfo", "sLightType",
    "sFullType", "sBorderType", "sReviseType", "sDateType", "sFile"};

// The result holds no raw tab, carriage return or line feed, so the reader cuts only at real
// separators. The backslash is doubled so that a literal "\t" in a value does not come back as a
// tab.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Empty pieces are kept: "redirect" followed by a tab and nothing gives two parts, so an empty
    // address reads back as empty.
    parts.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return parts;
    start = tab + 1;
  }
}

bool ToInt(std::string_view text, std::int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Trailing characters fail too: "12x" parses as 12 but stops before the end. A number too big
  // for 64 bits fails through ec.
  return ec == std::errc() && end == text.data() + text.size();
}

// Puts an escaped value where its field sits in the form; false for a field the form does not
// know, a field given twice or a value that is not escaped as written.
bool TakeValue(std::string_view name, std::string_view escaped, JournalValues& values,
               std::array<bool, kOrderTextFields.size()>& seen) {
  const std::size_t at = FindOrderTextField(name);
  if (at == kOrderTextFields.size() || seen[at]) return false;
  auto value = Unescape(escaped);
  if (!value) return false;
  seen[at] = true;
  values[at] = std::move(*value);
  return true;
}

// The values of a photo line: by position in a first-version journal, else as name=value.
bool ReadValues(const std::vector<std::string_view>& parts, bool version1, JournalValues& out) {
  std::array<bool, kOrderTextFields.size()> seen{};
  if (version1) {
    if (parts.size() != kVersion1Fields.size()) return false;
    for (std::size_t k = 0; k < parts.size(); ++k)
      if (!TakeValue(kVersion1Fields[k], parts[k], out, seen)) return false;
    return true;
  }
  for (std::string_view part : parts) {
    // Splits at the first '=', so "sFile=a=b.jpg" gives the value "a=b.jpg"; Escape leaves '='
    // alone. A field that is absent is no failure and keeps its initial value.
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos ||
        !TakeValue(part.substr(0, eq), part.substr(eq + 1), out, seen))
      return false;
  }
  return true;
}

}  // namespace

PhotoIdentity IdentityOf(const std::string& path) {
  PhotoIdentity id;
  id.Path = path;
  struct stat st {};
  // For a missing file, or a folder, size and time keep their initial values and only the path is
  // set.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return id;
  id.Size = static_cast<std::int64_t>(st.st_size);
  // Widened before multiplying so that the product is 64-bit: 2 s and 5 ns give 2000000005.
  id.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

JournalValues ValuesOf(const UploadRequestFields& fields) {
  JournalValues values;
  const auto parts = fields.TextParts();
  // TextParts must list the fields in the order of kOrderTextFields, because EncodeOrderJournal
  // names value k by entry k of that table.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = *parts[i].second;
  return values;
}

void OrderJournal::Record(const PhotoIdentity& identity, const JournalValues& values,
                          bool accepted) {
  for (JournalPhoto& p : Photos) {
    // The path alone identifies a photo here: a changed size or time replaces the entry in its
    // place, so recording a photo again does not add a second one.
    if (p.Identity.Path != identity.Path) continue;
    p = {identity, values, accepted};
    return;
  }
  Photos.push_back({identity, values, accepted});
}

std::size_t OrderJournal::AcceptedCount() const {
  std::size_t n = 0;
  for (const JournalPhoto& p : Photos) n += p.Accepted ? 1 : 0;
  return n;
}

// Gives the first refused photo in recorded order, null when there is none. The pointer leads into
// Photos, so a later Record can overwrite what it points at.
const JournalPhoto* OrderJournal::Refused() const {
  for (const JournalPhoto& p : Photos)
    if (!p.Accepted) return &p;
  return nullptr;
}

const JournalPhoto* OrderJournal::Find(const std::string& path) const {
  for (const JournalPhoto& p : Photos)
    if (p.Identity.Path == path) return &p;
  return nullptr;
}

std::string OrderJournalPath(const std::string& workFolder) {
  std::string path = workFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kOrderJournalFileName;
}

std::string EncodeOrderJournal(const OrderJournal& j) {
  std::string out(kVersionLine);
  out += "\norder\t" + Escape(j.OrderNo);
  out += "\nupload\t" + Escape(j.UploadUrl);
  out += "\nredirect\t" + Escape(j.RedirectUrl);
  out += std::string("\nfinish\t") + (j.Finish == PaperFinish::Matte ? "matte" : "glossy");
  for (const JournalPhoto& p : j.Photos) {
    out += std::string("\nphoto\t") + (p.Accepted ? "ok" : "refused") + "\t" +
           std::to_string(p.Identity.Size) + "\t" + std::to_string(p.Identity.ModifiedNs) + "\t" +
           Escape(p.Identity.Path);
    for (std::size_t k = 0; k < p.Values.size(); ++k)
      out += std::string("\t") + kOrderTextFields[k].name + "=" + Escape(p.Values[k]);
  }
  // Tells a whole journal from one cut off between two lines.
  out += "\nend\n";
  return out;
}

std::optional<OrderJournal> DecodeOrderJournal(std::string_view text) {
  OrderJournal j;
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return std::nullopt;  // cut short
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  // Six lines are the least: version, order, upload, redirect, finish and end, which is an order
  // without photos.
  if (lines.size() < 6 || (lines.front() != kVersionLine && lines.front() != kVersion1Line) ||
      lines.back() != "end")
    return std::nullopt;
  const bool version1 = lines.front() == kVersion1Line;
  auto single = [&](std::size_t index, std::string_view key) -> std::optional<std::string> {
    const auto parts = SplitTabs(lines[index]);
    if (parts.size() != 2 || parts[0] != key) return std::nullopt;
    return Unescape(parts[1]);
  };
  auto order = single(1, "order"), upload = single(2, "upload"), redirect = single(3, "redirect"),
       finish = single(4, "finish");
  // The order number must not be empty; the two addresses may be.
  if (!order || !upload || !redirect || !finish || order->empty() ||
      (*finish != "glossy" && *finish != "matte"))
    return std::nullopt;
  j.OrderNo = *order;
  j.UploadUrl = *upload;
  j.RedirectUrl = *redirect;
  j.Finish = *finish == "matte" ? PaperFinish::Matte : PaperFinish::Glossy;
  // Starts after the five header lines and stops before "end".
  for (std::size_t i = 5; i + 1 < lines.size(); ++i) {
    const auto parts = SplitTabs(lines[i]);
    if (parts.size() < 5 || parts[0] != "photo" || (parts[1] != "ok" && parts[1] != "refused"))
      return std::nullopt;
    JournalPhoto p;
    p.Accepted = parts[1] == "ok";
    auto path = Unescape(parts[4]);
    if (!ToInt(parts[2], p.Identity.Size) || !ToInt(parts[3], p.Identity.ModifiedNs) || !path)
      return std::nullopt;
    p.Identity.Path = *path;
    // The values start after the five fixed parts; a first-version line needs exactly ten of them,
    // so fifteen parts in all.
    if (!ReadValues({parts.begin() + 5, parts.end()}, version1, p.Values)) return std::nullopt;
    j.Photos.push_back(std::move(p));
  }
  return j;
}

bool WriteOrderJournal(const std::string& path, const OrderJournal& journal, std::string* error) {
  return ReplaceFileAtomically(path, EncodeOrderJournal(journal), error);
}

JournalRead ReadOrderJournal(const std::string& path, OrderJournal& out) {
  struct stat st {};
  // Checked first so that an order without a journal is not reported as damaged.
  if (::stat(path.c_str(), &st) != 0) return JournalRead::Absent;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return JournalRead::Damaged;
  auto journal = DecodeOrderJournal(bytes);
  if (!journal) return JournalRead::Damaged;
  // Reached only with a fully decoded journal, so out is unchanged for Absent and Damaged.
  out = std::move(*journal);
  return JournalRead::Read;
}

// The result is ignored, so a journal that is already gone is no error.
void RemoveOrderJournal(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace brimvale
