// Depth read-back in a real OpenGL context: a quad drawn at a known height with the camera's own
// projection and view, then read back through DepthAt, EyeDistanceAt, PointAt and SurfacePointAt.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "platform/headless_gl.h"

namespace tessane::testing {
namespace {

class DepthTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 160;

  void SetUp() override {
    std::string error;
    gl_ = HeadlessGL::Create(kWidth, kHeight, &error);
    ASSERT_NE(gl_, nullptr) << error;
    camera_.SetViewportWidth(kWidth);
    camera_.SetViewportHeight(kHeight);
  }
  void TearDown() override { PickTolerance = kInitialPickTolerance; }

  // Clears, sets up the camera, and draws a horizontal quad at height z over [x0, x1] x [y0, y1].
  void Draw(float z, float x0, float y0, float x1, float y1) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    camera_.ApplyProjection(96);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera_.ApplyView();
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
    glFinish();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  std::unique_ptr<HeadlessGL> gl_;
  TCameraGL camera_;
};

// Looking down from 15 m on a large quad at height z: the distance to it is 15 - z, the point
// under a pixel lies on it, and the surface point is lifted 7 mm.
TEST_F(DepthTest, QuadAtAKnownHeight) {
  struct Case {
    bool parallel;
    float z;
  };
  const Case cases[] = {{true, 0}, {true, 2}, {false, 0}, {false, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.parallel ? "parallel" : "perspective") << ", z = " << c.z);
    camera_.ResetDefaults();
    camera_.SetProjection(c.parallel);
    camera_.SetScale(c.parallel ? 0.5f : 4.0f);
    Draw(c.z, -100, -100, 100, 100);
    for (const auto& px : {std::pair{100, 80}, std::pair{13, 150}, std::pair{190, 5}}) {
      const float depth = camera_.DepthAt(px.first, px.second);
      EXPECT_GT(depth, 0.0f);
      EXPECT_LT(depth, 1.0f);
      EXPECT_NEAR(camera_.EyeDistanceAt(px.first, px.second), 15.0 - c.z, 2e-3);
      const TV3f onQuad = camera_.PointAt(px.first, px.second);
      EXPECT_NEAR(onQuad.z, c.z, 2e-3);
      const TV3f surface = camera_.SurfacePointAt(px.first, px.second);
      EXPECT_NEAR(surface.z, c.z + 0.007, 2e-3);
      EXPECT_NEAR(surface.x, onQuad.x, 1e-5);
      EXPECT_NEAR(surface.y, onQuad.y, 1e-5);
      // The point lies under the pixel.
      float sx = 0, sy = 0;
      ASSERT_TRUE(camera_.WorldToScreen(onQuad, sx, sy));
      EXPECT_NEAR(sx, px.first, 1e-2);
      EXPECT_NEAR(sy, px.second, 1e-2);
    }
  }
}

// Only the upper half of the picture (y > 0 in the top view) holds the quad. Pixel rows count
// from the top, OpenGL rows from the bottom: the top row must read the quad and the bottom row
// the cleared background.
TEST_F(DepthTest, RowsCountFromTheTop) {
  Draw(2, -100, 0, 100, 100);
  EXPECT_LT(camera_.DepthAt(100, 0), 1.0f);
  EXPECT_LT(camera_.DepthAt(100, 10), 1.0f);
  EXPECT_EQ(camera_.DepthAt(100, kHeight - 10), 1.0f);
  EXPECT_EQ(camera_.DepthAt(100, kHeight - 1), 1.0f);
  // Outside the viewport nothing is drawn.
  EXPECT_EQ(camera_.DepthAt(-1, 10), 1.0f);
  EXPECT_EQ(camera_.DepthAt(100, kHeight), 1.0f);
  EXPECT_EQ(camera_.DepthAt(kWidth, 10), 1.0f);
}

// Over the background the distance is that of the plane through the world origin (15 m in the
// default top view) and the surface point lies on the ground plane.
TEST_F(DepthTest, BackgroundFallsBackToTheOriginAndTheGround) {
  for (bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    camera_.ResetDefaults();
    camera_.SetProjection(parallel);
    Draw(2, 50, 50, 60, 60);  // far off screen
    EXPECT_EQ(camera_.DepthAt(30, 40), 1.0f);
    EXPECT_DOUBLE_EQ(camera_.EyeDistanceAt(30, 40), 15.0);
    const TV3f ground = camera_.SurfacePointAt(30, 40);
    EXPECT_EQ(ground.z, 0.0f);
    float sx = 0, sy = 0;
    ASSERT_TRUE(camera_.WorldToScreen(ground, sx, sy));
    EXPECT_NEAR(sx, 30, 1e-2);
    EXPECT_NEAR(sy, 40, 1e-2);
  }
  // Looking level in parallel projection the pick ray never meets the ground: the point falls
  // on the plane through the origin across the view instead.
  camera_.ResetDefaults();
  camera_.ViewFront();
  Draw(2, 50, 50, 60, 60);
  const TV3f p = camera_.SurfacePointAt(30, 40);
  EXPECT_TRUE(Finite3(p));
  EXPECT_NEAR(p.y, 0.0, 1e-5);
}

using SurfaceTest = CameraTest;

// Standing 1.6 m above the ground, looking level in perspective, over empty background: below the
// horizon the surface point is the ground under the pixel; above it the ground lies behind the
// eye, so the point falls back to the plane through the origin across the view.
TEST_F(SurfaceTest, GroundOnlyInFrontOfTheEye) {
  cam().SetProjection(false);
  cam().ViewFront();
  cam().Translate(1.6, 0, 0);
  Frame();
  gFakeDepth = 1.0f;
  struct Case {
    int y;
    bool ground;
  };
  const Case cases[] = {{700, true}, {401, true}, {400, false}, {399, false}, {100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    const TV3f p = cam().SurfacePointAt(300, c.y);
    ASSERT_TRUE(Finite3(p));
    // Always in front of the eye and under the pixel.
    EXPECT_GT(Dot(p - cam().Eye(), cam().Dir()), 0.0f);
    float sx = 0, sy = 0;
    ASSERT_TRUE(cam().WorldToScreen(p, sx, sy));
    EXPECT_NEAR(sx, 300, 1e-2);
    EXPECT_NEAR(sy, c.y, 1e-2);
    if (c.ground) {
      EXPECT_EQ(p.z, 0.0f);
    } else {
      EXPECT_NEAR(p.y, 0.0, 1e-5);
      EXPECT_GE(p.z, 1.6f - 1e-5f);
    }
  }
}

}  // namespace
}  // namespace tessane::testing
