/*
 * Flips the Missing flag in place for photos under a mount path; records already in the wanted
 * state are passed over and not counted.
 */
#include "client/library/volume_photos.h"

#include "client/library/places.h"
#include "client/order/cart_file.h"

namespace brimvale {

int MarkVolumeGone(PhotoLists& lists, const std::string& mountPath) {
  int marked = 0;
  for (PhotoItem* r : lists.AllPhotos) {
    if (r->Missing || !IsWithin(r->FullPath, mountPath)) continue;
    r->Missing = true;
    ++marked;
  }
  return marked;
}

int MarkVolumeBack(PhotoLists& lists, const std::string& mountPath) {
  int cleared = 0;
  for (PhotoItem* r : lists.AllPhotos) {
    // A photo whose file did not return with the volume stays missing.
    if (!r->Missing || !IsWithin(r->FullPath, mountPath) || !CartPhotoExists(r->FullPath)) continue;
    r->Missing = false;
    ++cleared;
  }
  return cleared;
}

}  // namespace brimvale
