#pragma once
// The upload run: every photo of UploadList in order, reduced when it must be, with its
// fields, its thumbnail file and one request per attempt; retry question on failure, cancel,
// and the final result. Plain logic: the window and the command-line submit drive it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "client/library/thumbnail.h"
#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "client/upload/order_journal.h"
#include "client/upload/upload_fields.h"
#include "client/upload/upload_prep.h"
#include "client/upload/upload_progress.h"
#include "client/upload/upload_request.h"
#include "common/cancel_token.h"
#include "common/message_asker.h"

namespace brimvale {

constexpr const char* kUploadCaption = "파일업로드";
constexpr const char* kUploadFailedText =
    "업로드 도중 오류가 있었습니다. 나중에 다시 시도해 주세요. ";
constexpr const char* kCancelUploadCaption = "사진업로드";
constexpr const char* kCancelUploadQuestion = "파일을 업로드중입니다. 취소하시겠습니까?";
// The end of a run the user canceled: nothing went wrong, the order is simply not complete.
constexpr const char* kUploadCanceledText = "업로드를 취소했습니다. 주문은 완료되지 않았습니다.";

// "(" + name + ")사진을 업로드 도중에 네트워크 오류가 있었습니다. 재시도 하시겠습니까?"
std::string RetryQuestionText(const std::string& fileName);

struct UploadRunSetup {
  PhotoLists* Lists = nullptr;  // sends Lists->UploadList; FullPath changes go through it
  SizeTable Sizes;
  std::string OrderNo;
  std::string UploadUrl;
  PaperFinish Finish = PaperFinish::Matte;
  std::string WorkFolder;  // where the thumbnail files are made; ends in "/"
  UploadTimeouts Timeouts;
  // The thumbnails of photos the loader has not made yet (none: a maker without cache).
  std::shared_ptr<const ThumbnailMaker> Thumbnails;
  // The order's journal, written whole to JournalPath after every answer (an empty path: none
  // is kept; whoever fetched the order number wrote its first state). A continued order brings the
  // journal so far and what of it is at the service: those photos count as done on the whole-order
  // bar.
  std::string JournalPath;
  OrderJournal Journal;
  int DonePhotos = 0;
  std::int64_t DoneBytes = 0;
};

// What the run tells its window (or the command line). All calls on the run's thread, which
// for a window is a worker: the window hands them on to its own thread.
class UploadObserver {
 public:
  virtual ~UploadObserver() = default;
  // A photo's turn begins (its name goes on screen; the photo bar goes to 0).
  virtual void OnPhotoStart(std::size_t index, const PhotoItem& photo) { (void)index, (void)photo; }
  // The thumbnail file of the coming attempt exists (to be shown; it is deleted afterwards).
  virtual void OnThumbnailFile(const std::string& path) { (void)path; }
  virtual void OnProgress(const UploadProgress& progress) { (void)progress; }
  // An attempt ended: answered (accepted or not), failed, or canceled. sentPath: the file
  // sent as the photo (its reduced copy when one was made; empty when none was ready).
  virtual void OnAttemptEnd(std::size_t index, const PhotoItem& photo, const std::string& sentPath,
                            const HttpResponse& answer) {
    (void)index, (void)photo, (void)sentPath, (void)answer;
  }
  // The run is over: both bars at 100.
  virtual void OnFinished() {}
};

class UploadRun {
 public:
  // Totals of the list as it is now: GrandTotal and PhotoCount.
  explicit UploadRun(UploadRunSetup setup);

  // RunUpload: sends the photos and returns kResultOk when every one was answered "ok",
  // else kResultCancel after the warning box (a box saying so after a cancel; none after a
  // photo that cannot be sent, whose own box named it and its cause). Retry questions and
  // boxes go to asker. The next photo (its checks, thumbnail and reduced copy) is prepared on
  // a thread of its own while the current one is sent; reduced copies live in a folder of the
  // working folder and are gone when Run returns. A photo whose file changed while it was read
  // and sent (its identity before against after the answer) goes again, prepared afresh,
  // without a question; the journal records the identity taken before the reading.
  int Run(UploadObserver& observer, MessageAsker& asker);

  // The cancel button's OK: the running request (if any) ends at once and the run stops at
  // its next check. Safe from any thread.
  void Cancel() { cancel_.Cancel(); }
  bool Canceled() const { return cancel_.Cancelled(); }
  bool Running() const { return running_.load(); }

  std::int64_t GrandTotal() const { return grandTotal_; }
  std::int64_t SentBytes() const { return sentBytes_; }
  int PhotoCount() const { return photoCount_; }
  const UploadTimeouts& Timeouts() const { return setup_.Timeouts; }
  int OkCount() const { return okCount_; }
  // The journal as last written (its photos' answers so far).
  const OrderJournal& Journal() const { return setup_.Journal; }

 private:
  // One request for a prepared photo; its thumbnail file is made in folder for the request.
  HttpResponse Attempt(PreparedPhoto& photo, const std::string& folder, UploadObserver& observer,
                       PhotoProblem& problem);
  void SaveJournal();

  UploadRunSetup setup_;
  std::int64_t grandTotal_ = 0;
  std::int64_t sentBytes_ = 0;
  std::int64_t currentSize_ = 0;
  int photoCount_ = 0;
  int okCount_ = 0;
  std::atomic<bool> running_{false};
  CancelToken cancel_;
};

}  // namespace brimvale
