/*
 * Converts between packed 32-bit values and their parts: colour bytes to floats, alpha to
 * transparency percent, unit normals to and from three signed bytes, and texture half-words to
 * floats. PackComponent rounds and clamps one normal component to -127..127. SignedByte reads one
 * byte as a signed value; FlipPackedNormals and UnpackSignedBytes build on it.
 */
#include "geometry/colour_packing.h"

#include <algorithm>
#include <cmath>

namespace tessane {

namespace {

// round(k * 127) with ties to even, kept within the signed byte's symmetric range so that
// negating it stays exact.
std::uint32_t PackComponent(float k) {
  // Under the default rounding mode, k = 0.5 gives 63.5, rounded to 64; k = 1.2 gives 152.4,
  // clamped to 127.
  const double v = std::clamp(std::nearbyint(double(k) * 127.0), -127.0, 127.0);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFu;
}

std::int32_t SignedByte(std::uint32_t value, int shift) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

}  // namespace

TColour3f ColourToFloats(std::uint32_t colour) {
  return {float(colour & 0xFFu) / 255.0f, float((colour >> 8) & 0xFFu) / 255.0f,
          float((colour >> 16) & 0xFFu) / 255.0f};
}

// Integer division truncates: alpha 128 gives 100 - 50 = 50, and alpha 1 gives 100.
int TransparencyFromAlpha(int alpha) { return 100 - ClampInt(alpha, 0, 255) * 100 / 255; }

// Percent 50 gives 255 - 127 = 128, so alpha 128 survives a round trip through 50.
int AlphaFromTransparency(int percent) { return 255 - ClampInt(percent, 0, 100) * 255 / 100; }

std::int32_t PackUnitNormal(const TV3f& n) {
  return static_cast<std::int32_t>(PackComponent(n.x) | PackComponent(n.y) << 8 |
                                   PackComponent(n.z) << 16);
}

void FlipPackedNormals(TIntegerArray& normals, int first, int count) {
  const long long size = static_cast<long long>(normals.size());
  const long long from = std::max(0LL, static_cast<long long>(first));
  // Long long keeps first + count from overflowing; a negative first or count just shrinks the
  // range, possibly to nothing.
  const long long to = std::min(size, static_cast<long long>(first) + count);
  for (long long i = from; i < to; ++i) {
    const auto value = static_cast<std::uint32_t>(normals[static_cast<std::size_t>(i)]);
    // The top byte is carried over unchanged.
    std::uint32_t flipped = value & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      // -(-128) has no signed byte: it becomes 127.
      const std::int32_t negated = std::min(127, -SignedByte(value, shift));
      flipped |= (static_cast<std::uint32_t>(negated) & 0xFFu) << shift;
    }
    normals[static_cast<std::size_t>(i)] = static_cast<int>(flipped);
  }
}

TV3f UnpackSignedBytes(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  return {float(SignedByte(v, 0)), float(SignedByte(v, 8)), float(SignedByte(v, 16))};
}

TV2f UnpackTexturePair(std::uint32_t value) {
  return {float(value & 0xFFFFu) / 65535.0f, float(value >> 16) / 65535.0f};
}

std::int32_t PowerOfTwoBelow(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  // Starting at bit 30 skips the sign bit, and bit 0 is never tested, which is why 1 gives 0.
  for (int bit = 30; bit >= 1; --bit) {
    if (v & (1u << bit)) return std::int32_t(1) << bit;
  }
  return 0;
}

std::uint32_t WeightedHalfWords(std::uint32_t value) {
  // Example: 0x00030006 gives (6 * 2 + 3) / 3 = 5. The largest sum, 3 * 65535, fits in 32 bits.
  return ((value & 0xFFFFu) * 2u + (value >> 16)) / 3u;
}

}  // namespace tessane
