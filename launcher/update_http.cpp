#include "launcher/update_http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

namespace brimvale {
namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  const ReceiveProgress* progress = nullptr;
  std::string* text = nullptr;
  std::size_t maxBytes = 0;
  bool tooLong = false;
  int fd = -1;
  int writeErrno = 0;
  std::string headers;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->headers.append(data, size * count);
  return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->text) {
    if (t->text->size() + n > t->maxBytes) {
      t->tooLong = true;
      return 0;
    }
    t->text->append(data, n);
    return n;
  }
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(t->fd, data + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      t->writeErrno = errno;
      return 0;
    }
    done += static_cast<std::size_t>(w);
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->progress && *t->progress) (*t->progress)(static_cast<std::int64_t>(received));
  return 0;
}

enum class Kind { Text, Head, File };

HttpAnswer Perform(Kind kind, const std::string& url, const HttpTimeouts& timeouts,
                   const ReceiveProgress& progress, Transfer& t) {
  InitCurlOnce();
  HttpAnswer answer;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    answer.error = "cannot create an HTTP client";
    return answer;
  }
  CURL* h = curl.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  t.progress = &progress;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "BrimvaleLauncher");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts.connectSeconds));
  // Less than one byte a second for the whole stall time counts as a dead host.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.stallSeconds));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  if (kind == Kind::Head) curl_easy_setopt(h, CURLOPT_NOBODY, 1L);

  CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.headers = std::move(t.headers);
  answer.writeErrno = t.writeErrno;
  if (code != CURLE_OK) {
    if (t.tooLong)
      answer.error = "the answer is longer than " + std::to_string(t.maxBytes) + " bytes";
    else
      answer.error = curl_easy_strerror(code);
    if (errorBuffer[0] != '\0' && !t.tooLong) answer.error += ": " + std::string(errorBuffer);
    answer.error += " (" + url + ")";
    return answer;
  }
  if (answer.status < 200 || answer.status > 299) {
    answer.error = "HTTP status " + std::to_string(answer.status) + " (" + url + ")";
    return answer;
  }
  answer.ok = true;
  return answer;
}

}  // namespace

HttpAnswer HttpGetText(const std::string& url, const HttpTimeouts& timeouts,
                       const ReceiveProgress& progress, std::size_t maxBytes) {
  Transfer t;
  std::string body;
  t.text = &body;
  t.maxBytes = maxBytes;
  HttpAnswer answer = Perform(Kind::Text, url, timeouts, progress, t);
  if (answer.ok) answer.body = std::move(body);
  return answer;
}

HttpAnswer HttpHead(const std::string& url, const HttpTimeouts& timeouts,
                    const ReceiveProgress& progress) {
  Transfer t;
  std::string ignored;
  t.text = &ignored;
  return Perform(Kind::Head, url, timeouts, progress, t);
}

HttpAnswer HttpGetToFile(const std::string& url, int fd, const HttpTimeouts& timeouts,
                         const ReceiveProgress& progress) {
  Transfer t;
  t.fd = fd;
  return Perform(Kind::File, url, timeouts, progress, t);
}

}  // namespace brimvale
