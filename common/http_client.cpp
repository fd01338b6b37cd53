#include "common/http_client.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "common/curl_library.h"

namespace brimvale {
namespace {

// How often a waiting request looks at its cancel token and its stall clock.
constexpr int kPollMillis = 50;

using Clock = std::chrono::steady_clock;

// Loaded by PerformHttp before any handle exists.
const CurlLibrary& Curl() { return *LoadCurlLibrary(); }

struct EasyDeleter {
  void operator()(CURL* h) const { Curl().easy_cleanup(h); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { Curl().multi_cleanup(m); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { Curl().mime_free(m); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

// What libcurl's callbacks share with the loop that drives the request.
struct Transfer {
  const HttpRequest* request = nullptr;
  std::string headers;
  std::string body;
  bool tooLarge = false;
  std::size_t written = 0;  // body bytes written to BodyFd
  int writeErrno = 0;
  HttpProgress counts;
  curl_socket_t socket = CURL_SOCKET_BAD;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->headers.append(data, size * count);
  return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const HttpLimits& limits = t->request->Limits;
  if (t->request->BodyFd < 0) {
    if (limits.MaxBodyBytes > 0 && n > limits.MaxBodyBytes - t->body.size()) {
      if (!limits.CutBodyAtMax) {
        t->tooLarge = true;
        return 0;  // ends the transfer
      }
      t->body.append(data, limits.MaxBodyBytes - t->body.size());
      return n;
    }
    t->body.append(data, n);
    return n;
  }
  // Not one byte past the limit reaches the file.
  if (limits.MaxBodyBytes > 0 && n > limits.MaxBodyBytes - t->written) {
    t->tooLarge = true;
    return 0;
  }
  t->written += n;
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(t->request->BodyFd, data + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      t->writeErrno = errno;
      return 0;
    }
    done += static_cast<std::size_t>(w);
  }
  return n;
}

int OnTransferInfo(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                   curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  t->counts.Sent = ulnow;
  t->counts.SendTotal = ultotal > 0 ? ultotal : -1;
  t->counts.Received = dlnow;
  t->counts.ReceiveTotal = dltotal > 0 ? dltotal : -1;
  // Non-zero makes libcurl abort the request and drop its connection.
  return t->request->Cancel.Cancelled() ? 1 : 0;
}

// The request's socket, as libcurl opens and closes it: how much of what was written still
// waits in it is asked of the socket itself.
int OnSocketOpened(void* user, curl_socket_t fd, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Transfer*>(user)->socket = fd;
  return CURL_SOCKOPT_OK;
}

int OnSocketClosing(void* user, curl_socket_t fd) {
  auto* t = static_cast<Transfer*>(user);
  if (t->socket == fd) t->socket = CURL_SOCKET_BAD;
  return ::close(fd);
}

// Bytes written to the request's socket that the host has not taken yet (0 when unknown).
std::int64_t QueuedInSocket(const Transfer& t) {
  int queued = 0;
  if (t.socket == CURL_SOCKET_BAD || ::ioctl(t.socket, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

std::string WithUrl(std::string text, const std::string& url) { return text + " (" + url + ")"; }

// The form as a libcurl mime body; empty Error when every file part could be opened.
std::unique_ptr<curl_mime, MimeDeleter> BuildForm(CURL* h, const std::vector<HttpFormPart>& form,
                                                  std::string& error) {
  std::unique_ptr<curl_mime, MimeDeleter> mime(Curl().mime_init(h));
  for (const HttpFormPart& p : form) {
    curl_mimepart* part = Curl().mime_addpart(mime.get());
    Curl().mime_name(part, p.Name.c_str());
    if (!p.IsFile) {
      Curl().mime_data(part, p.Value.data(), p.Value.size());
      continue;
    }
    if (Curl().mime_filedata(part, p.FilePath.c_str()) != CURLE_OK) {
      error = "cannot read " + p.FilePath;
      return mime;
    }
    Curl().mime_filename(part, p.FileName.c_str());
    if (!p.ContentType.empty()) Curl().mime_type(part, p.ContentType.c_str());
  }
  return mime;
}

}  // namespace

HttpResponse HttpResponse::Answer(long status, std::string body) {
  HttpResponse r;
  r.End = HttpEnd::Answered;
  r.Status = status;
  r.Body = std::move(body);
  if (!r.Ok()) r.Error = "HTTP status " + std::to_string(status);
  return r;
}

HttpResponse HttpResponse::Failure(std::string error) {
  HttpResponse r;
  r.Error = std::move(error);
  return r;
}

HttpResponse PerformHttp(const HttpRequest& request) {
  HttpResponse response;
  if (!LoadCurlLibrary(&response.Error)) return response;
  std::unique_ptr<CURL, EasyDeleter> easy(Curl().easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(Curl().multi_init());
  if (!easy || !multi) {
    response.Error = "cannot create an HTTP client";
    return response;
  }
  CURL* h = easy.get();
  const std::string& url = request.Url;
  const HttpLimits& limits = request.Limits;

  std::unique_ptr<curl_mime, MimeDeleter> mime;
  std::unique_ptr<curl_slist, ListDeleter> headers;
  if (request.Method == HttpMethod::PostForm) {
    mime = BuildForm(h, request.Form, response.Error);
    if (!response.Error.empty()) return response;
    Curl().easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    // No "100-continue" round: the service answers only once the whole body is in.
    headers.reset(Curl().slist_append(nullptr, "Expect:"));
    Curl().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
  } else if (request.Method == HttpMethod::Head) {
    Curl().easy_setopt(h, CURLOPT_NOBODY, 1L);
  }

  Transfer t;
  t.request = &request;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Curl().easy_setopt(h, CURLOPT_URL, url.c_str());
  Curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  Curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  Curl().easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  if (!request.UserAgent.empty())
    Curl().easy_setopt(h, CURLOPT_USERAGENT, request.UserAgent.c_str());
  Curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.ConnectSeconds));
  if (limits.DeadlineSeconds > 0)
    Curl().easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(limits.DeadlineSeconds));
  Curl().easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  Curl().easy_setopt(h, CURLOPT_HEADERDATA, &t);
  Curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  Curl().easy_setopt(h, CURLOPT_WRITEDATA, &t);
  Curl().easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  Curl().easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
  Curl().easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  Curl().easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  Curl().easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, OnSocketOpened);
  Curl().easy_setopt(h, CURLOPT_SOCKOPTDATA, &t);
  Curl().easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, OnSocketClosing);
  Curl().easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &t);

