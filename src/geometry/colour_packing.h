// Packed values of meshes and colour controls: colours 0xAABBGGRR, unit normals in three signed
// bytes, texture coordinates in two half-words, and the small integer helpers that go with them.
#pragma once

#include <cstdint>

#include "geometry/vector_types.h"

namespace tessane {

// A colour as three floats 0..1.
struct TColour3f {
  float r = 0, g = 0, b = 0;
  friend bool operator==(const TColour3f&, const TColour3f&) = default;
};

// Red, green and blue of 0x00BBGGRR (alpha ignored) as floats 0..1.
TColour3f ColourToFloats(std::uint32_t colour);

// r + g*2^8 + b*2^16 + a*2^24.
constexpr std::uint32_t PackColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
}

// The colour with its alpha byte replaced.
constexpr std::uint32_t SetAlpha(std::uint32_t colour, std::uint8_t a) {
  return (colour & 0xFFFFFFu) | std::uint32_t(a) << 24;
}

// Equal red, green and blue; alpha ignored.
constexpr bool SameRGB(std::uint32_t c1, std::uint32_t c2) {
  return (c1 & 0xFFFFFFu) == (c2 & 0xFFFFFFu);
}

// Transparency in percent shown for an alpha value (clamped to 0..255): 0 for opaque, 100 for
// fully transparent.
int TransparencyFromAlpha(int alpha);
// The alpha value for a transparency in percent (clamped to 0..100).
int AlphaFromTransparency(int percent);

// A unit normal packed as three signed bytes round(k * 127) (x in the low byte); the top byte is 0.
std::int32_t PackUnitNormal(const TV3f& n);
// Negates the packed normals first .. first + count - 1 (the part of the range inside the array).
void FlipPackedNormals(TIntegerArray& normals, int first, int count);
// The three low bytes as signed values -128..127, not scaled.
TV3f UnpackSignedBytes(std::int32_t value);

// Texture coordinates from two half-words: u = low / 65535, v = high / 65535.
TV2f UnpackTexturePair(std::uint32_t value);

// The highest set bit among bits 30 down to 1 as a value (4 for 4..7); 0 for 0 and 1.
std::int32_t PowerOfTwoBelow(std::int32_t value);

// (low half-word * 2 + high half-word) div 3.
std::uint32_t WeightedHalfWords(std::uint32_t value);

// a limited to low..high.
constexpr int ClampInt(int a, int low, int high) { return a < low ? low : (a > high ? high : a); }
constexpr std::uint8_t ClampByte(std::uint8_t a, std::uint8_t low, std::uint8_t high) {
  return a < low ? low : (a > high ? high : a);
}

}  // namespace tessane
