// Little-endian fields of the binary formats (project files, view records), read and written
// byte by byte, never by copying a C++ object's memory.
#pragma once

#include <bit>
#include <cstdint>

#include "geometry/vector_types.h"

namespace tessane {

inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
inline float GetF32(const std::uint8_t* p) { return std::bit_cast<float>(GetU32(p)); }
inline TV3f GetV3(const std::uint8_t* p) { return {GetF32(p), GetF32(p + 4), GetF32(p + 8)}; }

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void PutF32(std::uint8_t* p, float v) { PutU32(p, std::bit_cast<std::uint32_t>(v)); }
inline void PutV3(std::uint8_t* p, const TV3f& v) {
  PutF32(p, v.x);
  PutF32(p + 4, v.y);
  PutF32(p + 8, v.z);
}

}  // namespace tessane
