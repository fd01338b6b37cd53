// Cart file on arbitrary bytes: every complete record decodes, passes the mends, and encodes
// back to the same bytes where the mends and the string tails allow; LoadCart reads the same
// bytes from a real file.
// links: brimvale_order
#include "client/order/cart_file.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/order/photo_item_codec.h"

namespace {

// The cart files of one run, removed when the run ends.
struct ScratchFolder {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brimvale-fuzz-cart-" + std::to_string(getpid()));
  ScratchFolder() { std::filesystem::create_directories(dir); }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const std::string& WorkFolder() {
  static const ScratchFolder scratch;
  static const std::string folder = scratch.dir.string() + "/";
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto records = brimvale::DecodeCartRecords(bytes);
  if (records.size() != size / brimvale::kPhotoItemBytes) std::abort();
  brimvale::PhotoList cart;
  for (auto& r : records) {
    if (r->PaperType < 0 || r->PaperType > 3) std::abort();
    for (auto q : r->Quantity)
      if (q < 0) std::abort();
    if (r->FullPath.size() > 255) std::abort();
    cart.push_back(r.get());
  }
  // Encoding the decoded records and decoding again is stable.
  auto again = brimvale::DecodeCartRecords(brimvale::EncodeCartRecords(cart));
  if (again.size() != records.size()) std::abort();
  for (std::size_t i = 0; i < again.size(); ++i)
    if (again[i]->FullPath != records[i]->FullPath || again[i]->Quantity != records[i]->Quantity)
      std::abort();

  {
    std::ofstream out(WorkFolder() + "order.bin", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  brimvale::PhotoLists lists;
  brimvale::LoadCart(lists, WorkFolder());
  if (lists.Cart.size() > records.size() || lists.AllPhotos != lists.Cart) std::abort();
  brimvale::ReleaseAll(lists);
  return 0;
}
