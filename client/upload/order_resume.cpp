/*
 * Compares an interrupted order's journal with the current upload list and words the question put
 * to the user. PlanResume looks up each photo by the path it is sent from, then checks its file
 * identity and freshly computed field values to sort it into accepted, remaining or changed. The
 * text functions only read the finished plan.
 */
#include "client/upload/order_resume.h"

#include <unordered_set>

#include "client/imaging/photo_format.h"
#include "client/upload/image_prep.h"
#include "client/upload/upload_fields.h"
#include "client/upload/upload_prep.h"

namespace brimvale {

JournalValues SentValuesOf(const PhotoItem& r, const SizeTable& sizes, const std::string& orderNo,
                           PaperFinish finish) {
  UploadRequestFields fields;
  // Nothing it could send differs from whatever was sent.
  if (!RecordUploadFields(r, sizes, orderNo, finish, fields)) return {};
  return ValuesOf(fields);
}

ResumePlan PlanResume(const OrderJournal& journal, const PhotoList& uploadList,
                      const SizeTable& sizes, PaperFinish finish) {
  ResumePlan plan;
  plan.OrderNo = journal.OrderNo;
  // A refusal ends planning before the list is looked at, so Remaining stays empty and the counts
  // stay 0.
  if (const JournalPhoto* refused = journal.Refused()) {
    plan.Kind = ResumeKind::Refused;
    plan.Changed.push_back(refused->SentName());
    return plan;
  }
  std::unordered_set<std::string> found;
  for (PhotoItem* r : uploadList) {
    const std::string path = SentPhotoPath(*r);
    const JournalPhoto* sent = journal.Find(path);
    // Only paths the journal knows enter found, each once; a second list entry for the same file
    // therefore counts as still to send.
    if (sent == nullptr || !found.insert(path).second) {
      plan.Remaining.push_back(r);
      continue;
    }
    // Values are rebuilt under the journal's order number, so a new attempt's number alone causes
    // no mismatch.
    if (IdentityOf(path) != sent->Identity ||
        SentValuesOf(*r, sizes, journal.OrderNo, finish) != sent->Values) {
      plan.Changed.push_back(r->FileName);
      continue;
    }
    ++plan.AtService;
    plan.DoneBytes += r->FileSize;
  }
  // Changed photos are in found too, so this adds only journal entries missing from the list.
  for (const JournalPhoto& p : journal.Photos)
    if (!found.count(p.Identity.Path)) plan.Changed.push_back(p.SentName());
  if (!plan.Changed.empty()) plan.Kind = ResumeKind::Changed;
  // Three accepted and two remaining give 5; changed photos are not counted.
  plan.Total = plan.AtService + static_cast<int>(plan.Remaining.size());
  return plan;
}

std::string ResumeQuestionText(const ResumePlan& plan) {
  return "지난번에 완료되지 않은 주문(주문번호 " + plan.OrderNo + ")이 있습니다.\r사진 " +
         std::to_string(plan.Total) + "장 중 " + std::to_string(plan.AtService) +
         "장은 이미 전송되었습니다.\r이어서 나머지 사진을 전송하시겠습니까?\r[취소]를 누르시면 "
         "새 주문으로 처음부터 다시 전송합니다.";
}

std::string ResumeChangedText(const ResumePlan& plan) {
  std::string names;
  for (const std::string& n : plan.Changed) names += (names.empty() ? "" : ",") + n;
  if (plan.Kind == ResumeKind::Refused)
    return "지난번 주문(주문번호 " + plan.OrderNo +
           ")은 서버에서 받지 않은 사진이 있어 이어서 전송할 수 없습니다.\r(" + names +
           ")\r새 주문으로 처음부터 다시 전송하시겠습니까?";
  return "지난번 주문(주문번호 " + plan.OrderNo +
         ")으로 이미 전송된 사진 중 장바구니에서 빠졌거나 수량, 옵션이 바뀐 사진이 있어 이어서 "
         "전송할 수 없습니다.\r(" +
         names + ")\r이미 전송된 사진은 주문번호 " + plan.OrderNo +
         "에 그대로 남아 있습니다.\r새 주문으로 처음부터 다시 전송하시겠습니까?";
}

}  // namespace brimvale
