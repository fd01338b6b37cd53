#include "client/upload/upload_run.h"

#include <unistd.h>

#include <exception>
#include <optional>

#include "client/library/thumbnail.h"
#include "client/upload/image_prep.h"

namespace brimvale {

std::string RetryQuestionText(const std::string& fileName) {
  return "(" + fileName + ")사진을 업로드 도중에 네트워크 오류가 있었습니다. 재시도 하시겠습니까?";
}

UploadRun::UploadRun(UploadRunSetup setup) : setup_(std::move(setup)) {
  for (const PhotoItem* r : setup_.Lists->UploadList) grandTotal_ += r->FileSize;
  photoCount_ = static_cast<int>(setup_.Lists->UploadList.size());
}

void UploadRun::EnsureThumbnail(PhotoItem& r) {
  if (Canceled()) return;
  bool made = false;
  try {
    made = MakeThumbnail(r.FullPath, r, setup_.Sizes, setup_.OtherDecoder);
  } catch (const std::exception&) {
    made = false;
  }
  r.ThumbReady.store(made ? 1 : 0, std::memory_order_release);
}

// Reduction and field values, once per photo (again only when they failed).
bool UploadRun::Prepare(PhotoItem& r, UploadRequestFields& fields, std::string& error) {
  try {
    std::optional<std::int32_t> percent;
    std::string photoPath = r.FullPath;
    if (NeedsReduction(r, setup_.Sizes)) {
      percent = ResizePercent(r.Width);
      // Always from the photo's own file: FullPath may already name a copy of an earlier run.
      photoPath = PrepareResizedCopy(PhotoOwnPath(r), *percent);
      // The record holds 255 bytes of path; a longer one is sent but not kept.
      if (photoPath.size() <= kMaxRecordText) setup_.Lists->SetFullPath(&r, photoPath);
    }
    fields = MakeUploadRequestFields(r, setup_.Sizes, setup_.OrderNo, setup_.Finish, percent);
    fields.PhotoPath = photoPath;
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

UploadAttempt UploadRun::Attempt(PhotoItem& r, UploadRequestFields& fields,
                                 UploadObserver& observer) {
  UploadAttempt attempt;
  try {
    fields.ThumbnailPath = WriteUploadThumbnail(r, setup_.WorkFolder);
  } catch (const std::exception& e) {
    attempt.Error = e.what();
    return attempt;
  }
  struct RemoveAfter {  // the thumbnail file lives for one attempt, whatever happens
    const std::string& path;
    ~RemoveAfter() { ::unlink(path.c_str()); }
  } removeAfter{fields.ThumbnailPath};
  observer.OnThumbnailFile(fields.ThumbnailPath);
  return PostUploadRequest(
      setup_.UploadUrl, fields, setup_.Timeouts, cancel_, [this, &observer](std::int64_t bytes) {
        observer.OnProgress(ComputeUploadProgress(sentBytes_, bytes, currentSize_, grandTotal_));
      });
}

int UploadRun::Run(UploadObserver& observer, MessageAsker& asker) {
  running_ = true;
  okCount_ = 0;
  PhotoList& list = setup_.Lists->UploadList;
  bool stop = false;
  for (std::size_t index = 0; index < list.size() && !stop; ++index) {
    if (Canceled()) break;
    PhotoItem& r = *list[index];
    currentSize_ = r.FileSize;
    observer.OnPhotoStart(index, r);
    observer.OnProgress(ComputeUploadProgress(sentBytes_, 0, currentSize_, grandTotal_));

    UploadRequestFields fields;
    bool prepared = false;
    bool firstAttempt = true;
    for (;;) {
      UploadAttempt attempt;
      std::string error;
      if (!prepared) prepared = Prepare(r, fields, error);
      if (prepared) {
        // The thumbnail is made on the first attempt; a retry makes it again only when
        // it is still missing, since without it no request can be built.
        if (!r.IsThumbReady() && (firstAttempt || r.ThumbStream.empty())) EnsureThumbnail(r);
        attempt = Attempt(r, fields, observer);
      } else {
        attempt.Error = error;
      }
      firstAttempt = false;
      if (attempt.Outcome == UploadOutcome::Answered) {
        sentBytes_ += currentSize_;
        if (attempt.Accepted()) ++okCount_;
      }
      observer.OnAttemptEnd(index, r, attempt);
      if (Canceled()) {
        stop = true;
        break;
      }
      if (attempt.Outcome == UploadOutcome::Answered) break;
      if (asker.Ask(kUploadCaption, RetryQuestionText(r.FileName), MessageIcon::Question,
                    MessageButtons::OkCancel) != kResultOk) {
        stop = true;
        break;
      }
    }
  }

  observer.OnFinished();
  running_ = false;
  if (okCount_ == photoCount_) return kResultOk;
  asker.Ask(kUploadCaption, kUploadFailedText, MessageIcon::Warning, MessageButtons::Ok);
  return kResultCancel;
}

}  // namespace brimvale
