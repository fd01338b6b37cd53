#include "client/library/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/library/dos_date_time.h"
#include "client/library/folder_names.h"
#include "client/library/name_order.h"
#include "client/library/photo_file_rule.h"

namespace brimvale {

namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

std::unique_ptr<PhotoItem> NewScannedRecord(const std::string& name, const std::string& folderPath,
                                            const std::string& fullPath, const struct stat& st) {
  auto r = std::make_unique<PhotoItem>();
  r->CardIndex = -1;
  r->FileName = name;
  r->FolderPath = folderPath;
  r->FullPath = fullPath;
  r->FileSize = static_cast<std::int64_t>(st.st_size);
  r->FileTime = PackDosDateTime(st.st_mtime);
  return r;  // every other field starts as a fresh record's: no thumbnail, zero arrays
}

}  // namespace

bool ScanFolder(PhotoLists& lists, const std::string& folder,
                const std::function<bool()>& shouldStop) {
  const std::string dirPath = folder.empty() ? std::string("/") : folder;
  std::unique_ptr<DIR, DirCloser> dir(opendir(dirPath.c_str()));
  if (!dir) return false;
  const int fd = dirfd(dir.get());
  const std::string folderPath = FolderPathOf(folder);

  // The names first, then in name order: the directory's own order means nothing here.
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir.get())) {
    if (e->d_type == DT_DIR) continue;
    const std::string_view name(e->d_name);
    if (IsPhotoFileName(name)) names.emplace_back(name);  // also ".", ".." and hidden names
  }
  std::sort(names.begin(), names.end(), NameOrderLess);

  for (const std::string& name : names) {
    if (shouldStop && shouldStop()) break;
    struct stat st {};
    // Follows symbolic links: a link to a photo is a photo, a link to a folder is not.
    if (fstatat(fd, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;

    std::string fullPath = folderPath;
    fullPath.append(name);
    if (PhotoItem* seen = lists.FindByPath(fullPath)) {
      lists.FolderPhotos.push_back(seen);
      continue;
    }
    PhotoItem* created = lists.Adopt(NewScannedRecord(name, folderPath, fullPath, st));
    lists.FolderPhotos.push_back(created);
  }
  return true;
}

std::string FolderStatusText(const std::string& currentFolder, std::size_t count) {
  // The folder as the tree shows it: a CP949 name decoded, not as raw bytes.
  return FolderDisplayPath(currentFolder) + ", 사진수는" + std::to_string(count) + "장";
}

std::string ShowFolderContents(PhotoLists& lists, const std::string& nodePath,
                               std::string& currentFolder, const std::function<bool()>& closing) {
  lists.FolderPhotos.clear();  // the records stay in AllPhotos
  currentFolder = CurrentFolderOf(nodePath);
  if (!currentFolder.empty()) {
    const std::string scanned = currentFolder;
    ScanFolder(lists, scanned, [&] { return (closing && closing()) || currentFolder != scanned; });
  }
  return FolderStatusText(currentFolder, lists.FolderPhotos.size());
}

}  // namespace brimvale
