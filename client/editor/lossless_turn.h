#pragma once
// Turning and mirroring a JPEG without decoding it: the coefficients are moved, so the saved
// picture is exactly the turned original and costs no generation of loss. Turns are kept as
// EXIF orientation values (1..8): the way a stored grid is turned or mirrored to be shown.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace brimvale {

// The orientation of one editor step: Rotate(degrees) (positive: counter-clockwise, a
// multiple of 90) and the two mirrors. 0 for a turn that is not a quarter.
int OrientationOfRotate(int degrees);
constexpr int kOrientationMirrorLeftRight = 2;
constexpr int kOrientationMirrorTopBottom = 4;

// The one orientation that shows a grid as showing it by first, then by then does.
int ComposeOrientations(int first, int then);

// The bytes of a turned JPEG, in the buffer the transform wrote them to: a 24 MP photo is
// written from there without a further copy.
class TurnedJpeg {
 public:
  std::string_view Bytes() const { return {reinterpret_cast<const char*>(data_.get()), size_}; }

 private:
  friend bool TurnJpegLosslessly(std::string_view, int, TurnedJpeg&, std::string*);
  struct Free {
    void operator()(unsigned char* p) const;
  };
  std::unique_ptr<unsigned char, Free> data_;
  std::size_t size_ = 0;
};

// jpeg (a whole JPEG file) shown by orientation, stored upright: coefficients moved, no
// marker of the source copied (the caller adds the metadata it keeps). False, with error
// set, when the transform cannot be exact (sides that are not whole blocks, for the edges
// the turn moves) or the bytes cannot be transformed; the caller then encodes.
bool TurnJpegLosslessly(std::string_view jpeg, int orientation, TurnedJpeg& out,
                        std::string* error = nullptr);

}  // namespace brimvale
