#pragma once
// A camera-like JPEG (gradients, edges and noise, quality 92) made in a scratch folder that
// goes with the object: the benchmarks' stand-in for a real photo.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "client/imaging/jpeg_codec.h"

namespace brimvale::bench {

class CameraLikePhoto {
 public:
  // block: the side of the squares whose edges the picture carries.
  CameraLikePhoto(const std::string& prefix, int width, int height, int block) {
    dir_ = std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    file_ = dir_ / "IMG_0001.JPG";
    Image img;
    img.Reset(width, height, PixelFormat::kRgb24);
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 12.0f);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = img.Row(y);
      for (int x = 0; x < width; ++x) {
        int edge = ((x / block + y / block) & 1) ? 40 : 0;
        int v[3] = {x * 200 / width + edge, y * 200 / height + edge, 128 + ((x ^ y) & 31)};
        for (int c = 0; c < 3; ++c) {
          float f = static_cast<float>(v[c]) + noise(rng);
          row[3 * x + c] = static_cast<std::uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
        }
      }
    }
    SaveJpegFile(file_.string(), img, 92);
  }
  ~CameraLikePhoto() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  CameraLikePhoto(const CameraLikePhoto&) = delete;
  CameraLikePhoto& operator=(const CameraLikePhoto&) = delete;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path file_;
};

}  // namespace brimvale::bench
