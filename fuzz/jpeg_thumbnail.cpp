// The thumbnail decoders on arbitrary bytes: the quick DC decoder (which rewrites its input)
// and libjpeg behind our error trap, at the 1/8 scale of thumbnails. No crash, no abort.
// links: brimvale_imaging
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/imaging/jpeg_codec.h"
#include "client/imaging/jpeg_dc_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  brimvale::JpegDcDecoder quick;
  brimvale::Image out;
  if (quick.ParseHeader(bytes.data(), bytes.size()) &&
      std::int64_t{quick.Width()} * quick.Height() <= (std::int64_t{1} << 24))
    quick.DecodeEighth(bytes.data(), bytes.size(), out);

  static brimvale::JpegDecoder decoder;  // reused, as the loader reuses it
  if (decoder.OpenMemory(data, size) == brimvale::JpegOpenStatus::kOk &&
      std::int64_t{decoder.Width()} * decoder.Height() <= (std::int64_t{1} << 24) &&
      decoder.Start(decoder.Width() / 8, decoder.Height() / 8, true)) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(decoder.OutputWidth()) * 3);
    std::uint8_t* p = row.data();
    while (decoder.ReadRows(&p, 1) > 0) {
    }
  }
  decoder.Close();
  return 0;
}
