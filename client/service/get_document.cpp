#include "client/service/get_document.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace brimvale {
namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodySink {
  std::string body;
  bool tooLarge = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t n = size * count;
  if (n > kMaxDocumentBytes - sink->body.size()) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  sink->body.append(data, n);
  return n;
}

int StopWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const CancelToken*>(user)->Cancelled() ? 1 : 0;
}

std::string JoinUrl(const std::string& base, const std::string& path) {
  std::string url = base;
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (path.empty() || path.front() != '/') url.push_back('/');
  return url + path;
}

}  // namespace

DocumentResult GetDocument(const ServiceEndpoint& endpoint, const std::string& path,
                           const CancelToken* cancel) {
  InitCurlOnce();
  DocumentResult result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    result.error = "cannot create an HTTP client";
    return result;
  }
  const std::string url = JoinUrl(endpoint.ServiceUrl, path);
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(endpoint.ConnectTimeoutSeconds));
  // Less than one byte a second for the whole stall time counts as a dead host.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(endpoint.StallTimeoutSeconds));
  // A host that trickles bytes never trips the stall time-out; this ends the wait.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(endpoint.DocumentDeadlineSeconds));
  BodySink sink;
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  if (cancel) {
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, cancel);
  }

  CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  if (sink.tooLarge) {
    result.error =
        "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes (" + url + ")";
    return result;
  }
  if (code != CURLE_OK) {
    result.error = std::string(curl_easy_strerror(code));
    if (errorBuffer[0] != '\0') result.error += ": " + std::string(errorBuffer);
    result.error += " (" + url + ")";
    return result;
  }
  if (result.status < 200 || result.status > 299) {
    result.error = "HTTP status " + std::to_string(result.status) + " (" + url + ")";
    return result;
  }
  result.ok = true;
  result.body = std::move(sink.body);
  return result;
}

DocumentFetcher HttpDocumentFetcher(ServiceEndpoint endpoint, CancelToken cancel) {
  return [endpoint = std::move(endpoint), cancel](const std::string& path) {
    return GetDocument(endpoint, path, &cancel);
  };
}

}  // namespace brimvale
