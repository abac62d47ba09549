#include "platform/headless_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace tessane {
namespace {

// The off-screen context draws OpenGL 1.1 immediate mode and display lists and reads the frame
// back: the foundation of every rendering test.
TEST(HeadlessGL, DrawsImmediateModeAndReadsPixelsBack) {
  std::string error;
  auto gl = HeadlessGL::Create(64, 32, &error);
  ASSERT_NE(gl, nullptr) << error;
  EXPECT_NE(gl->Renderer(), "");

  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 64, 0, 32, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // A red quad over the left half, compiled into a display list and replayed.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glColor3ub(255, 0, 0);
  glBegin(GL_QUADS);
  glVertex2i(0, 0);
  glVertex2i(32, 0);
  glVertex2i(32, 32);
  glVertex2i(0, 32);
  glEnd();
  glEndList();
  glCallList(list);
  glDeleteLists(list, 1);
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const auto pixels = gl->ReadPixelsRGBA();
  ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
  auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * 64 + x) * 4]; };
  EXPECT_EQ(at(10, 10)[0], 255);
  EXPECT_EQ(at(10, 10)[2], 0);
  EXPECT_EQ(at(50, 10)[0], 0);
  EXPECT_EQ(at(50, 10)[2], 255);
}

TEST(HeadlessGL, RefusesEmptySize) {
  std::string error;
  EXPECT_EQ(HeadlessGL::Create(0, 10, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tessane
