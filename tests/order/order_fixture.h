#pragma once
// A cart of plain records and the built-in size table, for the order logic's tests.
#include <memory>
#include <vector>

#include "client/order/photo_lists.h"
#include "client/order/print_size.h"

namespace brimvale::testing {

// The eight sizes of the built-in table (name, price, long and short side).
inline SizeTable BuiltInSizes() {
  struct Row {
    const char* name;
    int price;
    int long100;
    int short100;
  };
  const Row rows[] = {{"3.5x5", 200, 1270, 890},   {"D4", 250, 1350, 1020},
                      {"4x6", 250, 1520, 1020},    {"5x7", 500, 1780, 1270},
                      {"8x10", 2000, 2540, 2030},  {"A4", 2000, 2970, 2100},
                      {"10x13", 4000, 3300, 2540}, {"10x15", 5000, 3810, 2540}};
  SizeTable t;
  for (const Row& r : rows) {
    PrintSize s;
    s.SizeName = r.name;
    s.UnitPrice = r.price;
    s.LongSide100 = r.long100;
    s.ShortSide100 = r.short100;
    t.push_back(s);
  }
  return t;
}

class TestCart {
 public:
  // n photos named p0.jpg ... of w x h, good quality in every size.
  explicit TestCart(int n, int w = 3000, int h = 2000) {
    for (int k = 0; k < n; ++k) Add("p" + std::to_string(k) + ".jpg", w, h);
  }
  PhotoItem& Add(const std::string& name, int w, int h) {
    auto p = std::make_unique<PhotoItem>();
    p->FileName = name;
    p->FolderPath = "/photos/";
    p->FullPath = "/photos/" + name;
    p->Width = w;
    p->Height = h;
    p->Quality.fill(2);
    cart.push_back(p.get());
    owned_.push_back(std::move(p));
    return *owned_.back();
  }
  PhotoItem& operator[](std::size_t k) { return *cart[k]; }
  PhotoList cart;

 private:
  std::vector<std::unique_ptr<PhotoItem>> owned_;
};

}  // namespace brimvale::testing
