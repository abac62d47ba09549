/*
 * Scales a captured RGB frame to kLitPreviewWidth pixels wide by averaging the source pixels under
 * each target pixel, and wraps the result as a 24-bit Windows bitmap stream: a 54-byte header,
 * then rows padded to 4 bytes.
 */
#include "formats/lit_preview.h"

#include <algorithm>
#include <cmath>

namespace tessane {

namespace {

// Little-endian, as the bitmap headers require.
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> MakeLitPreview(int width, int height, std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  // Dividing the size instead of multiplying width by height cannot overflow; it passes exactly
  // when rgb holds at least 3 x width x height bytes, e.g. 15000 for 100 x 50.
  if (rgb.size() / 3 / w < h) return {};
  const std::size_t outW = kLitPreviewWidth;
  // The height keeps the aspect ratio: 640 x 480 gives 480 x 120 / 640 = 90 rows; a very wide
  // frame still gets 1 row.
  const auto outH = static_cast<std::size_t>(std::max(
      1.0, std::round(static_cast<double>(h) * kLitPreviewWidth / static_cast<double>(w))));
  // Rows are padded to a multiple of 4 bytes; 120 x 3 = 360 already is one, so the stride is 360.
  const std::size_t stride = (outW * 3 + 3) & ~std::size_t{3};
  const std::size_t pixelBytes = stride * outH;
  // 54 bytes: the 14-byte file header and the 40-byte info header.
  std::vector<std::uint8_t> bmp(54 + pixelBytes, 0);
  std::uint8_t* p = bmp.data();
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<std::uint32_t>(bmp.size()));
  Put32(p + 10, 54);
  Put32(p + 14, 40);
  Put32(p + 18, static_cast<std::uint32_t>(outW));
  Put32(p + 22, static_cast<std::uint32_t>(outH));  // positive: rows bottom-up
  Put16(p + 26, 1);
  Put16(p + 28, 24);
  Put32(p + 34, static_cast<std::uint32_t>(pixelBytes));
  Put32(p + 38, 2835);  // 72 dots per inch
  Put32(p + 42, 2835);
  // Each target pixel takes the mean of the source pixels its area covers.
  for (std::size_t y = 0; y < outH; ++y) {
    // Source rows y0..y1-1 feed target row y; the max keeps at least one row when the frame is
    // shorter than the preview, e.g. h = 45 and outH = 90 give y0 = 0, y1 = 1 for y = 0 and y = 1.
    const std::size_t y0 = y * h / outH;
    const std::size_t y1 = std::max(y0 + 1, (y + 1) * h / outH);
    // Source and bitmap are both bottom-up, so row y maps straight across with no flip.
    std::uint8_t* row = p + 54 + y * stride;
    for (std::size_t x = 0; x < outW; ++x) {
      const std::size_t x0 = x * w / outW;
      const std::size_t x1 = std::max(x0 + 1, (x + 1) * w / outW);
      std::uint32_t sum[3] = {0, 0, 0};
      for (std::size_t sy = y0; sy < y1; ++sy)
        for (std::size_t sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c)
            sum[c] += rgb[(sy * w + sx) * 3 + static_cast<std::size_t>(c)];
      // Never 0, since both spans hold at least one pixel.
      const auto n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
      // Bitmaps store blue, green, red.
      row[x * 3 + 0] = static_cast<std::uint8_t>(sum[2] / n);
      row[x * 3 + 1] = static_cast<std::uint8_t>(sum[1] / n);
      row[x * 3 + 2] = static_cast<std::uint8_t>(sum[0] / n);
    }
  }
  return bmp;
}

}  // namespace tessane
