#include "client/editor/lossless_turn.h"

#include <turbojpeg.h>

#include <algorithm>
#include <climits>

#include "client/metadata/orientation.h"

namespace brimvale {

int OrientationOfRotate(int degrees) {
  switch (((degrees % 360) + 360) % 360) {
    case 0:
      return kOrientationUpright;
    case 90:
      return 8;  // a quarter counter-clockwise
    case 180:
      return 3;
    case 270:
      return 6;
    default:
      return 0;
  }
}

int ComposeOrientations(int first, int then) {
  // On a grid that is not square, where one corner goes and where its neighbour goes tell
  // the eight apart.
  const GridSize stored{3, 2};
  const GridSize middle = ShownSize(stored.width, stored.height, first);
  const auto both = [&](GridPoint p) {
    return StoredToShown(StoredToShown(p, stored, first), middle, then);
  };
  const GridPoint corner = both({0, 0}), next = both({1, 0});
  for (int o = 1; o <= 8; ++o)
    if (StoredToShown({0, 0}, stored, o) == corner && StoredToShown({1, 0}, stored, o) == next)
      return o;
  return kOrientationUpright;
}

void TurnedJpeg::Free::operator()(unsigned char* p) const { tjFree(p); }

bool TurnJpegLosslessly(std::string_view jpeg, int orientation, TurnedJpeg& out,
                        std::string* error) {
  static constexpr int kOps[9] = {TJXOP_NONE,   TJXOP_NONE,       TJXOP_HFLIP,
                                  TJXOP_ROT180, TJXOP_VFLIP,      TJXOP_TRANSPOSE,
                                  TJXOP_ROT90,  TJXOP_TRANSVERSE, TJXOP_ROT270};
  if (orientation < 1 || orientation > 8) {
    if (error) *error = "not a turn or a mirror";
    return false;
  }
  tjhandle h = tjInitTransform();
  if (!h) {
    if (error) *error = "cannot start the JPEG transform";
    return false;
  }
  tjtransform transform{};
  transform.op = kOps[orientation];
  // Never trim an edge: a transform that cannot be exact fails and the caller encodes.
  transform.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
  // The same coefficients take about the same bytes: a buffer of the source's size and some
  // room spares the library growing its own by doubling (a copy and fresh pages each time).
  // Pages never written are never touched, so the room costs nothing.
  unsigned long size = static_cast<unsigned long>(
      std::min<std::size_t>(jpeg.size() + jpeg.size() / 8 + 65536, INT_MAX));
  unsigned char* const given = tjAlloc(static_cast<int>(size));
  unsigned char* buffer = given;
  if (!buffer) size = 0;  // the library then allocates its own
  const bool ok = tjTransform(h, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(),
                              1, &buffer, &size, &transform, 0) == 0;
  // Had it outgrown the buffer, the library made its own and left ours to us.
  if (buffer != given) tjFree(given);
  out.data_.reset(buffer);
  out.size_ = ok ? static_cast<std::size_t>(size) : 0;
  if (!ok && error) *error = tjGetErrorStr2(h);
  tjDestroy(h);
  return ok;
}

}  // namespace brimvale
