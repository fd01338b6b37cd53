#include "client/upload/upload_request.h"

#include <algorithm>
#include <filesystem>

#include "common/cp949.h"

namespace brimvale {
namespace {

// Only the start of an answer is kept: "ok" is all the service ever says.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

}  // namespace

std::string Cp949ForRequest(const std::string& utf8) {
  std::string out;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    TextConversion c = Utf8ToCp949(rest);
    if (c.ok) {
      out += c.text;
      break;
    }
    std::size_t bad = std::min(c.offset, rest.size());
    if (bad > 0) out += Utf8ToCp949(rest.substr(0, bad)).text;
    out += '?';
    // Step over the whole UTF-8 sequence that failed (or one stray byte).
    std::size_t len = 1;
    const unsigned char lead = static_cast<unsigned char>(rest[bad]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    rest.remove_prefix(std::min(rest.size(), bad + len));
  }
  return out;
}

bool UploadAccepted(const HttpResponse& answer) { return answer.Ok() && answer.Body == "ok"; }

HttpResponse PostUploadRequest(const std::string& url, const UploadRequestFields& fields,
                               const UploadTimeouts& timeouts, const CancelToken& cancel,
                               const UploadSentReport& onSent) {
  HttpRequest request;
  request.Method = HttpMethod::PostForm;
  request.Url = url;
  request.Limits.ConnectSeconds = timeouts.ConnectSeconds;
  request.Limits.StallSeconds = timeouts.StallSeconds;
  request.Limits.MaxBodyBytes = kMaxAnswerBytes;
  request.Limits.CutBodyAtMax = true;
  request.Cancel = cancel;
  // Text parts: name and CP949 value, no content type, no file name.
  for (const auto& [name, value] : fields.TextParts()) {
    HttpFormPart part;
    part.Name = name;
    part.Value = Cp949ForRequest(*value);
    request.Form.push_back(std::move(part));
  }
  // File parts: streamed from disk as the body is sent. The file name is the base name only,
  // as web forms send it: the local path would tell the lab the user's account and folders.
  const std::pair<const char*, const std::string*> files[] = {{"orifile", &fields.PhotoPath},
                                                              {"thumbfile", &fields.ThumbnailPath}};
  for (const auto& [name, path] : files) {
    HttpFormPart part;
    part.Name = name;
    part.IsFile = true;
    part.FilePath = *path;
    part.FileName = Cp949ForRequest(std::filesystem::path(*path).filename().string());
    part.ContentType = "image/jpeg";
    request.Form.push_back(std::move(part));
  }
  if (onSent)
    request.Progress = [&onSent](const HttpProgress& p) {
      onSent(UploadTransfer{p.Sent - p.Unsent, p.SendTotal});
    };

  return PerformHttp(request);
}

}  // namespace brimvale
