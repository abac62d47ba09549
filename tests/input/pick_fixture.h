// A small document seen from above in an off-screen context: a 200 x 160 view under a parallel
// top view with 0.1 m to the pixel, so world (x, y) lands at screen (100 + 10x, 80 - 10y). Pixel
// helpers give the world point at the centre of a window pixel (x right, y down).
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/tolerance.h"
#include "input/pick_buffer.h"
#include "input/snapping.h"
#include "platform/headless_gl.h"
#include "scene/collections.h"
#include "scene/scene_drawing.h"
#include "scene/scene_fixture.h"
#include "view/camera.h"
#include "view/gl_state.h"

namespace tessane {

// A square face of kind 13 at height z, standing in for a region: drawn as one quad, hit by any
// ray that meets its square, normal straight up (not of unit length, as a face normal may be).
class FakeFace : public TPickAbleObject {
 public:
  FakeFace(float x0, float y0, float x1, float y1, float z) : x0_(x0), y0_(y0), x1_(x1), y1_(y1) {
    Kind = okRegion;
    z_ = z;
  }
  void DrawPlain() override {
    glBegin(GL_QUADS);
    glVertex3f(x0_, y0_, z_);
    glVertex3f(x1_, y0_, z_);
    glVertex3f(x1_, y1_, z_);
    glVertex3f(x0_, y1_, z_);
    glEnd();
  }
  bool GetCenter(TV3f& c) const override {
    c = {(x0_ + x1_) / 2, (y0_ + y1_) / 2, z_};
    return true;
  }
  bool RayTest(const TRay& ray, TV3f& hit, TV3f& normal) const {
    if (ray.Direction.z == 0.0f) return false;
    const float t = (z_ - ray.Origin.z) / ray.Direction.z;
    hit = ray.Origin + ray.Direction * t;
    normal = {0, 0, 3};
    return hit.x >= x0_ && hit.x <= x1_ && hit.y >= y0_ && hit.y <= y1_;
  }

 private:
  float x0_, y0_, x1_, y1_, z_ = 0;
};

class PickFixture : public SceneFixture {
 protected:
  static constexpr int kW = 200;
  static constexpr int kH = 160;

  void SetUp() override {
    std::string error;
    gl_ = HeadlessGL::Create(kW, kH, &error);
    ASSERT_NE(gl_, nullptr) << error;
    camera.SetViewportWidth(kW);
    camera.SetViewportHeight(kH);
    glViewport(0, 0, kW, kH);
    TViewState top;
    top.Scale = 0.1f;  // 20 m across 200 pixels
    camera.SetViewState(top);
    ASSERT_TRUE(camera.SetupProjection(96.0));
    table.ReadColourDepth();
  }
  void TearDown() override {
    PickTolerance = kInitialPickTolerance;
    SceneStateActive = false;
    PixelProjectionActive = false;
  }

  // The world point at screen position (sx, sy) at height z.
  static TV3f World(double sx, double sy, float z = 0.0f) {
    return {float((sx - 100.0) / 10.0), float((80.0 - sy) / 10.0), z};
  }
  // The world point at the centre of pixel (x, y).
  static TV3f AtPixel(int x, int y, float z = 0.0f) { return World(x + 0.5, y + 0.5, z); }
  TVertexGL* NodeAtPixel(int x, int y, float z = 0.0f) {
    const TV3f p = AtPixel(x, y, z);
    return Node(p.x, p.y, p.z);
  }
  TLineGL* LineBetween(int x0, int y0, int x1, int y1, float z = 0.0f) {
    return AddLine({NodeAtPixel(x0, y0, z), NodeAtPixel(x1, y1, z)});
  }
  FakeFace* FaceOver(int x0, int y0, int x1, int y1, float z = 0.0f) {
    const TV3f a = AtPixel(x0, y1, z), b = AtPixel(x1, y0, z);
    return static_cast<FakeFace*>(meshes.Add(std::make_unique<FakeFace>(a.x, a.y, b.x, b.y, z)));
  }

  // The ID pass over the fixture's collections, restoring to black.
  void BuildTable(std::uint32_t background = 0) {
    TPickSources sources;
    sources.Nodes = &nodes;
    sources.Lines = &lines;
    sources.Meshes = &meshes;
    sources.Solids = &solids;
    table.Build(sources, camera, kW, kH, background);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  std::unique_ptr<HeadlessGL> gl_;
  TCameraGL camera;
  TSelectTable table;

 private:
};

}  // namespace tessane
