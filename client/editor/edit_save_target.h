#pragma once
// Where an edit is written. A JPEG is written over (after its backup copy); any other photo
// (HEIC, AVIF, PNG) is never written over: the edit goes into a JPEG beside it, named like the
// photo with ".jpg", and numbered when that name is taken ("IMG_0001 (2).jpg").
#include <string>

namespace brimvale {

struct EditSaveTarget {
  std::string path;     // the file the edit is written to
  bool beside = false;  // a new file beside the photo, which stays as it was
};

// The photo's kind is read from its bytes, not its name.
EditSaveTarget EditSaveTargetFor(const std::string& folderPath, const std::string& fileName);

// The message telling the user where the edit went.
std::string SavedBesideText(const std::string& fileName, const std::string& savedPath);

}  // namespace brimvale
