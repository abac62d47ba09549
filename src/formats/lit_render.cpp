/*
 * Turns a project file into an RGB frame. It checks the size, makes an off-screen OpenGL context
 * of that size, and loads the file into a fresh document root. It then sets the camera viewport
 * and the GL viewport to the frame size, draws one full paint, and copies the read-back RGBA
 * pixels into the frame without their alpha bytes.
 */
#include "formats/lit_render.h"

#include <GL/gl.h>

#include "document/root.h"
#include "formats/lit_root.h"
#include "platform/headless_gl.h"

namespace tessane {

bool RenderProject(const std::string& path, int width, int height, TFrame& frame,
                   std::string* error) {
  constexpr int kMaxSide = 16384;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    if (error != nullptr) *error = "the picture size must be 1 to 16384 pixels a side";
    return false;
  }
  std::string glError;
  std::unique_ptr<HeadlessGL> gl = HeadlessGL::Create(width, height, &glError);
  if (!gl) {
    if (error != nullptr) *error = "no OpenGL context: " + glError;
    return false;
  }
  // The project's own settings replace these as it loads.
  TRootGL root(nullptr, "");
  const TLitLoadReport report = LoadProject(root, path);
  if (!report.ok()) {
    if (error != nullptr) *error = report.Message + " " + report.Problem;
    return false;
  }
  root.Camera().SetViewportWidth(width);
  root.Camera().SetViewportHeight(height);
  glViewport(0, 0, width, height);
  root.RenderFull(TCameraGL::kDefaultDpi, false);
  // glFinish blocks until every queued drawing command has completed, so the read-back below sees
  // the whole paint.
  glFinish();

  const std::vector<std::uint8_t> rgba = gl->ReadPixelsRGBA();
  frame.Width = width;
  frame.Height = height;
  frame.Channels = 3;
  frame.Pixels.resize(std::size_t(width) * std::size_t(height) * 3);
  // Pixel i takes its red, green and blue from rgba bytes 4i to 4i+2 and drops byte 4i+3. For a
  // 2x1 frame, rgba bytes 0-2 and 4-6 become Pixels 0-5.
  for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i) {
    frame.Pixels[i * 3] = rgba[i * 4];
    frame.Pixels[i * 3 + 1] = rgba[i * 4 + 1];
    frame.Pixels[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return true;
}

}  // namespace tessane
