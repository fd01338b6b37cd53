/*
 * Writes and checks a small text record of a saved photo. Both directions build the text with the
 * same Facts and Sum, so checking is plain string comparison, and changing either format makes
 * existing records stop matching.
 */
#include "client/editor/saved_photo_record.h"

#include "client/library/md5.h"
#include "common/atomic_file.h"

namespace brimvale {
namespace {

constexpr std::string_view kHeader = "brimvale-saved 1\n";

// Size and date first: the sum is taken only of a file that could be the one written.
std::string Facts(const struct stat& st) {
  // Nanoseconds are not padded: 100 s and 5 ns give "100.5". That is enough, since the text is
  // compared and not parsed.
  return "size " + std::to_string(st.st_size) + "\nmodified " + std::to_string(st.st_mtim.tv_sec) +
         "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
}

std::string Sum(const std::string& bytes) { return "md5 " + Md5Hex(bytes) + "\n"; }

}  // namespace

std::string SavedRecordPath(const std::string& folderPath, const std::string& fileName) {
  return folderPath + "ORIGIN/." + fileName + ".brimvale-saved";
}

bool IsOurLastSave(const std::string& folderPath, const std::string& fileName,
                   const struct stat& st, const std::string& bytes) {
  std::string record;
  if (!ReadWholeFile(SavedRecordPath(folderPath, fileName), record)) return false;
  const std::string facts = std::string(kHeader) + Facts(st);
  // The first comparison also guards substr: a record shorter than facts cannot equal it, so the
  // offset lies within the record.
  return record.compare(0, facts.size(), facts) == 0 && record.substr(facts.size()) == Sum(bytes);
}

void RecordOurSave(const std::string& folderPath, const std::string& fileName) {
  std::string bytes;
  struct stat st {};
  const std::string photo = folderPath + fileName;
  // A size that differs from the bytes read means the file changed in between, so nothing is
  // recorded.
  if (!ReadWholeFile(photo, bytes) || ::stat(photo.c_str(), &st) != 0 ||
      static_cast<std::size_t>(st.st_size) != bytes.size())
    return;
  StagedFileOptions options;
  options.shortTemporaryName = true;  // the photo's name plus ours could pass the limit
  ReplaceFileAtomically(SavedRecordPath(folderPath, fileName),
                        std::string(kHeader) + Facts(st) + Sum(bytes), nullptr, options);
}

}  // namespace brimvale
