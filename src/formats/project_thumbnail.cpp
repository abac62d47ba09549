/*
 * Builds a project's thumbnail. The file is read whole and checked as project content. Its
 * embedded BMP preview, if one is found and decodes, is scaled by ScaleFrame. Otherwise the
 * project is rendered off-screen at `size` wide and 3/4 as high. MakeProjectThumbnail reports
 * which path produced the frame through the optional `source` pointer, and any failure through the
 * optional error string.
 */
#include "formats/project_thumbnail.h"

#include <algorithm>
#include <cmath>

#include "formats/bmp_reader.h"
#include "formats/lit_format.h"
#include "formats/lit_render.h"
#include "platform/files.h"

namespace tessane {

namespace {

// The height of a drawn thumbnail for a width: the proportion of the editor's view.
int RenderedHeight(int width) { return std::max(1, width * 3 / 4); }

}  // namespace

// An invalid frame or a non-positive target gives a default-constructed frame. Example: 400x300 to
// 100 gives factor 0.25, so 100x75.
TFrame ScaleFrame(const TFrame& frame, int longestSide) {
  if (!frame.Valid() || longestSide <= 0) return {};
  const int longer = std::max(frame.Width, frame.Height);
  const double factor = static_cast<double>(longestSide) / longer;
  TFrame out;
  out.Width = std::max(1, static_cast<int>(std::lround(frame.Width * factor)));
  out.Height = std::max(1, static_cast<int>(std::lround(frame.Height * factor)));
  out.Channels = frame.Channels;
  const auto sw = static_cast<std::size_t>(frame.Width);
  const auto sh = static_cast<std::size_t>(frame.Height);
  const auto dw = static_cast<std::size_t>(out.Width);
  const auto dh = static_cast<std::size_t>(out.Height);
  const auto ch = static_cast<std::size_t>(frame.Channels);
  out.Pixels.resize(dw * dh * ch);
  const std::uint8_t* src = frame.Pixels.data();
  // Both sides scale by one factor, and the clamp at 1 never exceeds a source side, so both sides
  // shrink or grow together. Equal sizes take this path and copy pixels one to one.
  if (dw <= sw && dh <= sh) {
    // Each target pixel takes the mean of the source pixels its area covers.
    for (std::size_t y = 0; y < dh; ++y) {
      // Target row y averages source rows y0..y1-1, with at least one row. Example: 10 rows to 3
      // gives rows 0..2, 3..5 and 6..9.
      const std::size_t y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
      for (std::size_t x = 0; x < dw; ++x) {
        const std::size_t x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
        for (std::size_t c = 0; c < ch; ++c) {
          std::uint64_t sum = 0;
          for (std::size_t sy = y0; sy < y1; ++sy)
            for (std::size_t sx = x0; sx < x1; ++sx) sum += src[(sy * sw + sx) * ch + c];
          // Integer division truncates the mean, so values 10 and 11 give 10.
          out.Pixels[(y * dw + x) * ch + c] =
              static_cast<std::uint8_t>(sum / ((y1 - y0) * (x1 - x0)));
        }
      }
    }
    return out;
  }
  // Growing: bilinear between the four source pixels around each target pixel's centre.
  const double stepX = static_cast<double>(frame.Width) / out.Width;
  const double stepY = static_cast<double>(frame.Height) / out.Height;
  const double lastX = frame.Width - 1, lastY = frame.Height - 1;
  for (int y = 0; y < out.Height; ++y) {
    const double fy = std::clamp((y + 0.5) * stepY - 0.5, 0.0, lastY);
    const auto y0 = static_cast<std::size_t>(fy);
    // On the last row y1 stays on that row; ty is 0 there, so nothing reads past the image.
    const std::size_t y1 = std::min(y0 + 1, sh - 1);
    const double ty = fy - std::floor(fy);
    for (int x = 0; x < out.Width; ++x) {
      const double fx = std::clamp((x + 0.5) * stepX - 0.5, 0.0, lastX);
      const auto x0 = static_cast<std::size_t>(fx);
      const std::size_t x1 = std::min(x0 + 1, sw - 1);
      const double tx = fx - std::floor(fx);
      for (std::size_t c = 0; c < ch; ++c) {
        auto at = [&](std::size_t sy, std::size_t sx) -> double {
          return src[(sy * sw + sx) * ch + c];
        };
        const double top = at(y0, x0) * (1 - tx) + at(y0, x1) * tx;
        const double bottom = at(y1, x0) * (1 - tx) + at(y1, x1) * tx;
        // A weighted mean of bytes stays within 0..255, so the cast after rounding cannot wrap.
        out.Pixels[(static_cast<std::size_t>(y) * dw + static_cast<std::size_t>(x)) * ch + c] =
            static_cast<std::uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
      }
    }
  }
  return out;
}

bool MakeProjectThumbnail(const std::string& path, int size, TFrame& frame,
                          TThumbnailSource* source, std::string* error) {
  // Stores the message only when a string was supplied and returns false, so each check can return
  // fail(...). On every failure `frame` is left untouched.
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (size < 1 || size > 16384) return fail("the picture size must be 1 to 16384 pixels");
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return fail("无法读取文件 (cannot read the file)");
  // Only an Invalid status stops here; any other status goes on to the preview and the render.
  const TLitReadResult read = ReadLitContent(*bytes);
  if (read.Status == TLitStatus::Invalid)
    return fail(std::string(kLitInvalidMessage) + " " + read.Problem);
  // The preview is searched in the raw bytes, not taken from the read result.
  if (const auto preview = FindLitPreview(*bytes)) {
    TFrame stored;
    if (DecodeBmp(*preview, stored)) {
      frame = ScaleFrame(stored, size);
      if (source != nullptr) *source = TThumbnailSource::StoredPreview;
      return true;
    }
    // A preview that cannot be decoded is passed over: the project is drawn instead.
  }
  TFrame drawn;
  std::string renderError;
  // The renderer loads the project from `path` itself and its message is passed on unchanged.
  // Example: size 256 renders 256x192.
  if (!RenderProject(path, size, RenderedHeight(size), drawn, &renderError))
    return fail(renderError);
  frame = std::move(drawn);
  if (source != nullptr) *source = TThumbnailSource::Rendered;
  return true;
}

}  // namespace tessane
