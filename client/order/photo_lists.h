#pragma once
// The five ordered lists of photo records. AllPhotos owns every record for the whole run;
// the other lists only refer to records in it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/order/photo_item.h"

namespace brimvale {

using PhotoList = std::vector<PhotoItem*>;

class PhotoLists {
 public:
  PhotoList AllPhotos;
  PhotoList FolderPhotos;
  PhotoList SelectBox;
  PhotoList Cart;
  PhotoList UploadList;

  // Exact, case-sensitive lookup of a record by FullPath; nullptr when none was seen yet.
  PhotoItem* FindByPath(const std::string& fullPath) const;
  // Takes ownership of a new record and appends it to AllPhotos.
  PhotoItem* Adopt(std::unique_ptr<PhotoItem> item);
  // Changes a record's FullPath and keeps the lookup right; every change of FullPath after
  // adoption goes through here.
  void SetFullPath(PhotoItem* item, std::string fullPath);
  // Releases every record (thumbnail stream first) and empties all five lists.
  void ReleaseAll();

 private:
  std::vector<std::unique_ptr<PhotoItem>> owned_;
  std::unordered_map<std::string, PhotoItem*> byPath_;
};

}  // namespace brimvale
