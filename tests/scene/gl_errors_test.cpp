#include "scene/gl_errors.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/headless_gl.h"

namespace tessane {
namespace {

// A pending error surfaces once, with its text; draining leaves nothing behind.
TEST(GLErrors, CheckRaisesThePendingErrorAndDrainClears) {
  std::string error;
  auto gl = HeadlessGL::Create(8, 8, &error);
  ASSERT_NE(gl, nullptr) << error;
  EXPECT_NO_THROW(CheckGLError());

  glEnable(0x1234);  // not a capability: invalid enumerant
  try {
    CheckGLError();
    ADD_FAILURE() << "no error raised";
  } catch (const TGLError& e) {
    EXPECT_EQ(e.Code(), static_cast<unsigned>(GL_INVALID_ENUM));
    EXPECT_STREQ(e.what(), "invalid enumerant");
  }
  EXPECT_NO_THROW(CheckGLError());

  glLineWidth(-1.0f);  // invalid value
  DrainGLErrors();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(GLErrorText(GL_OUT_OF_MEMORY), "out of memory");
}

}  // namespace
}  // namespace tessane
