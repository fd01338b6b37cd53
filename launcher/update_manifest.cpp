/*
 * Reads the text of an update list into an UpdateManifest and writes one back, in the same strict
 * spelling. The parser walks the text line by line: header, serial, expiry, then file lines, each
 * split by Fields and decoded by the number, time, digest and escape helpers. The first fault ends
 * the parse with nullopt and a message, so no partial list gets out. Parsing neither checks a
 * signature nor compares the expiry with the clock.
 */
#include "launcher/update_manifest.h"

#include <cstdio>
#include <set>

namespace brimvale {
namespace {

constexpr std::string_view kHeader = "brimvale-update-manifest 1";
constexpr const char* kUpperHex = "0123456789ABCDEF";

// A space needs an escape because it separates fields, and "%" because it starts an escape.
bool NeedsEscape(unsigned char b) { return b < 0x21 || b > 0x7E || b == '%'; }

int UpperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decimal number of 1 to 20 digits that fits 64 bits, without leading zeros (one
// spelling per value, as the time and the fields have).
std::optional<std::uint64_t> ParseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Tested before multiplying, because unsigned overflow would wrap silently. With
    // 1844674407370955161 read so far, a next digit of 5 gives the largest 64-bit value and
    // passes, while 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Exactly `count` fields separated by single spaces.
std::optional<std::vector<std::string_view>> Fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    fields.push_back(line.substr(start, space == std::string_view::npos ? space : space - start));
    // Two spaces in a row, or one at either end of the line, leave an empty field and are refused
    // here. The count test also stops an overlong line early.
    if (fields.back().empty() || fields.size() > count) return std::nullopt;
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  if (fields.size() != count) return std::nullopt;
  return fields;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end and the month lengths follow
  // one formula. For 1970-01-01 this gives year 1969, era 4, yoe 369, doy 306 and doe 135080, and
  // 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(std::int64_t y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Does no bounds check: the caller must know that at + count lies within the text, as ParseUtcTime
// does by testing the length first.
std::optional<unsigned> Digits(std::string_view text, std::size_t at, std::size_t count) {
  unsigned value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

bool Fail(std::string* error, std::size_t lineNumber, const std::string& what) {
  if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
  return false;
}

}  // namespace

// A linear search; the pointer goes into files and holds only until that vector changes or the
// manifest goes away.
const ManifestFile* UpdateManifest::Find(std::string_view name) const {
  for (const ManifestFile& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

std::string EscapeManifestField(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // char may be signed, and a byte above 0x7F would then give a negative index into the hex
    // digits.
    const auto b = static_cast<unsigned char>(c);
    if (NeedsEscape(b)) {
      out += '%';
      out += kUpperHex[b >> 4];
      out += kUpperHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapeManifestField(std::string_view field) {
  if (field.empty()) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto b = static_cast<unsigned char>(field[i]);
    if (b != '%') {
      if (NeedsEscape(b)) return std::nullopt;
      out += field[i];
      continue;
    }
    // Both hex digits must be there: in "A%2" the sign is at 1, and 1 + 2 reaches the size 3, so
    // it is refused.
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = UpperHexValue(field[i + 1]), low = UpperHexValue(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto decoded = static_cast<unsigned char>(high * 16 + low);
    // One spelling per text: a byte that needs no escape must not have one.
    if (!NeedsEscape(decoded)) return std::nullopt;
    out += static_cast<char>(decoded);
    i += 2;
  }
  return out;
}

std::optional<std::int64_t> ParseUtcTime(std::string_view t) {
  if (t.size() != 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
      t[16] != ':' || t[19] != 'Z')
    return std::nullopt;
  const auto year = Digits(t, 0, 4), month = Digits(t, 5, 2), day = Digits(t, 8, 2);
  const auto hour = Digits(t, 11, 2), minute = Digits(t, 14, 2), second = Digits(t, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // The order matters: the month is checked before DaysInMonth uses it as an array index. A leap
  // second written as 60 is refused.
  if (*year < 1970 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) ||
      *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  return DaysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

std::string FormatUtcTime(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division truncates toward zero, so a time before 1970 is moved to the day below: -1 becomes
  // day -1 with 86399 seconds left, written 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // The inverse of DaysFromCivil.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Taking the leap days out first keeps the division by 365 right at the ends of cycles: the last
  // day of an era, 146096, gives 145999 / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                static_cast<long long>(y), m, d, static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text, std::string* error) {
  if (error) error->clear();
  // The final line feed is required so that the find in the loop below succeeds for every line and
  // end is never npos.
  if (text.empty() || text.back() != '\n') {
    Fail(error, 0, "the text does not end with a line feed");
    return std::nullopt;
  }
  UpdateManifest manifest;
  std::set<std::string> names;
  std::size_t lineNumber = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (lineNumber == 1) {
      if (line != kHeader) {
        Fail(error, lineNumber, "not an update manifest of this kind");
        return std::nullopt;
      }
      continue;
    }
    if (lineNumber == 2 || lineNumber == 3) {
      const auto f = Fields(line, 2);
      const char* word = lineNumber == 2 ? "serial" : "expires";
      if (!f || (*f)[0] != word) {
        Fail(error, lineNumber, std::string("expected \"") + word + " VALUE\"");
        return std::nullopt;
      }
      if (lineNumber == 2) {
        const auto serial = ParseDecimal((*f)[1]);
        if (!serial) {
          Fail(error, lineNumber, "the serial is not a decimal number");
          return std::nullopt;
        }
        manifest.serial = *serial;
      } else {
        const auto expires = ParseUtcTime((*f)[1]);
        if (!expires) {
          Fail(error, lineNumber, "the time is not YYYY-MM-DDTHH:MM:SSZ");
          return std::nullopt;
        }
        manifest.expires = *expires;
      }
      continue;
    }
    const auto f = Fields(line, 5);
    if (!f || (*f)[0] != "file") {
      Fail(error, lineNumber, "expected \"file SHA256 SIZE VERSION NAME\"");
      return std::nullopt;
    }
    ManifestFile file;
    const auto digest = ParseSha256Hex((*f)[1]);
    const auto size = ParseDecimal((*f)[2]);
    auto version = UnescapeManifestField((*f)[3]);
    auto name = UnescapeManifestField((*f)[4]);
    if (!digest || !size || !version || !name) {
      Fail(error, lineNumber, "a field is not written as it should be");
      return std::nullopt;
    }
    // Compared in unescaped form, and before the name is moved into the file.
    if (!names.insert(*name).second) {
      Fail(error, lineNumber, "the name is listed twice");
      return std::nullopt;
    }
    file.sha256 = *digest;
    file.size = *size;
    file.version = std::move(*version);
    file.name = std::move(*name);
    manifest.files.push_back(std::move(file));
  }
  // True when the text stops after the header or the serial; a list with no files is valid.
  if (lineNumber < 3) {
    Fail(error, lineNumber, "the serial or the time is missing");
    return std::nullopt;
  }
  return manifest;
}

// Checks nothing: an empty version or name, a repeated name or a year outside 1970 to 9999 gives a
// text that ParseUpdateManifest refuses.
std::string FormatUpdateManifest(const UpdateManifest& manifest) {
  std::string out = std::string(kHeader) + "\n";
  out += "serial " + std::to_string(manifest.serial) + "\n";
  out += "expires " + FormatUtcTime(manifest.expires) + "\n";
  for (const ManifestFile& f : manifest.files)
    out += "file " + HexOf(f.sha256) + " " + std::to_string(f.size) + " " +
           EscapeManifestField(f.version) + " " + EscapeManifestField(f.name) + "\n";
  return out;
}

}  // namespace brimvale
