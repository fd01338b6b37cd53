#pragma once
// The untouched original of a photo, kept in the "ORIGIN" folder beside it before the first
// save that rewrites it. The first original is the one kept: a backup is never replaced, and
// is written whole (temporary file and rename) or not at all. A backup belongs to the photo
// it was taken from: when the file under the name is not the picture our last save wrote
// there (saved_photo_record.h), it is another photo, and its original goes beside the first
// backup under the next free number (IMG_0001_bak2.JPG, ...), unless a backup holds it already.
#include <string>

namespace brimvale {

// The backup name: the file name without its last four characters, "_bak", those four
// (IMG_0001.JPG gives IMG_0001_bak.JPG); the n-th backup of a name (n from 2) has "_bak" and n
// (IMG_0001_bak2.JPG).
std::string BackupFileName(const std::string& fileName, int n = 1);

// folderPath + "ORIGIN/" + the backup name of fileName.
std::string BackupPathOf(const std::string& folderPath, const std::string& fileName, int n = 1);

// Keeps the file folderPath + fileName (folderPath ends in "/") as its backup, making the
// folder when needed. True when the backup exists afterwards; made is then the path of a
// backup made by this call (empty when an earlier one stays). False, with a message for the
// user naming the photo and the cause, when none could be made; nothing is left behind.
bool KeepOriginal(const std::string& folderPath, const std::string& fileName, std::string& made,
                  std::string* error = nullptr);

}  // namespace brimvale
