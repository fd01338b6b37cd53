#pragma once
// The one HTTP client of both programs, on libcurl. Every request gets a connection of its
// own (nothing kept, no cookies), follows no redirect, speaks http and https only and keeps
// the TLS checks on. It blocks its thread until the answer is in: run it on a worker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/cancel_token.h"

namespace brimvale {

struct HttpLimits {
  int ConnectSeconds = 10;
  // No byte moved either way for this long: the request fails as stalled.
  int StallSeconds = 60;
  // The whole request may take this long, however the bytes trickle (0: no limit).
  int DeadlineSeconds = 0;
  // A body longer than this fails the request, also one written to BodyFd (0: no limit)...
  std::size_t MaxBodyBytes = 0;
  // ...or, when set, is cut there and the request goes on to its end.
  bool CutBodyAtMax = false;
};

// One part of a multipart/form-data body: a text value, or a file streamed from disk.
struct HttpFormPart {
  std::string Name;
  std::string Value;     // text parts: the bytes as sent, no content type
  std::string FilePath;  // file parts: read while the body is sent
  std::string FileName;  // file parts: the file name the form gives
  std::string ContentType;
  bool IsFile = false;
};

struct HttpProgress {
  std::int64_t Sent = 0;  // request bytes written (framing included)
  // Of those, bytes still queued in this side's socket: written, not yet taken by the host.
  std::int64_t Unsent = 0;
  std::int64_t SendTotal = -1;     // the request body's size, -1 when unknown
  std::int64_t Received = 0;       // body bytes received
  std::int64_t ReceiveTotal = -1;  // the announced body size, -1 when unknown
};

enum class HttpMethod { Get, Head, PostForm };

struct HttpRequest {
  HttpMethod Method = HttpMethod::Get;
  std::string Url;
  HttpLimits Limits;
  std::vector<HttpFormPart> Form;  // PostForm
  std::string UserAgent;           // empty: none sent
  // The body goes to this open file descriptor instead of HttpResponse::Body (-1: none).
  int BodyFd = -1;
  // Set from any thread: the request ends at once (within a few hundredths of a second).
  CancelToken Cancel;
  // Called on the request's thread whenever a byte count changes.
  std::function<void(const HttpProgress&)> Progress;
};

enum class HttpEnd {
  Answered,     // an answer came in whole; see Status
  Failed,       // no connection, connection lost, time-out, unreadable form file...
  Stalled,      // nothing moved for Limits.StallSeconds
  TooLarge,     // the body passed Limits.MaxBodyBytes
  WriteFailed,  // the body could not be written to BodyFd; see WriteErrno
  Canceled,
};

// The result of every request of both programs (service documents, uploads, launcher
// transfers), and of the stand-ins tests and the command line put in their place.
struct HttpResponse {
  HttpEnd End = HttpEnd::Failed;
  long Status = 0;      // HTTP status, 0 when none came
  std::string Headers;  // header lines as received
  std::string Body;     // when no BodyFd was given
  // Why it is not Ok() (UTF-8, ends in the address): what failed, or for an answer outside
  // 2xx "HTTP status N (url)". Empty when Ok().
  std::string Error;
  int WriteErrno = 0;
  std::int64_t Sent = 0;  // request bytes written (framing included)

  bool Answered() const { return End == HttpEnd::Answered; }
  // Answered with a status in 2xx.
  bool Ok() const { return Answered() && Status >= 200 && Status <= 299; }
  bool Canceled() const { return End == HttpEnd::Canceled; }

  // An answer with this status and body, as a stand-in host gives it.
  static HttpResponse Answer(long status, std::string body);
  // No answer, for this reason.
  static HttpResponse Failure(std::string error);
};

// Carries out the request on the calling thread. Never throws for network or file trouble.
HttpResponse PerformHttp(const HttpRequest& request);

}  // namespace brimvale
