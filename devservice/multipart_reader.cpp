/*
 * Turns a multipart/form-data body that arrives in pieces of any size into calls on a PartSink.
 * Feed appends to buffer_ and Step runs a state machine over it, consuming what is complete and
 * leaving the rest for the next call. Each part moves from Headers through Body to AfterBoundary,
 * which leads either to another part or to Closing. The caller feeds the whole body and then calls
 * Finish, which alone tells whether it was complete. Any rejection, by the framing or by the sink,
 * is final.
 */
#include "devservice/multipart_reader.h"

#include <algorithm>
#include <cctype>

namespace brimvale::devservice {
namespace {

// Bounds how much is buffered while the blank line that ends a part's headers has still not turned
// up.
constexpr std::size_t kMaxHeaderBlock = 8192;

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for negative values, which a plain char above 127 may
  // have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct Param {
  std::string key;  // lower case
  std::string value;
  // Kept because ParseHeaders rejects a name or filename that came without quotes.
  bool quoted = false;
};

// Splits `form-data; name="a"; filename="b"` into its disposition type and parameters.
// Quoted values run to the next double quote (form encoders write quotes inside as %22).
bool ParseDisposition(std::string_view v, std::string& type, std::vector<Param>& params,
                      std::string& error) {
  std::size_t semi = v.find(';');
  type = Lower(Trim(v.substr(0, semi)));
  v = semi == std::string_view::npos ? std::string_view() : v.substr(semi + 1);
  while (!Trim(v).empty()) {
    v = Trim(v);
    std::size_t eq = v.find('=');
    if (eq == std::string_view::npos) {
      error = "malformed Content-Disposition parameter";
      return false;
    }
    Param p;
    p.key = Lower(Trim(v.substr(0, eq)));
    v.remove_prefix(eq + 1);
    v = Trim(v);
    if (!v.empty() && v.front() == '"') {
      // Looking for the closing quote before any semicolon keeps `filename="a;b.txt"` whole, as
      // a;b.txt.
      std::size_t close = v.find('"', 1);
      if (close == std::string_view::npos) {
        error = "unterminated quoted value in Content-Disposition";
        return false;
      }
      p.value = std::string(v.substr(1, close - 1));
      p.quoted = true;
      v.remove_prefix(close + 1);
    } else {
      std::size_t end = v.find(';');
      p.value = std::string(Trim(v.substr(0, end)));
      // Stops at the semicolon without consuming it, so the separator check below handles quoted
      // and plain values alike.
      v.remove_prefix(end == std::string_view::npos ? v.size() : end);
    }
    v = Trim(v);
    if (!v.empty()) {
      if (v.front() != ';') {
        error = "malformed Content-Disposition parameters";
        return false;
      }
      v.remove_prefix(1);
    }
    params.push_back(std::move(p));
  }
  return true;
}

}  // namespace

