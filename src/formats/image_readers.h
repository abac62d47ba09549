// Reading picture files into frames: PNG with 8 bits a channel (grey, grey with alpha, RGB, RGBA
// and palette, with the transparency chunk), not interlaced. Everything else is refused with a
// message that says what was found.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/image_writers.h"

namespace tessane {

// The largest picture the readers take: 16384 pixels a side and 64 million pixels in all.
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;

// Decodes a PNG held in `bytes` into `frame`: RGB, or RGBA when the picture has alpha or a
// transparency chunk; rows bottom-up as OpenGL takes them. Every chunk's length and CRC is checked,
// the chunk order and the image data's size and filters too. False with a message in *error (and
// `frame` left as it was) when the bytes are not such a PNG.
bool DecodePng(std::span<const std::uint8_t> bytes, TFrame& frame, std::string* error = nullptr);

// Reads and decodes a PNG file.
bool ReadPngFile(const std::string& path, TFrame& frame, std::string* error = nullptr);

}  // namespace tessane
