/*
 * Builds an off-screen OpenGL context on EGL. Create picks a display, initialises it, chooses a
 * pbuffer-capable configuration, binds desktop OpenGL, then creates the surface and a
 * compatibility-profile context and makes them current. Each handle is stored in the object as
 * soon as it exists, so an early return of null lets the destructor release whatever was already
 * made. Pixel reads and the renderer strings go to the context current on the calling thread, so
 * MakeCurrent must have succeeded on this object first.
 */
#include "platform/headless_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace tessane {

namespace {

// Matches whole space-separated tokens only. For "EGL_foo" in "EGL_foobar EGL_foo", the hit at
// offset 0 fails because 'b' follows it, the search resumes seven bytes on, and the hit at offset
// 11 has a space before it and the terminator after it, so the result is true. A null list gives
// false.
bool HasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const size_t len = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += len) {
    if ((p == list || p[-1] == ' ') && (p[len] == ' ' || p[len] == '\0')) return true;
  }
  return false;
}

void SetError(std::string* error, const std::string& what) {
  // eglGetError is called only when a message is wanted, and it reports the last EGL failure on
  // this thread, printed as at least four hex digits.
  if (error != nullptr) *error = what + " (EGL error 0x" + [] {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(eglGetError()));
    return std::string(buf);
  }() + ")";
}

// Client extensions are queried without a display. A null list simply counts as no extension, and
// any failure on the surfaceless path falls back to the default display.
EGLDisplay OpenDisplay() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      EGLDisplay display =
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY) return display;
    }
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<HeadlessGL> HeadlessGL::Create(int width, int height, std::string* error) {
  // Zero or negative sizes are refused before any EGL call, so a pbuffer is never requested with
  // an empty extent.
  if (width <= 0 || height <= 0) {
    if (error != nullptr) *error = "invalid off-screen size";
    return nullptr;
  }
  std::unique_ptr<HeadlessGL> gl(new HeadlessGL());
  gl->width_ = width;
  gl->height_ = height;

  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) {
    SetError(error, "no EGL display");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    SetError(error, "eglInitialize failed");
    return nullptr;
  }
  // Stored only after eglInitialize succeeds; until then display_ stays null and the destructor
  // does nothing.
  gl->display_ = display;

  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_STENCIL_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Only the first matching configuration is taken; count stays 0 when nothing fits the
  // attributes.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
    SetError(error, "no EGL configuration with an OpenGL pbuffer");
    return nullptr;
  }
  // The API must be bound before eglCreateContext, which creates a context of the currently bound
  // API.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    SetError(error, "desktop OpenGL is not available through EGL");
    return nullptr;
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (surface == EGL_NO_SURFACE) {
    SetError(error, "eglCreatePbufferSurface failed");
    return nullptr;
  }
  gl->surface_ = surface;

  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    SetError(error, "eglCreateContext (compatibility profile) failed");
    return nullptr;
  }
  gl->context_ = context;
  // GL calls need a current context, so glViewport can only follow a successful MakeCurrent.
  if (!gl->MakeCurrent()) {
    SetError(error, "eglMakeCurrent failed");
    return nullptr;
  }
  glViewport(0, 0, width, height);
  return gl;
}

HeadlessGL::~HeadlessGL() {
  // The context is released from the thread before it and the surface are destroyed; a partly
  // built object skips the null handles.
  if (display_ == nullptr) return;
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display_, context_);
  if (surface_ != nullptr) eglDestroySurface(display_, surface_);
  // The display stays initialised: EGL displays are process-wide and other contexts may use it.
}

bool HeadlessGL::MakeCurrent() {
  return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

std::vector<uint8_t> HeadlessGL::ReadPixelsRGBA() const {
  // The sizes are widened before multiplying, so a large frame does not overflow int; 640 x 480
  // gives 1,228,800 bytes.
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  // Rows are packed with no padding, matching the width x 4 bytes per row assumed by the buffer
  // size.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

std::string HeadlessGL::Renderer() const {
  // glGetString gives null when no context is current; the empty text is returned then.
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s != nullptr ? s : "";
}

std::string HeadlessGL::Version() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return s != nullptr ? s : "";
}

}  // namespace tessane