  // The multi interface lets this loop own the waiting: it checks the cancel token and the
  // stall clock every few hundredths of a second, whatever the host does.
  Curl().multi_add_handle(multi.get(), h);
  const auto stallLimit = std::chrono::seconds(limits.StallSeconds);
  auto lastMove = Clock::now();
  HttpProgress reported;
  CURLcode code = CURLE_OK;
  bool finished = false, stalled = false, canceled = false;
  std::string multiError;
  for (;;) {
    int running = 0;
    const CURLMcode mc = Curl().multi_perform(multi.get(), &running);
    // A body's last bytes may still wait in the socket: what the host took is what counts.
    if (request.Method == HttpMethod::PostForm)
      t.counts.Unsent = std::min(QueuedInSocket(t), t.counts.Sent);
    if (t.counts.Sent != reported.Sent || t.counts.Received != reported.Received ||
        t.counts.ReceiveTotal != reported.ReceiveTotal || t.counts.Unsent != reported.Unsent ||
        t.counts.SendTotal != reported.SendTotal) {
      if (t.counts.Sent != reported.Sent || t.counts.Received != reported.Received ||
          t.counts.Unsent != reported.Unsent)
        lastMove = Clock::now();
      reported = t.counts;
      if (request.Progress) request.Progress(reported);
    }
    int left = 0;
    while (CURLMsg* msg = Curl().multi_info_read(multi.get(), &left)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        finished = true;
      }
    }
    if (finished) break;
    if (mc != CURLM_OK) {
      multiError = Curl().multi_strerror(mc);
      break;
    }
    if (request.Cancel.Cancelled()) {
      canceled = true;
      break;
    }
    if (Clock::now() - lastMove >= stallLimit) {
      stalled = true;
      break;
    }
    Curl().multi_poll(multi.get(), nullptr, 0, kPollMillis, nullptr);
  }
  Curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.Status);
  // Taking the handle out closes its connection (it is never kept for reuse).
  Curl().multi_remove_handle(multi.get(), h);
  easy.reset();
  multi.reset();  // no socket callback may outlive t
  response.Sent = t.counts.Sent;
  response.Headers = std::move(t.headers);
  response.WriteErrno = t.writeErrno;

  if (canceled || (finished && code == CURLE_ABORTED_BY_CALLBACK)) {
    response.End = HttpEnd::Canceled;
    response.Error = "canceled";
  } else if (stalled) {
    response.End = HttpEnd::Stalled;
    response.Error = WithUrl(
        "nothing was sent or received for " + std::to_string(limits.StallSeconds) + " seconds",
        url);
  } else if (!finished) {
    response.Error =
        WithUrl(multiError.empty() ? "the transfer ended unexpectedly" : multiError, url);
  } else if (t.tooLarge) {
    response.End = HttpEnd::TooLarge;
    response.Error =
        WithUrl("the answer is longer than " + std::to_string(limits.MaxBodyBytes) + " bytes", url);
  } else if (t.writeErrno != 0) {
    response.End = HttpEnd::WriteFailed;
    response.Error = WithUrl("cannot write the answer", url);
  } else if (code != CURLE_OK) {
    response.Error = Curl().easy_strerror(code);
    if (errorBuffer[0] != '\0') response.Error += std::string(": ") + errorBuffer;
    response.Error = WithUrl(response.Error, url);
  } else {
    response.End = HttpEnd::Answered;
    response.Body = std::move(t.body);
    if (!response.Ok())
      response.Error = WithUrl("HTTP status " + std::to_string(response.Status), url);
  }
  return response;
}

}  // namespace brimvale
