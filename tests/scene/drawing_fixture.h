// A scene drawn off-screen: a 64 x 64 frame under a parallel projection that looks down on the
// ground plane with 0.1 m to the pixel, cleared to white, so that a node placed at At(x), At(row)
// lands on the centre of pixel (x, row) counted from the bottom left.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_gl.h"
#include "scene/scene_drawing.h"
#include "scene_fixture.h"

namespace tessane {

class DrawingFixture : public SceneFixture {
 protected:
  static constexpr int kSize = 64;
  static constexpr float kPixel = 0.1f;  // metres per pixel
  static constexpr TColourRGB kWhite{255, 255, 255};

  void SetUp() override {
    std::string error;
    gl_ = HeadlessGL::Create(kSize, kSize, &error);
    ASSERT_NE(gl_, nullptr) << error;
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize * kPixel, 0, kSize * kPixel, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    EndDragPreview();
    ClearFrame();
  }
  void TearDown() override { EndDragPreview(); }

  // The display colours the drawing tests hand to the collections.
  TSceneDrawSettings settings;

  static void ClearFrame() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The world coordinate of the centre of pixel column (or row) i.
  static float At(int i) { return (static_cast<float>(i) + 0.5f) * kPixel; }
  TVertexGL* NodeAt(int x, int row) { return Node(At(x), At(row)); }

  // Reads the frame; checks that drawing raised no GL error.
  void ReadFrame() {
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    pixels_ = gl_->ReadPixelsRGBA();
  }
  TColourRGB Pixel(int x, int row) const {
    const std::size_t i = (static_cast<std::size_t>(row) * kSize + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // Per-channel tolerance of 2.
  static bool Near(TColourRGB a, TColourRGB b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
  }
  bool Is(int x, int row, TColourRGB c) const { return Near(Pixel(x, row), c); }
  // Diagonals through pixel centres may light the pixel beside a centre instead.
  bool NearRow(int x, int row, TColourRGB c) const {
    return Is(x, row, c) || Is(x, row - 1, c) || Is(x, row + 1, c);
  }
  bool Lit(int x, int row) const { return !Is(x, row, kWhite); }
  int CountInColumn(int x, TColourRGB c) const {
    int n = 0;
    for (int row = 0; row < kSize; ++row) n += Is(x, row, c);
    return n;
  }

  std::unique_ptr<HeadlessGL> gl_;
  std::vector<std::uint8_t> pixels_;
};

inline std::ostream& operator<<(std::ostream& os, const TColourRGB& c) {
  return os << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
}

}  // namespace tessane
