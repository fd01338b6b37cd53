/*
 * Turns mount table text into MountEntry records. ReadMountTable supplies the bytes,
 * ParseMountInfo walks them line by line, Fields cuts a line at its spaces, and Unescape then
 * decodes the names. Splitting has to come before decoding, because a decoded name may itself hold
 * a space.
 */
#include "client/library/mount_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace brimvale {

namespace {

// \NNN (three octal digits) stands for the byte the kernel would not write as it is.
std::string Unescape(std::string_view field) {
  auto octal = [](char c, char top) { return c >= '0' && c <= top; };
  std::string out;
  out.reserve(field.size());
  for (std::size_t k = 0; k < field.size(); ++k) {
    // The first digit stops at 3 so that the value fits a byte: \377 is 255, and \040 is 0 * 64 +
    // 4 * 8 + 0 = 32, a space. A backslash without three such digits is copied as it is.
    if (field[k] == '\\' && k + 3 < field.size() && octal(field[k + 1], '3') &&
        octal(field[k + 2], '7') && octal(field[k + 3], '7')) {
      out.push_back(static_cast<char>((field[k + 1] - '0') * 64 + (field[k + 2] - '0') * 8 +
                                      (field[k + 3] - '0')));
      k += 3;
      continue;
    }
    out.push_back(field[k]);
  }
  return out;
}

// The views point into the text behind line and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::vector<std::string_view> f = Fields(text.substr(at, end - at));
    // Moved on before the checks below, so a skipped line is not read again.
    at = end + 1;
    // id parent major:minor root mount-point options [optional fields...] - type source super
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // Without a "-" the search runs to the end of f, so this test rejects that line too.
    if (f.size() < 6 || dash + 2 >= f.size()) continue;
    MountEntry m;
    m.device = std::string(f[2]);
    m.root = Unescape(f[3]);
    m.mountPoint = Unescape(f[4]);
    m.fsType = std::string(f[dash + 1]);
    m.source = Unescape(f[dash + 2]);
    if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
    mounts.push_back(std::move(m));
  }
  return mounts;
}

std::string ReadMountTable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file; another error also stops here and keeps the text read so far.
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace brimvale
