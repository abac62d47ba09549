// The drawing states and the pixel projection in a real context: one unit of the pixel
// projection is one pixel with y upwards, push and pop leave both matrices as they were, and the
// two states set what the drawing routines rely on.
#include "view/gl_state.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/headless_gl.h"
#include "view/camera.h"

namespace tessane {
namespace {

class GlStateTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    std::string error;
    gl_ = HeadlessGL::Create(kWidth, kHeight, &error);
    ASSERT_NE(gl_, nullptr) << error;
    glViewport(0, 0, kWidth, kHeight);
  }
  void TearDown() override {
    SceneStateActive = false;
    PixelProjectionActive = false;
  }

  static std::array<double, 16> Matrix(GLenum which) {
    std::array<double, 16> m{};
    glGetDoublev(which, m.data());
    return m;
  }

  std::unique_ptr<HeadlessGL> gl_;
};

TEST_F(GlStateTest, PixelProjectionMapsUnitsToPixelsWithYUpAndRestoresTheMatrices) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-5, 5, -5, 5, -5, 5);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(1, 2, 3);
  const auto projection = Matrix(GL_PROJECTION_MATRIX);
  const auto modelView = Matrix(GL_MODELVIEW_MATRIX);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EnterPixelOverlay();
  EXPECT_TRUE(PixelProjectionActive);
  EnterPixelOverlay();  // already active: pushes nothing more
  glDisable(GL_DEPTH_TEST);
  glColor3ub(255, 0, 0);
  glBegin(GL_QUADS);  // covers exactly the pixel (10, 5) counted from the bottom left
  glVertex2f(10, 5);
  glVertex2f(11, 5);
  glVertex2f(11, 6);
  glVertex2f(10, 6);
  glEnd();
  EnterWorldOverlay();
  EXPECT_FALSE(PixelProjectionActive);
  glFinish();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelView);
  const auto pixels = gl_->ReadPixelsRGBA();
  const auto red = [&](int x, int row) { return pixels[std::size_t(row * kWidth + x) * 4]; };
  EXPECT_EQ(red(10, 5), 255);
  EXPECT_EQ(red(11, 5), 0);
  EXPECT_EQ(red(10, 6), 0);
  EXPECT_EQ(red(9, 5), 0);
}

TEST_F(GlStateTest, SceneAndOverlayStatesSetWhatDrawingRelyOn) {
  SceneState();
  EXPECT_TRUE(SceneStateActive);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  EXPECT_EQ(depthFunc, GL_LEQUAL);
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_EQ(depthWrites, GL_TRUE);

  glLineWidth(3.0f);
  EnterWorldOverlay();  // from the scene state: the overlay state
  EXPECT_FALSE(SceneStateActive);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_STIPPLE));
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_EQ(depthWrites, GL_FALSE);
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace tessane
