#include "client/order/photo_lists.h"

namespace brimvale {

PhotoItem* PhotoLists::FindByPath(const std::string& fullPath) const {
  auto it = byPath_.find(fullPath);
  if (it != byPath_.end() && it->second->FullPath == fullPath) return it->second;
  if (it == byPath_.end()) return nullptr;
  // The indexed record has since taken another path: fall back to the first record that
  // carries this one.
  for (PhotoItem* item : AllPhotos)
    if (item->FullPath == fullPath) return item;
  return nullptr;
}

PhotoItem* PhotoLists::Adopt(std::unique_ptr<PhotoItem> item) {
  PhotoItem* raw = item.get();
  owned_.push_back(std::move(item));
  AllPhotos.push_back(raw);
  auto [it, inserted] = byPath_.emplace(raw->FullPath, raw);
  // Keep the first record of a path, as a search from the front of AllPhotos would find,
  // unless the indexed one no longer carries it.
  if (!inserted && it->second->FullPath != raw->FullPath) it->second = raw;
  return raw;
}

void PhotoLists::SetFullPath(PhotoItem* item, std::string fullPath) {
  auto it = byPath_.find(item->FullPath);
  if (it != byPath_.end() && it->second == item) byPath_.erase(it);
  item->FullPath = std::move(fullPath);
  byPath_.try_emplace(item->FullPath, item);
}

void PhotoLists::ReleaseAll() {
  for (auto& item : owned_) {
    std::vector<std::uint8_t>().swap(item->ThumbStream);
    std::vector<std::uint8_t>().swap(item->PreviewStream);
  }
  FolderPhotos.clear();
  SelectBox.clear();
  Cart.clear();
  UploadList.clear();
  AllPhotos.clear();
  byPath_.clear();
  owned_.clear();
}

}  // namespace brimvale
