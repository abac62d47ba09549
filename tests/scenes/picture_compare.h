// Comparing a rendered picture with its expected picture: per channel with a tolerance, with an
// allowance of pixels beyond it, and a difference picture in which a human sees where they differ.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/image_writers.h"

namespace tessane {

// How far a picture may stray from its expected one.
struct TPictureTolerance {
  int Channel = 0;            // largest difference of one channel that still counts as equal
  std::size_t Differing = 0;  // pixels that may differ by more
};

struct TPictureComparison {
  bool SizesMatch = false;
  std::size_t Differing = 0;  // pixels with a channel beyond the tolerance
  int Largest = 0;            // largest channel difference anywhere
  int FirstX = -1;            // the first pixel beyond the tolerance, from the top left
  int FirstY = -1;
  // The expected picture faded to light grey, with every pixel that differs tinted red: the
  // difference amplified 32 times, and pure red where it is beyond the tolerance. Empty when the
  // sizes differ.
  TFrame Difference;

  bool Passes(const TPictureTolerance& tolerance) const {
    return SizesMatch && Differing <= tolerance.Differing;
  }
};

// Compares the colour channels of two frames (alpha is not compared).
inline TPictureComparison ComparePictures(const TFrame& expected, const TFrame& actual,
                                          const TPictureTolerance& tolerance) {
  TPictureComparison result;
  result.SizesMatch = expected.Valid() && actual.Valid() && expected.Width == actual.Width &&
                      expected.Height == actual.Height;
  if (!result.SizesMatch) return result;
  const std::size_t w = std::size_t(expected.Width), h = std::size_t(expected.Height);
  TFrame& diff = result.Difference;
  diff.Width = expected.Width;
  diff.Height = expected.Height;
  diff.Channels = 3;
  diff.Pixels.resize(w * h * 3);
  // Rows run bottom-up in frames; the first differing pixel is reported from the top.
  for (std::size_t top = 0; top < h; ++top) {
    const std::size_t row = h - 1 - top;
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t i = row * w + x;
      const std::uint8_t* e = &expected.Pixels[i * std::size_t(expected.Channels)];
      const std::uint8_t* a = &actual.Pixels[i * std::size_t(actual.Channels)];
      int largest = 0;
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(e[c]) - int(a[c])));
      result.Largest = std::max(result.Largest, largest);
      const bool beyond = largest > tolerance.Channel;
      if (beyond && result.Differing++ == 0) {
        result.FirstX = int(x);
        result.FirstY = int(top);
      }
      const int luminance = (299 * e[0] + 587 * e[1] + 114 * e[2]) / 1000;
      const int faded = 255 - (255 - luminance) / 4;
      const int strength = beyond ? 255 : std::min(255, largest * 32);
      std::uint8_t* d = &diff.Pixels[i * 3];
      d[0] = std::uint8_t(faded + (255 - faded) * strength / 255);
      d[1] = std::uint8_t(faded - faded * strength / 255);
      d[2] = d[1];
    }
  }
  return result;
}

}  // namespace tessane
