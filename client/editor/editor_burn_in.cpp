// Burning the overlay into the photo: the signature layer blended over it, then every text
// object painted in handle order.
#include <algorithm>
#include <utility>

#include "client/editor/editor_session.h"

namespace brimvale {

Image EditorSession::BurnedPicture() const {
  Image out = photo_;
  if (out.Empty()) return out;
  if (signature_) {
    const Image& s = signature_->image;
    const int bpp = s.BytesPerPixel();
    const bool bgra = s.format == PixelFormat::kBgra32;
    for (int y = 0; y < s.height; ++y) {
      const int py = signature_->top + y;
      if (py < 0 || py >= out.height) continue;
      const std::uint8_t* in = s.Row(y);
      std::uint8_t* row = out.Row(py);
      for (int x = 0; x < s.width; ++x) {
        const int px = signature_->left + x;
        if (px < 0 || px >= out.width) continue;
        const std::uint8_t* p = in + x * bpp;
        std::uint8_t* q = row + px * 3;
        const int r = bgra ? p[2] : p[0], g = p[1], b = bgra ? p[0] : p[2];
        const int a = bgra ? p[3] : 255;
        q[0] = static_cast<std::uint8_t>((r * a + q[0] * (255 - a) + 127) / 255);
        q[1] = static_cast<std::uint8_t>((g * a + q[1] * (255 - a) + 127) / 255);
        q[2] = static_cast<std::uint8_t>((b * a + q[2] * (255 - a) + 127) / 255);
      }
    }
  }
  std::vector<TextObject> objects = objects_;
  std::sort(objects.begin(), objects.end(),
            [](const TextObject& a, const TextObject& b) { return a.handle < b.handle; });
  if (paintText_)
    for (const auto& o : objects) paintText_(out, o);
  return out;
}

void EditorSession::TakeBurnedPicture(Image burned) {
  // Entries that undo by difference or by inverse hold only for the picture their step left;
  // a burned picture is a new start.
  if (HasOverlay() && !photo_.Empty()) {
    history_.Clear();
    photo_ = std::move(burned);
    saved_.Diverged();
  }
  signature_.reset();
  current_ = 0;
  objects_.clear();
  Changed();
}

void EditorSession::BurnIn() { TakeBurnedPicture(HasOverlay() ? BurnedPicture() : Image{}); }

}  // namespace brimvale
