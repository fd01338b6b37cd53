/*
 * Converts between CP949 and UTF-8 through iconv. ConvertRun does the work for both kinds of
 * conversion and reports where it stopped: Convert turns that into an error with an offset and
 * drops the partial text, while the lenient decoder puts in a replacement character and resumes
 * after the bad bytes. The length and truncation helpers look only at byte ranges and need no
 * converter.
 */
#include "common/cp949.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brimvale {

namespace {

constexpr const char* kCp949 = "CP949";
constexpr const char* kUtf8 = "UTF-8";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  // A copy would close the same descriptor a second time.
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Converts as far as possible. Returns 0 on success, else the errno that stopped it;
// `consumed` tells how many input bytes were converted.
int ConvertRun(iconv_t cd, std::string_view in, std::string& out, std::size_t& consumed) {
  // Resets the descriptor, which the lenient decoder uses again after a failed run.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[4096];
  int result = 0;
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r == static_cast<std::size_t>(-1)) {
      // The output buffer was full; its content is already appended, so the loop continues with
      // the remaining input.
      if (errno == E2BIG) continue;
      result = errno;
      break;
    }
  }
  if (result == 0) {
    // Flush any shift state (none for these encodings, but harmless).
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
  }
  // iconv leaves src at the start of the character it refused, so two good bytes before a bad one
  // give 2.
  consumed = in.size() - srcLeft;
  return result;
}

TextConversion Convert(const char* to, const char* from, std::string_view in, const char* what) {
  TextConversion result;
  Iconv cd(to, from);
  if (!cd.ok()) {
    result.error = std::string("the system cannot convert ") + from + " to " + to;
    return result;
  }
  std::size_t consumed = 0;
  int err = ConvertRun(cd.get(), in, result.text, consumed);
  if (err == 0) {
    result.ok = true;
    return result;
  }
  result.text.clear();
  result.offset = consumed;
  // EILSEQ is a character that cannot be converted; EINVAL is one cut off by the end of the input.
  if (err == EILSEQ)
    result.error = std::string(what) + " at byte " + std::to_string(consumed);
  else if (err == EINVAL)
    result.error =
        "incomplete character at the end of the text (byte " + std::to_string(consumed) + ")";
  else
    result.error = std::strerror(err);
  return result;
}

}  // namespace

TextConversion Utf8ToCp949(std::string_view utf8) {
  return Convert(kCp949, kUtf8, utf8, "character that CP949 cannot hold (or invalid UTF-8)");
}

TextConversion Cp949ToUtf8(std::string_view cp949) {
  return Convert(kUtf8, kCp949, cp949, "bytes that are not valid CP949");
}

std::string Cp949ToUtf8Lenient(std::string_view cp949) {
  std::string out;
  Iconv cd(kUtf8, kCp949);
  if (!cd.ok()) {
    // Without a converter only ASCII can be trusted.
    for (unsigned char c : cp949) {
      if (c < 0x80)
        out.push_back(static_cast<char>(c));
      else
        out.append(kReplacement);
    }
    return out;
  }
  std::string_view rest = cp949;
  // Each failed pass removes at least one byte, so the loop ends. For "A", 0xFF, "B" the first
  // pass converts "A", adds the replacement for 0xFF and drops two bytes; the second converts "B".
  while (!rest.empty()) {
    std::size_t consumed = 0;
    int err = ConvertRun(cd.get(), rest, out, consumed);
    if (err == 0) break;
    // Replace the offending character (two bytes when it looks like one) and go on.
    std::size_t bad = consumed < rest.size() ? Cp949CharLength(rest, consumed) : 1;
    out.append(kReplacement);
    rest.remove_prefix(std::min(rest.size(), consumed + bad));
  }
  return out;
}

std::size_t Cp949CharLength(std::string_view text, std::size_t pos) {
  // A lead byte at the very end, or one without a valid trail byte, counts as a single byte.
  if (pos + 1 < text.size() && IsCp949LeadByte(static_cast<unsigned char>(text[pos])) &&
      IsCp949TrailByte(static_cast<unsigned char>(text[pos + 1])))
    return 2;
  return 1;
}

std::string_view Cp949Truncate(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t pos = 0;
  // Walks from the start because a byte from 0x81 to 0xFE may be a lead or a trail byte. With B0
  // A1 B0 A1 and a limit of 3, the second character would end at 4, so 2 bytes remain.
  while (pos < text.size()) {
    std::size_t len = Cp949CharLength(text, pos);
    if (pos + len > maxBytes) break;
    pos += len;
  }
  return text.substr(0, pos);
}

}  // namespace brimvale
