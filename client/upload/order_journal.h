#pragma once
// The journal of an order being uploaded, kept in the working folder from the moment its
// order number is known: the number, the upload and follow-up addresses, the finish, and per
// answered photo its file's identity, the text field values sent and whether the service
// accepted it. Written whole after every answer, so a run that dies can be continued under
// the same order number; removed once a fully accepted order has been handed back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/order/order_fields.h"
#include "client/order/order_options.h"
#include "client/upload/upload_request_fields.h"

namespace brimvale {

constexpr const char* kOrderJournalFileName = "order-journal.txt";

// What identifies a photo's file: its path, size and modification time (nanoseconds).
struct PhotoIdentity {
  std::string Path;
  std::int64_t Size = -1;  // -1: the file is gone
  std::int64_t ModifiedNs = 0;
  bool operator==(const PhotoIdentity&) const = default;
};
PhotoIdentity IdentityOf(const std::string& path);

// One value per text field of the form, in kOrderTextFields order.
using JournalValues = std::array<std::string, kOrderTextFields.size()>;
JournalValues ValuesOf(const UploadRequestFields& fields);

struct JournalPhoto {
  PhotoIdentity Identity;
  JournalValues Values;
  bool Accepted = false;  // answered exactly "ok"; else answered otherwise
  // The file name the service was given ("sFile").
  const std::string& SentName() const { return Values[OrderTextFieldIndex("sFile")]; }
};

struct OrderJournal {
  std::string OrderNo;
  std::string UploadUrl;
  std::string RedirectUrl;
  PaperFinish Finish = PaperFinish::Glossy;
  std::vector<JournalPhoto> Photos;  // answered photos, in the order of their first answer

  // The photo's latest answer replaces an earlier one of the same file.
  void Record(const PhotoIdentity& identity, const JournalValues& values, bool accepted);
  std::size_t AcceptedCount() const;
  // A photo the service answered other than "ok": the order cannot be continued.
  const JournalPhoto* Refused() const;
  const JournalPhoto* Find(const std::string& path) const;
};

std::string OrderJournalPath(const std::string& workFolder);

// The journal as text (a version line, then one line per value or photo, each photo's values
// as name=value; tabs, line ends and backslashes escaped), and back. Decoding also reads the
// first version's journals, whose values stood by position, so that an order interrupted
// before an update is continued after it. A field a journal lacks reads as empty (what the
// photo would be sent with then differs, unless it is empty too); anything else it did not
// write, a field the form does not know among it, is refused.
std::string EncodeOrderJournal(const OrderJournal& journal);
std::optional<OrderJournal> DecodeOrderJournal(std::string_view text);

// Replaces the journal file whole (or leaves the old one); false with error set.
bool WriteOrderJournal(const std::string& path, const OrderJournal& journal,
                       std::string* error = nullptr);

enum class JournalRead { Absent, Read, Damaged };
JournalRead ReadOrderJournal(const std::string& path, OrderJournal& out);

// Removes the journal; a missing file is fine.
void RemoveOrderJournal(const std::string& path);

}  // namespace brimvale
