// An off-screen OpenGL context for tests and batch rendering: an EGL pbuffer on Mesa's surfaceless
// platform, desktop OpenGL, compatibility profile (so OpenGL 1.1 immediate mode and display lists
// work as in the editor's view).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessane {

class HeadlessGL {
 public:
  // Makes a context with a width x height pbuffer (24-bit colour, 8-bit alpha, 24-bit depth,
  // 8-bit stencil). Returns null and fills *error when no context can be made.
  static std::unique_ptr<HeadlessGL> Create(int width, int height, std::string* error = nullptr);
  ~HeadlessGL();

  HeadlessGL(const HeadlessGL&) = delete;
  HeadlessGL& operator=(const HeadlessGL&) = delete;

  bool MakeCurrent();
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Reads the whole frame as RGBA bytes, rows bottom-up as OpenGL returns them.
  std::vector<uint8_t> ReadPixelsRGBA() const;

  // The GL_RENDERER and GL_VERSION strings of the current context.
  std::string Renderer() const;
  std::string Version() const;

 private:
  HeadlessGL() = default;
  void* display_ = nullptr;  // EGLDisplay
  void* surface_ = nullptr;  // EGLSurface
  void* context_ = nullptr;  // EGLContext
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tessane
