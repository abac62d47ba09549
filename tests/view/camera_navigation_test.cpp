// The view tools: orbit, look-around, dolly, drag zoom, pan, wheel zoom and area zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "camera_fixture.h"
#include "geometry/planes.h"

namespace tessane::testing {
namespace {

using NavigationTest = CameraTest;

::testing::AssertionResult ProjectsTo(TCameraGL& camera, const TV3f& p, double x, double y,
                                      double tol) {
  float sx = 0, sy = 0;
  if (!camera.WorldToScreen(p, sx, sy)) return ::testing::AssertionFailure() << "not projected";
  if (std::fabs(sx - x) > tol || std::fabs(sy - y) > tol) {
    return ::testing::AssertionFailure()
           << "projects to (" << sx << ", " << sy << "), not (" << x << ", " << y << ")";
  }
  return ::testing::AssertionSuccess();
}

// Orbiting turns the eye about the centre: the distance stays, the axes stay orthonormal, one
// pixel is one degree.
TEST_F(NavigationTest, OrbitTurnsAboutTheCentre) {
  cam().ViewFront();
  cam().OrbitStart(500, 400);  // background: the plane through the origin, 15 m away
  EXPECT_EQ(cam().Centre(), (TV3f{0, 0, 0}));
  cam().OrbitDrag(510, 400);
  const double a = -10 * M_PI / 180;
  EXPECT_TRUE(Near3(cam().Eye(), ToFloat(TV3d{15 * std::sin(a), -15 * std::cos(a), 0}), 1e-5));
  EXPECT_TRUE(Near3(cam().Up(), {0, 0, 1}, 1e-6));
  EXPECT_TRUE(AxesOrthonormal(cam()));
  for (const auto& step : {std::pair{530, 380}, std::pair{480, 450}, std::pair{700, 100}}) {
    cam().OrbitDrag(step.first, step.second);
    EXPECT_NEAR(Length(cam().Eye() - cam().Centre()), 15.0, 1e-4);
    EXPECT_TRUE(AxesOrthonormal(cam()));
  }
}

// The centre moves to the depth of what is under the cursor; over the background with the world
// origin behind the eye it stays where it is instead of turning the view round.
TEST_F(NavigationTest, OrbitStartTakesTheDepthUnderTheCursor) {
  gFakeDepth = DepthForDistance(cam(), 10.0);
  cam().OrbitStart(100, 100);
  EXPECT_TRUE(Near3(cam().Centre(), {0, 0, 5}, 1e-4));
  EXPECT_EQ(cam().Dir(), (TV3f{0, 0, -1}));

  gFakeDepth = 1.0f;
  cam().SetEye({0, 0, 5});
  cam().SetCentre({0, 0, 10});  // looking up, the origin 5 m behind
  cam().OrbitStart(500, 400);
  EXPECT_EQ(cam().Centre(), (TV3f{0, 0, 10}));
  EXPECT_EQ(cam().Dir(), (TV3f{0, 0, 1}));
}

// Within about 29.5 degrees of the vertical the right vector stops changing, so dragging the view
// over the zenith does not spin it.
TEST_F(NavigationTest, OrbitNearTheZenithKeepsTheRightVector) {
  cam().ViewFront();
  cam().OrbitStart(500, 400);
  cam().OrbitDrag(500, 470);  // 70 degrees up over the scene: |cos| = 0.94
  ASSERT_GT(std::fabs(cam().Dir().z), 0.87);
  const TV3f right = cam().Right();
  EXPECT_TRUE(Near3(right, {1, 0, 0}, 1e-6));
  for (int y : {475, 480, 489, 495}) {
    cam().OrbitDrag(500, y);
    ASSERT_GT(std::fabs(cam().Dir().z), 0.87);
    EXPECT_TRUE(Near3(cam().Right(), right, 1e-5));
    EXPECT_TRUE(AxesOrthonormal(cam()));
  }
  // On over the top and down the other side, away from the vertical: the view comes upright
  // again, looking back the other way.
  cam().OrbitDrag(500, 560);
  EXPECT_GT(cam().Up().z, 0);
  EXPECT_TRUE(Near3(cam().Right(), {-1, 0, 0}, 1e-5));
  EXPECT_TRUE(AxesOrthonormal(cam()));
}

TEST_F(NavigationTest, LookAroundTurnsTheViewAboutTheEye) {
  for (bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    cam().ResetDefaults();
    cam().SetProjection(parallel);
    cam().ViewFront();
    Frame();
    const TV3f eye = cam().Eye();
    gFakeDepth = DepthForDistance(cam(), 15.0);
    cam().LookStart(500, 400);
    // Dragging where the press was leaves the view where it was.
    cam().LookDrag(500, 400);
    EXPECT_TRUE(Near3(cam().Dir(), {0, 1, 0}, 1e-6));
    EXPECT_TRUE(Near3(cam().Up(), {0, 0, 1}, 1e-6));
    EXPECT_TRUE(Near3(cam().Centre(), {0, 0, 0}, 1e-5));

    cam().LookDrag(560, 370);
    EXPECT_EQ(cam().Eye(), eye);
    EXPECT_NEAR(Length(cam().Centre() - cam().Eye()), 15.0, 1e-4);
    EXPECT_TRUE(AxesOrthonormal(cam()));
    // The scene follows the mouse, which moved right and up: the view turned left and down.
    EXPECT_LT(cam().Dir().x, 0);
    EXPECT_LT(cam().Dir().z, 0);
  }
}

// Dolly: 1 pixel = 0.02 m along the view, 0.2 m with Shift; up is forward, any other move back.
TEST_F(NavigationTest, DollyDrag) {
  struct Case {
    const char* name;
    int dx, dy;
    bool shift;
    double forward;
  };
  const Case cases[] = {
      {"100 up", 0, -100, false, 2},         {"100 up with shift", 0, -100, true, 20},
      {"100 sideways", 100, 0, false, -2},   {"100 down", 0, 100, false, -2},
      {"diagonal 50 up", 30, -40, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam().ResetDefaults();
    cam().StoreMouse(500, 400);
    cam().DollyDrag(500 + c.dx, 400 + c.dy, c.shift);
    EXPECT_TRUE(Near3(cam().Eye(), ToFloat(TV3d{0, 0, 15 - c.forward}), 1e-5));
    EXPECT_TRUE(Near3(cam().Centre(), ToFloat(TV3d{0, 0, -c.forward}), 1e-5));
    EXPECT_EQ(cam().LastY(), 400 + c.dy);
  }
}

// Drag zoom: 150 pixels up doubles the scale, 75 down halves it, 30 up with Shift doubles it; a
// long pull down never makes the scale zero or negative.
TEST_F(NavigationTest, ZoomDragKeepsTheScalePositive) {
  struct Case {
    int dy;
    bool shift;
    double scale;
  };
  const Case cases[] = {{-150, false, 1.0}, {75, false, 0.25},  {-30, true, 1.0},
                        {150, false, 0.05}, {900, false, 0.05}, {150, true, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dy << (c.shift ? " with shift" : ""));
    cam().SetScale(0.5f);
    cam().ClearChangeKind();
    cam().StoreMouse(0, 400);
    cam().ZoomDrag(400 + c.dy, c.shift);
    EXPECT_NEAR(cam().Scale(), c.scale, 1e-6);
    EXPECT_EQ(cam().ChangeKind(), TCameraChange::Extents);
    EXPECT_EQ(cam().LastY(), 400 + c.dy);
  }
  // Many long pulls in a row stay positive and the projection finite.
  cam().StoreMouse(0, 0);
  for (int i = 0; i < 100; ++i) {
    cam().ZoomDrag(1000, false);
    cam().StoreMouse(0, 0);
  }
  EXPECT_GT(cam().Scale(), 0.0f);
  Frame();
  EXPECT_TRUE(std::isfinite(PickTolerance));
  EXPECT_TRUE(std::isfinite(cam().ViewWidth()));
}

// Pan: the point under the cursor follows it (in perspective, the point at the pivot's depth).
TEST_F(NavigationTest, PanKeepsThePointUnderTheCursor) {
  for (bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    cam().ResetDefaults();
    cam().SetProjection(parallel);
    cam().SetScale(parallel ? 0.5f : 3.0f);
    Frame();
    gFakeDepth = DepthForDistance(cam(), 12.0);
    const TV3f grabbed = cam().PointAt(100, 100);
    cam().PanStart(100, 100);
    cam().PanDrag(300, 250);
    cam().PanDrag(420, 610);
    Frame();
    EXPECT_TRUE(ProjectsTo(cam(), grabbed, 420, 610, 1e-2));
    EXPECT_EQ(cam().Dir(), (TV3f{0, 0, -1}));
    EXPECT_EQ(cam().ChangeKind(), TCameraChange::Extents);
  }
}

// Wheel zoom at the pointer keeps the world point under the pointer where it is; at the centre it
// only scales.
TEST_F(NavigationTest, WheelZoomKeepsThePointUnderThePointer) {
  struct Case {
    bool parallel;
    int x, y, w;
  };
  const Case cases[] = {{true, 0, 0, 120},     {true, 1000, 800, -120}, {true, 137, 655, 600},
                        {false, 0, 0, 120},    {false, 910, 95, -120},  {false, 300, 700, 480},
                        {true, 500, 400, 120}, {false, 500, 400, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.parallel ? "parallel" : "perspective") << " at (" << c.x
                                      << ", " << c.y << ") by " << c.w);
    cam().ResetDefaults();
    cam().SetProjection(c.parallel);
    cam().SetScale(c.parallel ? 0.5f : 2.0f);
    Frame();
    gFakeDepth = DepthForDistance(cam(), 15.0);
    const float scale = cam().Scale();
    const TV3f under = cam().PointAt(c.x, c.y);
    cam().WheelZoom(c.x, c.y, c.w);
    EXPECT_NEAR(cam().Scale(), scale * (1 + c.w / 1000.0), 1e-5);
    Frame();
    EXPECT_TRUE(ProjectsTo(cam(), under, c.x, c.y, 1e-2));
    if (c.x == 500 && c.y == 400) {
      EXPECT_EQ(cam().Eye(), (TV3f{0, 0, 15}));
    }
  }
}

// At the limits of the scale the wheel changes nothing, and a turn that the limit cuts short pans
// only as far as the scale changes: the point under the pointer never drifts.
TEST_F(NavigationTest, WheelZoomAtTheScaleLimit) {
  cam().SetScale(TCameraGL::kMaxScale);
  Frame();
  const TViewBlock before = cam().GetViewBlock();
  cam().WheelZoom(10, 10, 120);
  EXPECT_EQ(cam().GetViewBlock(), before);

  cam().SetScale(9000);
  Frame();
  const TV3f under = cam().PointAt(10, 10);
  cam().WheelZoom(10, 10, 240);
  EXPECT_EQ(cam().Scale(), TCameraGL::kMaxScale);
  Frame();
  EXPECT_TRUE(ProjectsTo(cam(), under, 10, 10, 1e-2));
}

// Parallel area zoom: the rectangle's content fills the view on its limiting side, centred.
TEST_F(NavigationTest, AreaZoomParallel) {
  cam().AreaZoom(100, 100, 300, 250);  // 0.8 m x 0.6 m: limited by the width
  EXPECT_NEAR(cam().Scale(), 2.5, 1e-5);
  EXPECT_TRUE(Near3(cam().Eye(), {-1.2f, 0.9f, 15}, 1e-5));
  EXPECT_EQ(cam().ChangeKind(), TCameraChange::Extents);
  Frame();
  EXPECT_TRUE(ProjectsTo(cam(), {-1.6f, 1.2f, 0}, 0, 25, 1e-2));
  EXPECT_TRUE(ProjectsTo(cam(), {-0.8f, 0.6f, 0}, 1000, 775, 1e-2));

  // A zero-width strip is fitted by its height.
  cam().ResetDefaults();
  Frame();
  cam().AreaZoom(500, 200, 500, 600);
  EXPECT_NEAR(cam().Scale(), 1.0, 1e-5);
}

// Perspective area zoom turns the view towards the rectangle's centre; the eye stays.
TEST_F(NavigationTest, AreaZoomPerspective) {
  cam().SetProjection(false);
  cam().SetScale(2.0f);
  Frame();
  const TV3f target = Normalize(cam().NearRay(200, 175));
  cam().AreaZoom(100, 100, 300, 250);
  EXPECT_EQ(cam().Eye(), (TV3f{0, 0, 15}));
  EXPECT_TRUE(Near3(cam().Dir(), target, 1e-5));
  EXPECT_NEAR(Length(cam().Centre() - cam().Eye()), 15.0, 1e-4);
  EXPECT_TRUE(AxesOrthonormal(cam()));
  EXPECT_GT(cam().Scale(), 2.0f);
}

// Perspective area zoom: the rectangle's content fills the view on its limiting side; what lay
// at its centre comes to the centre of the view.
TEST_F(NavigationTest, AreaZoomPerspectiveFillsTheView) {
  cam().SetProjection(false);
  cam().SetScale(2.0f);
  Frame();
  // Points on the ground under the rectangle's corners and centre.
  const TPlane4f ground = PlaneFromPointNormal({0, 0, 0}, {0, 0, 1});
  auto groundUnder = [&](int x, int y) {
    const TRay ray = cam().PickRay(x, y);
    TV3f hit;
    EXPECT_TRUE(IntersectLinePlaneEq(ray.Origin, ray.Direction, ground, hit));
    return hit;
  };
  const TV3f left = groundUnder(600, 250), right = groundUnder(900, 400);
  const TV3f middle = groundUnder(750, 325);
  cam().AreaZoom(600, 250, 900, 400);  // 300 x 150 pixels: limited by the width
  Frame();
  float lx = 0, ly = 0, rx = 0, ry = 0, mx = 0, my = 0;
  ASSERT_TRUE(cam().WorldToScreen(left, lx, ly));
  ASSERT_TRUE(cam().WorldToScreen(right, rx, ry));
  ASSERT_TRUE(cam().WorldToScreen(middle, mx, my));
  EXPECT_NEAR(mx, 500, 1e-2);
  EXPECT_NEAR(my, 400, 1e-2);
  // The two corners span the whole width; across they stay inside the view.
  EXPECT_NEAR(rx - lx, 1000, 5e-2);
  EXPECT_GT(ly, 0);
  EXPECT_LT(ry, 800);
  EXPECT_LT(ly, ry);
}

// Before the first frame the perspective pan has no near plane to carry the pivot across: it
// does nothing, not even a redraw request.
TEST_F(NavigationTest, PanWithoutAFrameDoesNothing) {
  TCameraGL fresh(nullptr, &listener_);
  fresh.SetProjection(false);
  fresh.PanStart(100, 100);
  const TViewBlock before = fresh.GetViewBlock();
  const int redraws = listener_.redraws;
  fresh.PanDrag(300, 200);
  EXPECT_EQ(fresh.GetViewBlock(), before);
  EXPECT_EQ(listener_.redraws, redraws);
  EXPECT_EQ(fresh.LastX(), 100);
}

// A zero-size rectangle changes nothing, in either projection.
TEST_F(NavigationTest, AreaZoomOfAPointChangesNothing) {
  for (bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    cam().ResetDefaults();
    cam().SetProjection(parallel);
    Frame();
    const TViewBlock before = cam().GetViewBlock();
    cam().AreaZoom(300, 300, 300, 300);
    EXPECT_EQ(cam().GetViewBlock(), before);
  }
}

// Ten thousand kilometres out, where a float steps by a metre, a half-metre line of sight turned
// far aside by a perspective area zoom would round onto the eye: the zoom is refused.
TEST_F(NavigationTest, AreaZoomNeverPutsTheCentreOnTheEye) {
  TViewState far;
  far.Eye = {1e7f, 1e7f, 4e6f};
  far.Centre = {1e7f, 1e7f, 4e6f - 0.5f};
  far.Parallel = 0;
  far.Scale = 0.01f;  // a wide angle: the corner rays run almost level
  cam().SetViewState(far);
  Frame();
  const TViewBlock before = cam().GetViewBlock();
  cam().AreaZoom(0, 0, 10, 10);
  EXPECT_EQ(cam().GetViewBlock(), before);
  EXPECT_NE(cam().Centre(), cam().Eye());
}

}  // namespace
}  // namespace tessane::testing
