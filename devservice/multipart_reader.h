#pragma once
// A streaming multipart/form-data reader that insists on the exact framing: the body starts
// with the first boundary, every part has CRLF header lines and a blank line, and nothing but
// a final CRLF follows the closing boundary.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvale::devservice {

struct PartHeader {
  int index = 0;  // 0-based position in the body
  std::string name;
  std::optional<std::string> filename;
  std::optional<std::string> contentType;
};

class PartSink {
 public:
  virtual ~PartSink() = default;
  // Each returns false with a reason to reject the body.
  virtual bool OnPartBegin(const PartHeader& header, std::string& error) = 0;
  virtual bool OnPartData(std::string_view data, std::string& error) = 0;
  virtual bool OnPartEnd(std::string& error) = 0;
};

// The boundary parameter of a Content-Type value, when it is multipart/form-data with one.
std::optional<std::string> FormDataBoundary(std::string_view contentType);

class MultipartReader {
 public:
  MultipartReader(std::string boundary, PartSink& sink);

  // Feeds the next bytes of the body; false once the body is rejected (see error()).
  bool Feed(std::string_view data);
  // The body ended: false unless the closing boundary was seen.
  bool Finish();
  const std::string& error() const { return error_; }
  int partCount() const { return partIndex_; }

 private:
  enum class State { Start, AfterBoundary, Headers, Body, Closing, Done, Failed };

  bool Fail(std::string reason);
  bool ParseHeaders(std::string_view block);
  bool Step();  // consumes what it can of buffer_; false on rejection

  std::string delimiter_;  // "\r\n--" + boundary
  PartSink& sink_;
  State state_ = State::Start;
  std::string buffer_;
  std::string error_;
  int partIndex_ = 0;
};

}  // namespace brimvale::devservice
