#pragma once
// Small pictures and photo folders for the editor tests.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/imaging/image.h"
#include "client/order/photo_item.h"
#include "client/order/photo_lists.h"
#include "library/image_fixture.h"

namespace brimvale::testing {

// A w x h RGB picture with every pixel different enough to show any misplaced pixel.
inline Image NumberedImage(int w, int h) {
  Image img;
  img.Reset(w, h, PixelFormat::kRgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(40 + 7 * x + 3 * y);
      p[1] = static_cast<std::uint8_t>(60 + 5 * y + x);
      p[2] = static_cast<std::uint8_t>(90 + 11 * x + 13 * y);
    }
  return img;
}

inline bool SamePixels(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.format == b.format && a.pixels == b.pixels;
}

// Records for the files of a folder, owned here and listed in order.
struct PhotoFolder {
  std::vector<std::unique_ptr<PhotoItem>> items;
  PhotoList list;

  void Add(const std::filesystem::path& file, std::int32_t fileTime = 0) {
    auto r = std::make_unique<PhotoItem>();
    r->FileName = file.filename().string();
    r->FolderPath = file.parent_path().string() + "/";
    r->FullPath = r->FolderPath + r->FileName;
    r->FileTime = fileTime;
    list.push_back(r.get());
    items.push_back(std::move(r));
  }
};

}  // namespace brimvale::testing
