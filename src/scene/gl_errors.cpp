/*
 * Turns OpenGL error codes into text and reads the pending error flags, throwing TGLError for the
 * first error found.
 */
#include "scene/gl_errors.h"

#include <GL/gl.h>

namespace tessane {

std::string GLErrorText(unsigned code) {
  switch (code) {
    case GL_NO_ERROR: return "no error";
    case GL_INVALID_ENUM: return "invalid enumerant";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_STACK_OVERFLOW: return "stack overflow";
    case GL_STACK_UNDERFLOW: return "stack underflow";
    case GL_OUT_OF_MEMORY: return "out of memory";
    case 0x0506: return "invalid framebuffer operation";
    default: return "unknown error";
  }
}

void DrainGLErrors() {
  // Stops at the first GL_NO_ERROR; after six reads errors may still be pending.
  for (int i = 0; i < 6; ++i)
    if (glGetError() == GL_NO_ERROR) return;
}

void CheckGLError() {
  // The first error read is the one thrown; the ones read after it are discarded.
  const GLenum first = glGetError();
  if (first == GL_NO_ERROR) return;
  DrainGLErrors();
  throw TGLError(first, GLErrorText(first));
}

}  // namespace tessane
