#pragma once
// Runs blocking work (documents, uploads, downloads, the editor's reading of a photo) on a
// worker thread, one piece at a time (a new piece cancels the one before), so the window
// thread never waits on a host or a decoder.
// Results and progress are handed back through `deliver`, which the owner points at its own
// thread (a queued call for a window).
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "common/cancel_token.h"

namespace brimvale {

class RequestRunner {
 public:
  // Runs a function on the owner's thread, later.
  using Deliver = std::function<void(std::function<void()>)>;
  using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

  explicit RequestRunner(Deliver deliver) : deliver_(std::move(deliver)) {}
  ~RequestRunner() { CancelAndWait(); }
  RequestRunner(const RequestRunner&) = delete;
  RequestRunner& operator=(const RequestRunner&) = delete;

  // Starts `work` on a fresh worker. A piece still running is cancelled first (its result is
  // never delivered) and its thread joined, so it must poll its token; nothing is queued
  // behind it. `done` gets the result on the owner's thread unless the work was cancelled;
  // `progress` the work's reports.
  template <typename Result>
  void Run(std::function<Result(const CancelToken&, const Progress&)> work,
           std::function<void(Result)> done, Progress progress = {}) {
    CancelAndWait();
    CancelToken token;
    token_ = token;
    Progress report;
    if (progress) {
      report = [deliver = deliver_, progress](std::int64_t d, std::int64_t t) {
        deliver([progress, d, t] { progress(d, t); });
      };
    }
    worker_ = std::thread([deliver = deliver_, token, work = std::move(work),
                           done = std::move(done), report = std::move(report)]() mutable {
      auto result = std::make_shared<Result>(work(token, report));
      if (token.Cancelled()) return;
      deliver([token, done = std::move(done), result] {
        if (!token.Cancelled()) done(std::move(*result));
      });
    });
  }

  // Asks the running work to end; its result is never delivered.
  void Cancel() { token_.Cancel(); }

  // Cancels and waits for the worker to end (the work must poll its token).
  void CancelAndWait() {
    token_.Cancel();
    if (worker_.joinable()) worker_.join();
  }

 private:
  Deliver deliver_;
  CancelToken token_;
  std::thread worker_;
};

}  // namespace brimvale
