#include "client/upload/upload_run.h"

#include <unistd.h>

#include <future>
#include <iostream>
#include <vector>

#include "client/imaging/jpeg_encoder.h"
#include "client/library/thumbnail_loader.h"
#include "client/upload/image_prep.h"
#include "client/upload/reduced_copies.h"

namespace brimvale {

std::string RetryQuestionText(const std::string& fileName) {
  return "(" + fileName + ")사진을 업로드 도중에 네트워크 오류가 있었습니다. 재시도 하시겠습니까?";
}

UploadRun::UploadRun(UploadRunSetup setup) : setup_(std::move(setup)) {
  // A continued order: what the service has already counts as sent.
  grandTotal_ = sentBytes_ = setup_.DoneBytes;
  for (const PhotoItem* r : setup_.Lists->UploadList) grandTotal_ += r->FileSize;
  photoCount_ = static_cast<int>(setup_.Lists->UploadList.size());
}

void UploadRun::SaveJournal() {
  if (setup_.JournalPath.empty()) return;
  std::string error;
  // Without the journal the order can still complete; it only cannot be continued.
  if (!WriteOrderJournal(setup_.JournalPath, setup_.Journal, &error))
    std::cerr << "Brimvale: the order journal was not written: " << error << "\n";
}

HttpResponse UploadRun::Attempt(PreparedPhoto& photo, const std::string& folder,
                                UploadObserver& observer, PhotoProblem& problem) {
  UploadRequestFields& fields = photo.Fields;
  // Beside the photo's reduced copy: a run cut off by a crash or a kill leaves it to the next
  // run's sweep of stale copies, not in the working folder for good.
  fields.ThumbnailPath = folder + InsertNameTag(fields.sFile, "_T");
  std::string error;
  if (!SaveJpegFile(fields.ThumbnailPath, photo.Thumbnail, kUploadThumbnailQuality, &error)) {
    problem = {PhotoProblemKind::WorkFolder, folder + " (" + error + ")"};
    return HttpResponse::Failure(error);
  }
  struct RemoveAfter {  // the thumbnail file lives for one attempt, whatever happens
    const std::string& path;
    ~RemoveAfter() { ::unlink(path.c_str()); }
  } removeAfter{fields.ThumbnailPath};
  observer.OnThumbnailFile(fields.ThumbnailPath);
  return PostUploadRequest(setup_.UploadUrl, fields, setup_.Timeouts, cancel_,
                           [this, &observer](const UploadTransfer& t) {
                             observer.OnProgress(ComputeTransferProgress(
                                 sentBytes_, t.Taken, t.Total, currentSize_, grandTotal_));
                           });
}

int UploadRun::Run(UploadObserver& observer, MessageAsker& asker) {
  running_ = true;
  okCount_ = 0;
  PhotoList& list = setup_.Lists->UploadList;
  ReducedCopyFolder copies(setup_.WorkFolder);
  UploadPrepContext context;
  context.Sizes = &setup_.Sizes;
  context.OrderNo = setup_.OrderNo;
  context.Finish = setup_.Finish;
  context.Thumbnails = setup_.Thumbnails.get();
  std::vector<std::string> slots(list.size());  // each photo's folder of copies
  auto prepare = [this, &list, &copies, &context, &slots](std::size_t index) {
    std::string error;
    if (!copies.SlotFor(index, slots[index], &error)) {
      PreparedPhoto p;
      p.Problem = {PhotoProblemKind::WorkFolder, error};
      return p;
    }
    return PrepareUploadPhoto(*list[index], context, slots[index], cancel_);
  };
  std::future<PreparedPhoto> next;
  if (!list.empty()) next = std::async(std::launch::async, prepare, 0);

  bool stop = false, explained = false;
  for (std::size_t index = 0; index < list.size() && !stop; ++index) {
    if (Canceled()) break;
    PhotoItem& r = *list[index];
    PreparedPhoto photo = next.get();
    // A thumbnail the preparation made reaches the record here, through the claim.
    if (photo.Made) PublishThumbnail(r, std::move(*photo.Made));
    // The next photo gets ready while this one travels.
    if (index + 1 < list.size()) next = std::async(std::launch::async, prepare, index + 1);
    currentSize_ = r.FileSize;
    observer.OnPhotoStart(index, r);
    observer.OnProgress(ComputeTransferProgress(sentBytes_, 0, -1, currentSize_, grandTotal_));

    for (;;) {
      PhotoProblem problem = photo.Problem;
      HttpResponse attempt;
      if (problem.Kind == PhotoProblemKind::None)
        attempt = Attempt(photo, slots[index], observer, problem);
      if (problem.Kind != PhotoProblemKind::None) {
        // Nothing a retry could mend: the photo and the cause are named, and the run ends.
        if (attempt.Error.empty()) attempt.Error = PhotoProblemText(r.FileName, problem);
        observer.OnAttemptEnd(index, r, {}, attempt);
        if (problem.Kind != PhotoProblemKind::Canceled && !Canceled()) {
          asker.Ask(kUploadCaption, PhotoProblemText(r.FileName, problem), MessageIcon::Warning,
                    MessageButtons::Ok);
          explained = true;
        }
        stop = true;
        break;
      }
      if (attempt.Ok() && IdentityOf(SentPhotoPath(r)) != photo.Identity) {
        // The photo was rewritten while it was read and sent: the service may hold a mix of
        // two pictures. It goes again as it is now, prepared afresh.
        observer.OnAttemptEnd(index, r, photo.Fields.PhotoPath, attempt);
        if (Canceled()) {
          stop = true;
          break;
        }
        copies.Release(index);
        photo = prepare(index);
        if (photo.Made) PublishThumbnail(r, std::move(*photo.Made));
        continue;
      }
      if (attempt.Ok()) {
        sentBytes_ += currentSize_;
        if (UploadAccepted(attempt)) ++okCount_;
        setup_.Journal.Record(photo.Identity, ValuesOf(photo.Fields), UploadAccepted(attempt));
        SaveJournal();
      }
      observer.OnAttemptEnd(index, r, photo.Fields.PhotoPath, attempt);
      if (Canceled()) {
        stop = true;
        break;
      }
      if (attempt.Ok()) break;
      if (asker.Ask(kUploadCaption, RetryQuestionText(r.FileName), MessageIcon::Question,
                    MessageButtons::OkCancel) != kResultOk) {
        stop = true;
        break;
      }
    }
    copies.Release(index);
  }
  if (next.valid()) next.wait();  // its copy goes with the folder

  observer.OnFinished();
  running_ = false;
  if (okCount_ == photoCount_) return kResultOk;
  if (Canceled())
    asker.Ask(kUploadCaption, kUploadCanceledText, MessageIcon::Information, MessageButtons::Ok);
  else if (!explained)
    asker.Ask(kUploadCaption, kUploadFailedText, MessageIcon::Warning, MessageButtons::Ok);
  return kResultCancel;
}

}  // namespace brimvale
