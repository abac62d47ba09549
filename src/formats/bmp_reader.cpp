/*
 * Decodes an uncompressed Windows bitmap from a byte span into a three-channel RGB frame. The file
 * and info headers are read with little-endian helpers, and every size, depth and dimension is
 * checked against the bytes present before any pixel is touched. Rows are then copied with
 * blue-green-red samples swapped to red-green-blue and palette indices looked up. Every refusal
 * goes through Fail, so the caller's frame changes only on success.
 */
#include "formats/bmp_reader.h"

#include <cstdlib>

#include "formats/image_readers.h"

namespace tessane {

namespace {

std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
// Le32 joins two 16-bit halves: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

bool DecodeBmp(std::span<const std::uint8_t> bytes, TFrame& frame, std::string* error) {
  constexpr std::size_t kFileHeader = 14;
  // The 14-byte file header plus the smallest accepted info header of 40 bytes must fit before any
  // field is read.
  if (bytes.size() < kFileHeader + 40 || bytes[0] != 'B' || bytes[1] != 'M')
    return Fail(error, "not a Windows bitmap");
  const std::uint8_t* info = bytes.data() + kFileHeader;
  const std::uint32_t infoSize = Le32(info);
  if (infoSize < 40 || infoSize > bytes.size() - kFileHeader)
    return Fail(error, "bitmap info header of " + std::to_string(infoSize) + " bytes");
  const auto width = static_cast<std::int32_t>(Le32(info + 4));
  const auto rawHeight = static_cast<std::int32_t>(Le32(info + 8));
  const std::uint32_t bits = Le16(info + 14);
  const std::uint32_t compression = Le32(info + 16);
  if (Le16(info + 12) != 1) return Fail(error, "bitmap with more than one plane");
  if (compression != 0)
    return Fail(error, "compressed bitmap (method " + std::to_string(compression) + ")");
  if (bits != 8 && bits != 24 && bits != 32)
    return Fail(error, "bitmap of " + std::to_string(bits) + " bits a pixel");
  // INT32_MIN is refused before std::abs, whose result for it would not fit an int32.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN ||
      std::uint32_t(width) > kMaxPictureSide ||
      std::uint32_t(std::abs(rawHeight)) > kMaxPictureSide)
    return Fail(error, "bitmap of " + std::to_string(width) + " x " + std::to_string(rawHeight) +
                           " pixels");
  const bool topDown = rawHeight < 0;
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(std::abs(rawHeight));

  std::uint32_t palette[256] = {};
  if (bits == 8) {
    std::uint32_t colours = Le32(info + 32);
    // A count of 0 means all 256 entries; the table stays zero-filled past the count read.
    if (colours == 0) colours = 256;
    if (colours > 256) return Fail(error, "bitmap palette of " + std::to_string(colours));
    const std::size_t at = kFileHeader + infoSize;
    if (colours * 4 > bytes.size() - at) return Fail(error, "bitmap palette cut short");
    for (std::uint32_t i = 0; i < colours; ++i) palette[i] = Le32(bytes.data() + at + i * 4);
  }
  const std::size_t offset = Le32(bytes.data() + 10);
  // Rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits are 30 bytes, rounded up to 32.
  const std::size_t stride = (w * bits / 8 + 3) & ~std::size_t{3};
  // Dividing the bytes left by the stride, rather than multiplying the stride by h, keeps this
  // check free of overflow.
  if (offset < kFileHeader + infoSize || offset > bytes.size() ||
      (bytes.size() - offset) / stride < h)
    return Fail(error, "bitmap pixels cut short");

  TFrame out;
  out.Width = width;
  out.Height = static_cast<int>(h);
  out.Channels = 3;
  out.Pixels.resize(w * h * 3);
  for (std::size_t y = 0; y < h; ++y) {
    // Output row 0 is the picture's bottom row, so a top-down file (negative height) is read from
    // its last stored row upward.
    const std::uint8_t* row = bytes.data() + offset + (topDown ? h - 1 - y : y) * stride;
    std::uint8_t* dst = out.Pixels.data() + y * w * 3;
    for (std::size_t x = 0; x < w; ++x) {
      std::uint8_t b, g, r;
      if (bits == 8) {
        const std::uint32_t c = palette[row[x]];
        b = std::uint8_t(c);
        g = std::uint8_t(c >> 8);
        r = std::uint8_t(c >> 16);
      } else {
        const std::uint8_t* p = row + x * (bits / 8);
        b = p[0];
        g = p[1];
        r = p[2];
      }
      dst[x * 3] = r;
      dst[x * 3 + 1] = g;
      dst[x * 3 + 2] = b;
    }
  }
  frame = std::move(out);
  return true;
}

}  // namespace tessane
