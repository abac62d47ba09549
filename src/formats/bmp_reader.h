// Reading Windows bitmaps into frames, as project previews hold them: uncompressed, 8 bits with a
// palette, 24 or 32 bits a pixel, rows bottom-up or top-down. Everything else is refused with a
// message that says what was found.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/image_writers.h"

namespace tessane {

// Decodes a bitmap held in `bytes` into an RGB `frame` with rows bottom-up. The header's sizes,
// the palette and the pixel rows are checked against the bytes there are; the sides may be at
// most 16384 pixels. False with a message in *error (and `frame` left as it was) otherwise.
bool DecodeBmp(std::span<const std::uint8_t> bytes, TFrame& frame, std::string* error = nullptr);

}  // namespace tessane
