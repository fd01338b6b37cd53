#pragma once
// Whether an order attempt may continue the order in the journal: every photo the service
// accepted must still be in the upload list, its file unchanged and its field values the
// same; then only the rest is sent, under the journal's order number and address.
#include <cstdint>
#include <string>
#include <vector>

#include "client/order/photo_lists.h"
#include "client/order/print_size.h"
#include "client/upload/order_journal.h"

namespace brimvale {

enum class ResumeKind {
  Resumable,  // the accepted photos are all there as they were sent
  Changed,    // an accepted photo was removed from the order, or its file or values changed
  Refused,    // the service answered a photo other than "ok": that order cannot be completed
};

struct ResumePlan {
  ResumeKind Kind = ResumeKind::Resumable;
  std::string OrderNo;
  int AtService = 0;                 // photos the service accepted
  int Total = 0;                     // photos of the continued order (accepted and still to send)
  std::int64_t DoneBytes = 0;        // FileSize of the accepted photos, for the whole-order bar
  PhotoList Remaining;               // the upload list's photos still to send, in its order
  std::vector<std::string> Changed;  // file names of the accepted photos removed or changed
};

// What the upload continues from: the journal so far (a new order: its header alone) and
// what of the order is already at the service.
struct UploadStart {
  OrderJournal Journal;
  int DonePhotos = 0;
  std::int64_t DoneBytes = 0;
};

// The upload list is the attempt's (cart photos with prints under the table), finish the
// paper finish chosen now. Reads the photos' files (identity and EXIF orientation).
ResumePlan PlanResume(const OrderJournal& journal, const PhotoList& uploadList,
                      const SizeTable& sizes, PaperFinish finish);

// The values a photo would be sent with under orderNo (RecordUploadFields): the upload's own
// reduction decision, lab copy decision and crop offsets.
JournalValues SentValuesOf(const PhotoItem& r, const SizeTable& sizes, const std::string& orderNo,
                           PaperFinish finish);

// The question (continue with OK, a new order with Cancel), and the one when the order cannot
// be continued (a new order with OK, stop with Cancel).
std::string ResumeQuestionText(const ResumePlan& plan);
std::string ResumeChangedText(const ResumePlan& plan);
constexpr const char* kResumeCaption = "파일업로드";

}  // namespace brimvale
