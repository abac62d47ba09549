// The preview picture a project file carries for the open dialog: the captured frame scaled to
// 120 pixels wide, as a 24-bit Windows bitmap stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessane {

inline constexpr int kLitPreviewWidth = 120;

// `rgb` holds `height` rows of `width` pixels (R, G, B bytes, rows bottom-up and not padded, as
// glReadPixels returns them with a pack alignment of 1). The result is 120 pixels wide and
// height x 120 / width (rounded, at least 1) high. Empty when the frame is empty or `rgb` is too
// short.
std::vector<std::uint8_t> MakeLitPreview(int width, int height, std::span<const std::uint8_t> rgb);

}  // namespace tessane
