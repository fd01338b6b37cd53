/*
 * Lists the subfolders of a directory by their raw bytes and pairs each name with readable UTF-8
 * text. The bytes are what reaches the file system; the text serves for showing and sorting.
 */
#include "client/library/folder_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "client/library/name_order.h"
#include "common/cp949.h"
#include "common/utf8.h"

namespace brimvale {

std::string FolderDisplayName(std::string_view nameBytes) {
  if (IsValidUtf8(nameBytes)) return std::string(nameBytes);
  TextConversion decoded = Cp949ToUtf8(nameBytes);
  if (decoded.ok) return decoded.text;
  return Cp949ToUtf8Lenient(nameBytes);
}

std::string FolderDisplayPath(std::string_view pathBytes) {
  std::string shown;
  std::size_t at = 0;
  while (true) {
    const std::size_t slash = pathBytes.find('/', at);
    // Names are decoded one by one, so a path may mix UTF-8 and CP949 folders. After the last
    // slash the length exceeds what is left and substr stops at the end.
    shown += FolderDisplayName(pathBytes.substr(at, slash - at));
    if (slash == std::string_view::npos) break;
    shown += '/';
    at = slash + 1;
  }
  return shown;
}

std::string JoinFolder(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::vector<SubFolder> ListSubFolders(const std::string& dir) {
  std::vector<SubFolder> folders;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return folders;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // This also drops "." and "..".
    if (name.empty() || name[0] == '.') continue;
    bool isDir = e->d_type == DT_DIR;
    // Some file systems report no type, and a link must be followed to learn its target. A broken
    // link fails stat and is left out.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      isDir = ::stat(JoinFolder(dir, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir) folders.push_back({name, FolderDisplayName(name)});
  }
  ::closedir(d);
  std::sort(folders.begin(), folders.end(), [](const SubFolder& a, const SubFolder& b) {
    const int byName = CompareNames(a.display, b.display);
    // Different bytes can share one display text, for example through U+FFFD, so the bytes break
    // the tie.
    return byName != 0 ? byName < 0 : a.name < b.name;  // one order every time
  });
  return folders;
}

}  // namespace brimvale