// The first boundary parameter decides: if it is empty or longer than 70 characters, the limit in
// the MIME standard, the result is nullopt and later parameters are not tried. Surrounding quotes
// are dropped, so `boundary="abc"` gives abc.
std::optional<std::string> FormDataBoundary(std::string_view contentType) {
  std::size_t semi = contentType.find(';');
  if (Lower(Trim(contentType.substr(0, semi))) != "multipart/form-data") return std::nullopt;
  std::string_view rest = semi == std::string_view::npos ? "" : contentType.substr(semi + 1);
  while (!rest.empty()) {
    std::size_t next = rest.find(';');
    std::string_view param = Trim(rest.substr(0, next));
    rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
    std::size_t eq = param.find('=');
    if (eq == std::string_view::npos || Lower(Trim(param.substr(0, eq))) != "boundary") continue;
    std::string_view value = Trim(param.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.empty() || value.size() > 70) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

MultipartReader::MultipartReader(std::string boundary, PartSink& sink)
    : delimiter_("\r\n--" + boundary), sink_(sink) {}

// Keeps the first reason, drops the buffered bytes and returns false so that callers can return
// its result directly.
bool MultipartReader::Fail(std::string reason) {
  if (state_ != State::Failed) error_ = std::move(reason);
  state_ = State::Failed;
  buffer_.clear();
  return false;
}

bool MultipartReader::Feed(std::string_view data) {
  if (state_ == State::Failed) return false;
  buffer_.append(data);
  return Step();
}

bool MultipartReader::Finish() {
  if (state_ == State::Failed) return false;
  if (!Step()) return false;
  // The CRLF after the closing boundary is optional, so a body ending right at the final "--" is
  // complete. A lone "\r" left in the buffer is not.
  if (state_ == State::Closing && buffer_.empty()) state_ = State::Done;
  if (state_ != State::Done) return Fail("the body ends before the closing boundary");
  return true;
}

// Takes the header lines without the blank line, so the last line has no CRLF of its own. The sink
// sees the part only after every line has passed.
bool MultipartReader::ParseHeaders(std::string_view block) {
  PartHeader header;
  header.index = partIndex_;
  bool haveDisposition = false;
  std::string where = "part " + std::to_string(partIndex_ + 1);
  while (!block.empty()) {
    std::size_t eol = block.find("\r\n");
    std::string_view line = block.substr(0, eol);
    block = eol == std::string_view::npos ? std::string_view() : block.substr(eol + 2);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
      return Fail(where + ": malformed header line");
    std::string key = Lower(line.substr(0, colon));
    std::string_view value = Trim(line.substr(colon + 1));
    if (key == "content-disposition") {
      if (haveDisposition) return Fail(where + ": two Content-Disposition headers");
      haveDisposition = true;
      std::string type, error;
      std::vector<Param> params;
      if (!ParseDisposition(value, type, params, error)) return Fail(where + ": " + error);
      if (type != "form-data") return Fail(where + ": Content-Disposition is not form-data");
      for (const Param& p : params) {
        if (p.key == "name" && !p.quoted)
          return Fail(where + ": the field name is not in double quotes");
        if (p.key == "filename" && !p.quoted)
          return Fail(where + ": the file name is not in double quotes");
        // A repeated name or an empty one falls through to the rejection below, while an empty
        // filename is accepted and stays distinct from an absent one.
        if (p.key == "name" && header.name.empty() && !p.value.empty())
          header.name = p.value;
        else if (p.key == "filename" && !header.filename)
          header.filename = p.value;
        else
          return Fail(where + ": unexpected Content-Disposition parameter \"" + p.key + "\"");
      }
      if (header.name.empty()) return Fail(where + ": Content-Disposition names no field");
    } else if (key == "content-type") {
      if (header.contentType) return Fail(where + ": two Content-Type headers");
      header.contentType = std::string(value);
    } else {
      return Fail(where + ": unexpected header \"" + std::string(line.substr(0, colon)) + "\"");
    }
  }
  if (!haveDisposition) return Fail(where + ": no Content-Disposition header");
  std::string error;
  if (!sink_.OnPartBegin(header, error)) return Fail(error);
  // Counted only once the sink has accepted the part; error texts use the index plus one.
  ++partIndex_;
  return true;
}

bool MultipartReader::Step() {
  // The body opens with the boundary itself, so the CRLF that precedes later ones is cut off here.
  const std::string_view firstBoundary = std::string_view(delimiter_).substr(2);
  for (;;) {
    switch (state_) {
      case State::Start: {
        std::size_t need = firstBoundary.size();
        // Compares whatever has arrived, so a wrong first byte is rejected without waiting for a
        // full boundary.
        std::size_t have = std::min(need, buffer_.size());
        if (buffer_.compare(0, have, firstBoundary, 0, have) != 0)
          return Fail("the body does not start with the boundary");
        if (buffer_.size() < need) return true;
        buffer_.erase(0, need);
        state_ = State::AfterBoundary;
        break;
      }
      case State::AfterBoundary: {
        if (buffer_.size() < 2) return true;
        if (buffer_.compare(0, 2, "\r\n") == 0) {
          state_ = State::Headers;
        } else if (buffer_.compare(0, 2, "--") == 0) {
          if (partIndex_ == 0) return Fail("the body holds no parts");
          state_ = State::Closing;
        } else {
          return Fail("unexpected bytes after a boundary");
        }
        buffer_.erase(0, 2);
        break;
      }
      case State::Headers: {
        // Without this check, a part that starts with a blank line would have its content searched
        // for the next "\r\n\r\n" and read as headers.
        if (buffer_.size() >= 2 && buffer_.compare(0, 2, "\r\n") == 0)
          return Fail("part " + std::to_string(partIndex_ + 1) + " has no headers");
        std::size_t end = buffer_.find("\r\n\r\n");
        if (end == std::string::npos) {
          if (buffer_.size() > kMaxHeaderBlock)
            return Fail("part " + std::to_string(partIndex_ + 1) + ": headers too long");
          return true;
        }
        // A copy, because the erase below would invalidate a view into buffer_.
        std::string block = buffer_.substr(0, end);
        buffer_.erase(0, end + 4);
        if (!ParseHeaders(block)) return false;
        state_ = State::Body;
        break;
      }
      case State::Body: {
        std::size_t hit = buffer_.find(delimiter_);
        std::string error;
        if (hit == std::string::npos) {
          // Keep a tail that may be the start of the delimiter.
          if (buffer_.size() >= delimiter_.size()) {
            // At most all but one byte of a delimiter can be waiting at the end. With boundary XY
            // the delimiter has 6 bytes, so of 10 buffered bytes 5 are passed on and 5 kept. The
            // sink's view points into buffer_ and holds only during the call.
            std::size_t emit = buffer_.size() - (delimiter_.size() - 1);
            if (!sink_.OnPartData(std::string_view(buffer_).substr(0, emit), error))
              return Fail(error);
            buffer_.erase(0, emit);
          }
          return true;
        }
        // An empty part has its delimiter at 0 and gets OnPartBegin and OnPartEnd with no data
        // between them.
        if (hit > 0 && !sink_.OnPartData(std::string_view(buffer_).substr(0, hit), error))
          return Fail(error);
        if (!sink_.OnPartEnd(error)) return Fail(error);
        // The delimiter includes the CRLF before the dashes, so that line break never counts as
        // part data.
        buffer_.erase(0, hit + delimiter_.size());
        state_ = State::AfterBoundary;
        break;
      }
      case State::Closing: {
        if (buffer_.empty()) return true;
        if (buffer_.size() < 2) {
          // A single "\r" may be the first half of the final CRLF, so it waits for the next piece.
          if (buffer_[0] != '\r') return Fail("unexpected bytes after the closing boundary");
          return true;
        }
        if (buffer_.compare(0, 2, "\r\n") != 0 || buffer_.size() > 2)
          return Fail("unexpected bytes after the closing boundary");
        buffer_.clear();
        state_ = State::Done;
        return true;
      }
      case State::Done:
        // Later calls with no new bytes still succeed, which lets Finish run Step again after the
        // end was reached.
        if (!buffer_.empty()) return Fail("unexpected bytes after the closing boundary");
        return true;
      case State::Failed:
        return false;
    }
  }
}

}  // namespace brimvale::devservice
