// Projection set-up, pick rays, world-to-screen and the screen segment helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "camera_fixture.h"
#include "geometry/planes.h"

namespace tessane::testing {
namespace {

using ProjectionTest = CameraTest;

// The frustum, the near distance and the pick tolerance for a few viewports, scales and
// projections. Expected values worked out by hand: c is the extent of the larger side on the near
// plane (100 / (50 * scale) parallel, 1 / scale perspective), NearDist = 100 * dpi / (25.4 * M).
TEST_F(ProjectionTest, SetupValues) {
  struct Case {
    const char* name;
    bool parallel;
    int w, h;
    float scale;
    float depthRange;
    double dpi;
    double viewWidth, viewHeight, nearDist, tolerance;
  };
  const Case cases[] = {
      // The default camera: the larger side shows 4 m, the tolerance is 4 / 40000.
      {"default parallel", true, 1000, 800, 0.5f, 30.0f, 96, 4.0, 3.2, 0.377952756, 1e-4},
      {"portrait parallel", true, 600, 900, 2.0f, 30.0f, 72, 0.666666667, 1.0, 0.314960630, 2.5e-5},
      // Perspective: the tolerance is the one at the middle of the depth range,
      // E * (D/2 + n) / n / 40000 = 2 * 40.6875 / 40000.
      {"default perspective", false, 1000, 800, 0.5f, 30.0f, 96, 2.0, 1.6, 0.377952756,
       0.00203437500},
      // 0.25 * (50 + n) / n / 40000 with n = 0.590551181.
      {"square perspective", false, 800, 800, 4.0f, 100.0f, 120, 0.25, 0.25, 0.590551181,
       0.000535416667},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCameraGL camera;
    camera.SetProjection(c.parallel);
    camera.SetScale(c.scale);
    camera.SetDepthRange(c.depthRange);
    camera.SetViewportWidth(c.w);
    camera.SetViewportHeight(c.h);
    ASSERT_TRUE(camera.SetupProjection(c.dpi));
    EXPECT_NEAR(camera.ViewWidth(), c.viewWidth, 1e-6);
    EXPECT_NEAR(camera.ViewHeight(), c.viewHeight, 1e-6);
    EXPECT_NEAR(camera.NearDist(), c.nearDist, 1e-6);
    EXPECT_NEAR(PickTolerance, c.tolerance, c.tolerance * 1e-5);
    const TFrustum& f = camera.Frustum();
    EXPECT_EQ(f.Parallel, c.parallel);
    EXPECT_NEAR(f.Left, -c.viewWidth / 2, 1e-6);
    EXPECT_NEAR(f.Right, c.viewWidth / 2, 1e-6);
    EXPECT_NEAR(f.Bottom, -c.viewHeight / 2, 1e-6);
    EXPECT_NEAR(f.Top, c.viewHeight / 2, 1e-6);
    EXPECT_NEAR(f.Near, c.nearDist, 1e-6);
    EXPECT_NEAR(f.Far, c.nearDist + c.depthRange, 1e-5);
  }
}

TEST_F(ProjectionTest, EmptyViewportChangesNothingAndMissingDpiCountsAsDefault) {
  PickTolerance = 0.125f;
  cam().SetViewportWidth(0);
  EXPECT_FALSE(cam().SetupProjection(kDpi));
  EXPECT_EQ(PickTolerance, 0.125f);
  EXPECT_EQ(cam().ViewWidth(), 4.0);

  cam().SetViewportWidth(kWidth);
  ASSERT_TRUE(cam().SetupProjection(0.0));
  EXPECT_NEAR(cam().NearDist(), 0.377952756, 1e-6);
  EXPECT_TRUE(std::isfinite(PickTolerance));
}

// Zooming in by 2 halves the tolerance, so points that coincided a moment ago stop coinciding.
TEST_F(ProjectionTest, ToleranceFollowsZoom) {
  const float before = PickTolerance;
  const TV3f p{0, 0, 0}, q{0.4f * before, 0, 0};
  EXPECT_TRUE(PointsCoincide(p, q));
  cam().SetScale(cam().Scale() * 2);
  Frame();
  EXPECT_FLOAT_EQ(PickTolerance, before / 2);
  EXPECT_FALSE(PointsCoincide(p, q));
}

// Pick rays through known pixels hit known world points on the plane through the origin across
// the view.
TEST_F(ProjectionTest, PickRaysHitKnownPoints) {
  struct Case {
    const char* name;
    bool parallel;
    float scale;
    void (TCameraGL::*view)();
    double x, y;
    TV3f hit;
  };
  const Case cases[] = {
      {"top, top-left corner", true, 0.5f, &TCameraGL::ViewTop, 0, 0, {-2, 1.6f, 0}},
      {"top, centre", true, 0.5f, &TCameraGL::ViewTop, 500, 400, {0, 0, 0}},
      {"top, lower left", true, 0.5f, &TCameraGL::ViewTop, 250, 600, {-1, -0.8f, 0}},
      {"top, bottom-right corner", true, 0.5f, &TCameraGL::ViewTop, 1000, 800, {2, -1.6f, 0}},
      {"front", true, 0.5f, &TCameraGL::ViewFront, 750, 200, {1, 0, 0.8f}},
      {"left", true, 0.5f, &TCameraGL::ViewLeft, 750, 200, {0, -1, 0.8f}},
      // Perspective, scale 4: the near plane shows 0.25 m x 0.2 m at 0.378 m; the ground plane
      // 15 m away is 39.6875 times as far.
      {"perspective top, corner",
       false,
       4.0f,
       &TCameraGL::ViewTop,
       0,
       0,
       {-4.9609375f, 3.96875f, 0}},
      {"perspective top, centre", false, 4.0f, &TCameraGL::ViewTop, 500, 400, {0, 0, 0}},
      {"perspective front",
       false,
       4.0f,
       &TCameraGL::ViewFront,
       1000,
       800,
       {4.9609375f, 0, -3.96875f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam().SetProjection(c.parallel);
    cam().SetScale(c.scale);
    (cam().*c.view)();
    Frame();
    const TRay ray = cam().PickRay(c.x, c.y);
    // The pick ray starts on the near plane.
    EXPECT_NEAR(PlaneEval(cam().NearPlane(), ray.Origin), 0.0, 1e-5);
    const TPlane4f across = PlaneFromPointNormal({0, 0, 0}, cam().Dir());
    TV3f hit;
    ASSERT_TRUE(IntersectLinePlaneEq(ray.Origin, ray.Direction, across, hit));
    EXPECT_TRUE(Near3(hit, c.hit, 1e-4));
    if (c.parallel) {
      EXPECT_EQ(ray.Direction, cam().Dir());
    } else {
      EXPECT_TRUE(Near3(ray.Origin - cam().Eye(), ray.Direction, 1e-5));
    }
  }
}

// The far point of a pixel lies DepthRange beyond the near point across the view.
TEST_F(ProjectionTest, FarPlanePointIsOnTheFarPlane) {
  for (bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    cam().SetProjection(parallel);
    Frame();
    TV3f nearPoint, farPoint;
    cam().FarPlanePoint(123, 456, nearPoint, farPoint);
    EXPECT_TRUE(Near3(nearPoint, cam().NearPoint(123, 456), 0.0));
    EXPECT_NEAR(Dot(farPoint - cam().Eye(), cam().Dir()), cam().NearDist() + 30.0, 1e-4);
    float sx = 0, sy = 0;
    ASSERT_TRUE(cam().WorldToScreen(farPoint, sx, sy));
    EXPECT_NEAR(sx, 123, 1e-2);
    EXPECT_NEAR(sy, 456, 1e-2);
  }
}

// World to screen and back: the pick ray of the screen position passes through the point, and a
// point on the pick ray of a pixel projects back onto that pixel, for both projections and for
// straight and oblique views.
TEST_F(ProjectionTest, WorldToScreenRoundTrips) {
  const TV3f points[] = {{0, 0, 0}, {1.25f, -0.5f, 0.3f}, {-1.5f, 1.1f, -2}, {0.2f, 0.9f, 1.7f}};
  const double pixels[][2] = {{0, 0}, {999, 799}, {321.5, 654.25}, {500, 400}};
  for (bool parallel : {true, false}) {
    for (int oblique = 0; oblique < 2; ++oblique) {
      SCOPED_TRACE(::testing::Message()
                   << (parallel ? "parallel" : "perspective") << (oblique ? ", oblique" : ", top"));
      cam().ResetDefaults();
      cam().SetProjection(parallel);
      cam().SetScale(parallel ? 0.5f : 2.0f);
      if (oblique) {
        cam().OrbitStart(500, 400);
        cam().OrbitDrag(537, 431);
        cam().SetEye(cam().Eye() + TV3f{0.3f, 0.1f, 0});
      }
      Frame();
      ASSERT_TRUE(AxesOrthonormal(cam()));
      for (const TV3f& p : points) {
        float sx = 0, sy = 0;
        ASSERT_TRUE(cam().WorldToScreen(p, sx, sy));
        const TRay ray = cam().PickRay(sx, sy);
        const TV3d d = Normalize(ToDouble(ray.Direction));
        const TV3d v = ToDouble(p) - ToDouble(ray.Origin);
        const double off = Length(v - d * Dot(v, d));
        EXPECT_LT(off, 2e-5 * (1 + Length(v)));
      }
      for (const auto& px : pixels) {
        const TRay ray = cam().PickRay(px[0], px[1]);
        for (double t : {0.0, 0.5, 3.0}) {
          const TV3f p = ToFloat(ToDouble(ray.Origin) + ToDouble(ray.Direction) * t);
          float sx = 0, sy = 0;
          ASSERT_TRUE(cam().WorldToScreen(p, sx, sy));
          EXPECT_NEAR(sx, px[0], 5e-3);
          EXPECT_NEAR(sy, px[1], 5e-3);
        }
      }
    }
  }
}

TEST_F(ProjectionTest, WorldToScreenFailsBehindThePerspectiveEyeAndBeforeAnyFrame) {
  float sx = -7, sy = -7;
  // Parallel projection projects points behind the eye too.
  EXPECT_TRUE(cam().WorldToScreen({0, 0, 20}, sx, sy));
  cam().SetProjection(false);
  Frame();
  EXPECT_FALSE(cam().WorldToScreen({0, 0, 20}, sx, sy));
  EXPECT_FALSE(cam().WorldToScreen({1, 0, 15}, sx, sy));  // in the eye's plane
  EXPECT_TRUE(cam().WorldToScreen({0, 0, 14}, sx, sy));

  TCameraGL fresh;  // no projection set up yet: nothing to project onto
  EXPECT_FALSE(fresh.WorldToScreen({0, 0, 0}, sx, sy));
}

TEST_F(ProjectionTest, SegmentToScreenCutsAtTheNearPlane) {
  cam().SetProjection(false);
  cam().SetScale(4.0f);
  Frame();
  TV2f a, b;
  // a in front, b behind the eye: b's place is taken by the crossing with the near plane, which
  // lies far right and is clipped onto the right border.
  ASSERT_TRUE(cam().SegmentToScreen({1, 0, 0}, {1, 0, 30}, a, b));
  EXPECT_NEAR(a.x, 500 + 1000 * (cam().NearDist() / 15.0) / 0.25, 1e-2);
  EXPECT_NEAR(a.y, 400, 1e-3);
  EXPECT_NEAR(b.x, 1000, 1e-3);
  EXPECT_NEAR(b.y, 400, 1e-3);
  // The same segment the other way round.
  ASSERT_TRUE(cam().SegmentToScreen({1, 0, 30}, {1, 0, 0}, a, b));
  EXPECT_NEAR(a.x, 1000, 1e-3);
  EXPECT_NEAR(b.x, 500 + 1000 * (cam().NearDist() / 15.0) / 0.25, 1e-2);
  // Wholly behind the near plane.
  EXPECT_FALSE(cam().SegmentToScreen({0, 0, 15}, {1, 1, 40}, a, b));
  // Parallel projection: both ends projected, whatever their depth.
  cam().SetProjection(true);
  cam().SetScale(0.5f);
  Frame();
  ASSERT_TRUE(cam().SegmentToScreen({-1, 0, 30}, {1, 0.8f, -5}, a, b));
  EXPECT_NEAR(a.x, 250, 1e-3);
  EXPECT_NEAR(b.x, 750, 1e-3);
  EXPECT_NEAR(b.y, 200, 1e-3);
}

TEST(ClipToViewport, Cases) {
  struct Case {
    const char* name;
    TV2f p, q;
    TV2f p1, q1;
  };
  const Case cases[] = {
      {"inside", {10, 10}, {90, 40}, {10, 10}, {90, 40}},
      {"p left of the viewport", {-10, 0}, {10, 20}, {0, 10}, {10, 20}},
      {"q below the viewport", {10, 10}, {10, 90}, {10, 10}, {10, 50}},
      {"outside and parallel to the border", {-5, 10}, {-5, 40}, {0, 0}, {0, 0}},
      {"through two corners' sides", {-10, -10}, {110, 60}, {7.142857f, 0}, {92.857143f, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TV2f p = c.p, q = c.q;
    ClipToViewport(p, q, 100, 50);
    EXPECT_NEAR(p.x, c.p1.x, 1e-4);
    EXPECT_NEAR(p.y, c.p1.y, 1e-4);
    EXPECT_NEAR(q.x, c.q1.x, 1e-4);
    EXPECT_NEAR(q.y, c.q1.y, 1e-4);
  }
}

TEST_F(ProjectionTest, HorizonLine) {
  TV3f p0, p1;
  EXPECT_FALSE(cam().HorizonLine(p0, p1));  // parallel projection
  cam().SetProjection(false);
  Frame();
  EXPECT_FALSE(cam().HorizonLine(p0, p1));  // looking straight down

  // Standing 1.6 m above the ground looking level: the horizon is the middle row, drawn at eye
  // height ten near-distances ahead.
  cam().ViewFront();
  cam().Translate(1.6, 0, 0);
  Frame();
  ASSERT_TRUE(cam().HorizonLine(p0, p1));
  EXPECT_TRUE(Near3(p0, cam().FarNearPoint(0, 400), 1e-6));
  EXPECT_TRUE(Near3(p1, cam().FarNearPoint(1000, 400), 1e-6));
  EXPECT_NEAR(p0.z, 1.6, 1e-5);
  EXPECT_NEAR(p1.z, 1.6, 1e-5);
  EXPECT_LT(p0.x, 0);
  EXPECT_GT(p1.x, 0);

  // Looking down a little moves the horizon up the screen.
  cam().SetCentre(cam().Centre() + TV3f{0, 0, -1.5f});
  Frame();
  ASSERT_TRUE(cam().HorizonLine(p0, p1));
  float sx = 0, sy = 0;
  ASSERT_TRUE(cam().WorldToScreen(p0, sx, sy));
  EXPECT_LT(sy, 400);
  EXPECT_NEAR(sx, 0, 1e-2);
}

}  // namespace
}  // namespace tessane::testing
