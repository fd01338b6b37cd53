#include "client/upload/upload_request.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "common/cp949.h"

namespace brimvale {
namespace {

constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
constexpr int kPollMillis = 50;

using Clock = std::chrono::steady_clock;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State the libcurl callbacks share with the loop that drives the transfer.
struct Transfer {
  UploadTransferHooks* hooks = nullptr;
  std::string answer;
  curl_off_t sent = 0, received = 0;
  Clock::time_point lastActivity = Clock::now();
  Clock::duration stallLimit{};
  bool canceled = false;
  bool stalled = false;

  bool ShouldStop() {
    if (!canceled && hooks->CancelRequested()) canceled = true;
    if (!stalled && Clock::now() - lastActivity >= stallLimit) stalled = true;
    return canceled || stalled;
  }
};

std::size_t KeepAnswer(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::size_t room = kMaxAnswerBytes - std::min(kMaxAnswerBytes, t->answer.size());
  t->answer.append(data, std::min(n, room));
  return n;
}

int OnTransferInfo(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  if (ulnow != t->sent || dlnow != t->received) {
    t->sent = ulnow;
    t->received = dlnow;
    t->lastActivity = Clock::now();
  }
  // Non-zero makes libcurl abort the request and drop its connection.
  return t->ShouldStop() ? 1 : 0;
}

std::string StallText(int seconds) {
  return "nothing was sent or received for " + std::to_string(seconds) + " seconds";
}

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

UploadAttempt PostUploadRequest(const std::string& url, const UploadRequestFields& fields,
                                const UploadTimeouts& timeouts, UploadTransferHooks& hooks) {
  InitCurlOnce();
  UploadAttempt attempt;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                              curl_multi_cleanup);
  if (!easy || !multi) {
    attempt.Error = "cannot create an HTTP client";
    return attempt;
  }
  CURL* h = easy.get();
  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(h), curl_mime_free);

  // Text parts: name and CP949 value, no content type, no file name.
  std::string values[10];
  int k = 0;
  for (const auto& [name, value] : fields.TextParts()) {
    values[k] = Cp949ForRequest(*value);
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, name);
    curl_mime_data(part, values[k].data(), values[k].size());
    ++k;
  }
  // File parts: streamed from disk as the body is sent; the local path as file name.
  const std::pair<const char*, const std::string*> files[] = {{"orifile", &fields.PhotoPath},
                                                              {"thumbfile", &fields.ThumbnailPath}};
  for (const auto& [name, path] : files) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, name);
    if (curl_mime_filedata(part, path->c_str()) != CURLE_OK) {
      attempt.Error = "cannot read " + *path;
      return attempt;
    }
    curl_mime_filename(part, Cp949ForRequest(*path).c_str());
    curl_mime_type(part, "image/jpeg");
  }

  Transfer t;
  t.hooks = &hooks;
  t.stallLimit = std::chrono::seconds(timeouts.StallSeconds);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, "Expect:"), curl_slist_free_all);
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts.ConnectSeconds));
  curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, KeepAnswer);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);

  curl_multi_add_handle(multi.get(), h);
  CURLcode code = CURLE_OK;
  bool finished = false;
  curl_off_t reported = -1;
  while (!finished) {
    int running = 0;
    CURLMcode mc = curl_multi_perform(multi.get(), &running);
    if (t.sent != reported) {
      reported = t.sent;
      hooks.OnSent(t.sent);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        finished = true;
      }
    }
    if (finished) break;
    if (mc != CURLM_OK) {
      attempt.Error = curl_multi_strerror(mc);
      break;
    }
    hooks.ProcessEvents();
    if (t.ShouldStop()) break;
    curl_multi_poll(multi.get(), nullptr, 0, kPollMillis, nullptr);
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &attempt.Status);
  // Taking the handle out closes its connection (it is never kept for reuse).
  curl_multi_remove_handle(multi.get(), h);
  easy.reset();
  attempt.BytesSent = t.sent;

  if (t.canceled) {
    attempt.Outcome = UploadOutcome::Canceled;
    attempt.Error = "canceled";
  } else if (t.stalled) {
    attempt.Error = StallText(timeouts.StallSeconds) + " (" + url + ")";
  } else if (!finished) {
    if (attempt.Error.empty()) attempt.Error = "the transfer ended unexpectedly";
  } else if (code != CURLE_OK) {
    attempt.Error = curl_easy_strerror(code);
    if (errorBuffer[0] != '\0') attempt.Error += std::string(": ") + errorBuffer;
    attempt.Error += " (" + url + ")";
  } else if (attempt.Status < 200 || attempt.Status > 299) {
    attempt.Error = "HTTP status " + std::to_string(attempt.Status) + " (" + url + ")";
  } else {
    attempt.Outcome = UploadOutcome::Answered;
    attempt.Answer = std::move(t.answer);
  }
  return attempt;
}

}  // namespace brimvale
