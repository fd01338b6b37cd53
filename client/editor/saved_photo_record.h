#pragma once
// What our last save wrote at a photo's path: its size, date and MD5, kept in "ORIGIN" beside
// the photo's backups (".NAME.brimvale-saved", written whole). A later save tells by it that
// the file there is still the picture we wrote, whose original is already kept, and not
// another photo that took the name (camera counters restart, phones all begin at IMG_0001).
#include <sys/stat.h>

#include <string>

namespace brimvale {

// folderPath + "ORIGIN/." + fileName + ".brimvale-saved".
std::string SavedRecordPath(const std::string& folderPath, const std::string& fileName);

// True when the file at folderPath + fileName, whose facts and bytes these are, is what our
// last save wrote there. No record, or one that cannot be read, means it is not.
bool IsOurLastSave(const std::string& folderPath, const std::string& fileName,
                   const struct stat& st, const std::string& bytes);

// Records the file now at folderPath + fileName as written by us (ORIGIN must exist). A record
// that cannot be written only makes the next save keep one more copy.
void RecordOurSave(const std::string& folderPath, const std::string& fileName);

}  // namespace brimvale
