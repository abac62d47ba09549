// A document painted into a small off-screen frame, with the frame's pixels read back: for the
// tests of what full and fast paints show.
#pragma once

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "platform/headless_gl.h"
#include "view/camera.h"

namespace tessane {

inline constexpr int kSize = 96;

class PaintFixture : public DocumentFixture {
 protected:
  void SetUp() override {
    std::string error;
    gl_ = HeadlessGL::Create(kSize, kSize, &error);
    ASSERT_NE(gl_, nullptr) << error;
    root->Camera().SetViewportWidth(kSize);
    root->Camera().SetViewportHeight(kSize);
    glViewport(0, 0, kSize, kSize);
  }
  void TearDown() override {
    if (gl_) root->ReleasePaintResources();
  }

  void Read() {
    glFinish();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    pixels_ = gl_->ReadPixelsRGBA();
  }
  // The colour at screen pixel (x, y) counted from the top left, as the camera counts.
  TColourRGB At(int x, int y) const {
    const std::size_t i = (std::size_t(kSize - 1 - y) * kSize + std::size_t(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // Where the camera puts a world point on the screen (whole pixel).
  void ScreenOf(const TV3f& p, int& x, int& y) const {
    float sx = 0, sy = 0;
    ASSERT_TRUE(root->Camera().WorldToScreen(p, sx, sy));
    x = int(std::floor(sx));
    y = int(std::floor(sy));
  }
  // Whether a pixel of `colour` lies within one pixel of (x, y).
  bool NearColour(int x, int y, TColourRGB colour) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
        const TColourRGB c = At(px, py);
        if (c.r == colour.r && c.g == colour.g && c.b == colour.b) return true;
      }
    return false;
  }

  std::unique_ptr<HeadlessGL> gl_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace tessane
