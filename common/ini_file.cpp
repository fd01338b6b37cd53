/*
 * Finds and replaces single values in INI text by byte offsets, so text outside the edit is copied
 * through unchanged. On raw content, reading and writing both split it into lines and locate the
 * section and key; the reader then cuts the value out, while the writer splices a new line in.
 * IniFile adds file access and converts between UTF-8 in memory and CP949 on disk. It keeps no
 * content between calls: a read loads the file again, and a write loads it, applies its entries in
 * turn and replaces the file once.
 */
#include "common/ini_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "common/atomic_file.h"
#include "common/cp949.h"

namespace brimvale {
namespace {

// Byte offsets into the content. next - end is the length of the line ending, 0 for a last line
// without one.
struct Line {
  std::size_t begin = 0;  // first byte of the text
  std::size_t end = 0;    // one past the text, before the line ending
  std::size_t next = 0;   // one past the line ending
};

// Cuts at each LF and counts a CR right before it as part of the ending: "a\r\nb" gives
// begin/end/next 0/1/3 and 3/4/4. Empty content gives no lines, and a final line ending adds no
// empty line after it.
std::vector<Line> SplitLines(std::string_view s) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t nl = s.find('\n', pos);
    Line l;
    l.begin = pos;
    if (nl == std::string_view::npos) {
      l.end = l.next = s.size();
    } else {
      // nl > pos keeps an empty line from looking at the byte before its own start.
      l.end = (nl > pos && s[nl - 1] == '\r') ? nl - 1 : nl;
      l.next = nl + 1;
    }
    lines.push_back(l);
    pos = l.next;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The section name of a header line, or nullopt for other lines.
std::optional<std::string_view> SectionName(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  text.remove_prefix(1);
  // Without a closing bracket this is npos and the rest of the line is the name; text after a
  // bracket is ignored.
  auto close = text.find(']');
  return Trim(text.substr(0, close));
}

// Key and value of a "key=value" line, or nullopt for other lines.
std::optional<std::pair<std::string_view, std::string_view>> KeyValue(std::string_view text) {
  std::string_view t = Trim(text);
  if (t.empty() || t.front() == ';') return std::nullopt;
  // The first = splits, so "a=b=c" gives key "a" and value "b=c".
  auto eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(Trim(t.substr(0, eq)), t.substr(eq + 1));
}

struct Found {
  bool section = false;
  std::size_t sectionLine = 0;     // index of the header line
  std::size_t lastContent = 0;     // last non-blank line of the section (header included)
  std::optional<std::size_t> key;  // index of the key's line
};

// Stops at the key or at the header that ends the section, so keys ahead of the first header never
// match. When the key is missing, lastContent tells the writer where to insert it.
Found Locate(std::string_view content, const std::vector<Line>& lines, std::string_view section,
             std::string_view key) {
  Found f;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = content.substr(lines[i].begin, lines[i].end - lines[i].begin);
    if (auto name = SectionName(text)) {
      if (inSection) break;  // the first matching section ends here
      if (SameName(*name, Trim(section))) {
        inSection = f.section = true;
        f.sectionLine = f.lastContent = i;
      }
      continue;
    }
    if (!inSection) continue;
    // Blank lines do not count, so a new key lands above the gap before the next section.
    if (!Trim(text).empty()) f.lastContent = i;
    if (auto kv = KeyValue(text); kv && SameName(kv->first, Trim(key))) {
      f.key = i;
      break;
    }
  }
  return f;
}

std::string_view LineEnding(std::string_view content, const std::vector<Line>& lines) {
  for (const Line& l : lines)
    if (l.next > l.end) return content.substr(l.end, l.next - l.end);
  return "\r\n";
}

}  // namespace

std::optional<std::string> IniReadValue(std::string_view content, std::string_view section,
                                        std::string_view key) {
  auto lines = SplitLines(content);
  Found f = Locate(content, lines, section, key);
  if (!f.key) return std::nullopt;
  const Line& l = lines[*f.key];
  // Locate sets key only for a line KeyValue accepted, so the dereference holds. Blanks are
  // trimmed before the quotes go, so those inside quotes survive.
  std::string_view value = Trim(KeyValue(content.substr(l.begin, l.end - l.begin))->second);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::string IniWriteValue(std::string_view content, std::string_view section, std::string_view key,
                          std::string_view value) {
  auto lines = SplitLines(content);
  std::string_view eol = LineEnding(content, lines);
  Found f = Locate(content, lines, section, key);
  std::string out;
  if (f.key) {
    const Line& l = lines[*f.key];
    // The key keeps its spelling in the file, but indentation and blanks around the = go: "  Size
    // = 5" set to 7 becomes "Size=7". The line ending lies past l.end and is kept.
    std::string_view oldKey = KeyValue(content.substr(l.begin, l.end - l.begin))->first;
    out.append(content.substr(0, l.begin));
    out.append(oldKey).append("=").append(value);
    out.append(content.substr(l.end));
    return out;
  }
  std::string newLine = std::string(Trim(key)) + "=" + std::string(value);
  if (f.section) {
    const Line& last = lines[f.lastContent];
    out.append(content.substr(0, last.next));
    if (last.next == last.end) out.append(eol);  // the last line had no line ending
    out.append(newLine).append(eol);
    out.append(content.substr(last.next));
    return out;
  }
  out.append(content);
  if (!out.empty() && out.back() != '\n') out.append(eol);
  out.append("[").append(Trim(section)).append("]").append(eol);
  out.append(newLine).append(eol);
  return out;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  std::string bytes;
  if (!ReadWholeFile(path_, bytes)) return std::string(fallback);
  auto value = IniReadValue(bytes, section, key);
  // A key that is present with an empty value returns the empty string, not the fallback.
  if (!value) return std::string(fallback);
  return Cp949ToUtf8Lenient(*value);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value,
                          IniCreate create, std::string* error) const {
  return WriteStrings({{section, key, value}}, create, error);
}

bool IniFile::WriteStrings(std::initializer_list<IniEntry> entries, IniCreate create,
                           std::string* error) const {
  // All entries are checked and converted before the file is touched, so one bad value leaves it
  // unchanged.
  std::vector<std::string> values;
  for (const IniEntry& e : entries) {
    // A line break would end the value and start lines of its own in the file.
    if (e.value.find_first_of("\r\n") != std::string_view::npos) {
      if (error) *error = "a value of " + std::string(e.key) + " holds a line break";
      return false;
    }
    TextConversion cp949 = Utf8ToCp949(e.value);
    if (!cp949.ok) {
      if (error)
        *error =
            "the value of " + std::string(e.key) + " cannot be written as CP949: " + cp949.error;
      return false;
    }
    values.push_back(std::move(cp949.text));
  }
  std::string bytes;
  struct stat st {};
  bool exists = ::stat(path_.c_str(), &st) == 0;
  if (!exists) {
    if (create == IniCreate::OnlyExisting) {
      // An empty error with a false result tells the caller the file was missing, not that writing
      // failed.
      if (error) error->clear();
      return false;
    }
  } else if (!ReadWholeFile(path_, bytes, error)) {
    return false;
  }
  std::size_t i = 0;
  // Each entry works on the result of the one before, so a section added for the first is found by
  // the second.
  for (const IniEntry& e : entries) bytes = IniWriteValue(bytes, e.section, e.key, values[i++]);
  return ReplaceFileAtomically(path_, bytes, error);
}

}  // namespace brimvale
