// Zoom extents and align view: the camera fits a point set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera_fixture.h"

namespace tessane::testing {
namespace {

using FitTest = CameraTest;

struct ScreenBox {
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
};

ScreenBox Project(TCameraGL& camera, const TV3fArray& points) {
  ScreenBox box;
  for (const TV3f& p : points) {
    float sx = 0, sy = 0;
    EXPECT_TRUE(camera.WorldToScreen(p, sx, sy));
    box.minX = std::min(box.minX, double(sx));
    box.maxX = std::max(box.maxX, double(sx));
    box.minY = std::min(box.minY, double(sy));
    box.maxY = std::max(box.maxY, double(sy));
  }
  return box;
}

// Parallel: the points fill the view on the limiting side, lie inside it on the other, and lie
// between the near and the far plane; the centre is the middle of their depth.
TEST_F(FitTest, ZoomExtentsParallel) {
  listener_.points = {{-5, -2, 0}, {5, 2, 1}, {0, 0, 3}, {1, 1, -1}};
  cam().ZoomExtents();
  EXPECT_EQ(cam().ChangeKind(), TCameraChange::ZoomExtents);
  EXPECT_EQ(cam().Dir(), (TV3f{0, 0, -1}));
  EXPECT_NEAR(cam().Scale(), 0.2, 1e-6);
  EXPECT_NEAR(cam().DepthRange(), 54.0, 1e-5);
  EXPECT_TRUE(Near3(cam().Centre(), {0, 0, 1}, 1e-5));
  EXPECT_TRUE(AxesOrthonormal(cam()));
  Frame();
  const ScreenBox box = Project(cam(), listener_.points);
  EXPECT_NEAR(box.minX, 0, 1e-2);
  EXPECT_NEAR(box.maxX, 1000, 1e-2);
  EXPECT_GE(box.minY, 0);
  EXPECT_LE(box.maxY, 800);
  for (const TV3f& p : listener_.points) {
    const double depth = Dot(p - cam().Eye(), cam().Dir());
    EXPECT_GT(depth, cam().NearDist());
    EXPECT_LT(depth, cam().NearDist() + cam().DepthRange());
  }
}

// Perspective: a flat point set across the view fills it exactly on the limiting side.
TEST_F(FitTest, ZoomExtentsPerspective) {
  cam().SetProjection(false);
  cam().SetScale(2);
  Frame();
  listener_.points = {{-3, -1, 0}, {3, 1, 0}, {0, 0.5f, 0}, {-1, 0.8f, 0}};
  cam().ZoomExtents();
  EXPECT_EQ(cam().Dir(), (TV3f{0, 0, -1}));
  EXPECT_TRUE(AxesOrthonormal(cam()));
  Frame();
  const ScreenBox box = Project(cam(), listener_.points);
  EXPECT_NEAR(box.minX, 0, 5e-2);
  EXPECT_NEAR(box.maxX, 1000, 5e-2);
  EXPECT_GT(box.minY, 0);
  EXPECT_LT(box.maxY, 800);
  EXPECT_NEAR(cam().DepthRange(), 48.0, 1e-4);  // no depth: 0 + 4 * 12
}

// With a margin the points fill the limiting side less a twentieth of the view at each edge, in
// both projections, and a tilted view of a box keeps every corner inside as well.
TEST_F(FitTest, ZoomExtentsLeavesTheMarginFree) {
  const TV3fArray box = {{-5, -2, 0}, {5, -2, 0}, {5, 2, 0}, {-5, 2, 0},
                         {-5, -2, 3}, {5, -2, 3}, {5, 2, 3}, {-5, 2, 3}};
  struct Case {
    const char* name;
    bool parallel;
    bool tilted;
  };
  for (const Case& c :
       {Case{"parallel, top", true, false}, Case{"perspective, top", false, false},
        Case{"parallel, tilted", true, true}, Case{"perspective, tilted", false, true}}) {
    SCOPED_TRACE(c.name);
    cam().SetProjection(c.parallel);
    if (c.tilted) {
      cam().SetCentre({0, 0, 0});
      cam().SetEye({-20, -30, 25});
      cam().SetUp({0, 0, 1});
    }
    Frame();
    listener_.points = box;
    cam().ZoomExtents(0.05f);
    Frame();
    const ScreenBox seen = Project(cam(), box);
    // Parallel: exactly a twentieth on the limiting side; perspective: about that, the frustum's
    // sides moved out by the same distance at every depth.
    const double least = c.parallel ? 0.05 - 0.002 : 0.03;
    EXPECT_GE(seen.minX, 1000 * least);
    EXPECT_LE(seen.maxX, 1000 * (1 - least));
    EXPECT_GE(seen.minY, 800 * least);
    EXPECT_LE(seen.maxY, 800 * (1 - least));
    // The limiting side is filled up to the margin, not shrunk far past it.
    const bool widthLimits = (seen.maxX - seen.minX) / 900 > (seen.maxY - seen.minY) / 720;
    EXPECT_GT(widthLimits ? seen.maxX - seen.minX : seen.maxY - seen.minY,
              (widthLimits ? 900 : 720) * 0.8);
  }
}

// No extent across the view (one point twice; in parallel projection also points on one line of
// sight): nothing divides by zero; the scale stays and the view centres on the points.
TEST_F(FitTest, ZoomExtentsWithoutExtentKeepsTheScale) {
  struct Case {
    const char* name;
    bool parallel;
    TV3fArray points;
    TV3f centre;
  };
  const Case cases[] = {
      {"one point, parallel", true, {{1, 2, 3}, {1, 2, 3}}, {1, 2, 3}},
      {"one point, perspective", false, {{1, 2, 3}, {1, 2, 3}}, {1, 2, 3}},
      {"one point far out, parallel",
       true,
       {{4000, -3000, 12}, {4000, -3000, 12}},
       {4000, -3000, 12}},
      {"line of sight, parallel", true, {{0, 0, 0}, {0, 0, 5}}, {0, 0, 2.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam().ResetDefaults();
    cam().SetProjection(c.parallel);
    Frame();
    const float scale = cam().Scale();
    listener_.points = c.points;
    cam().ZoomExtents();
    EXPECT_EQ(cam().Scale(), scale);
    EXPECT_TRUE(AxesOrthonormal(cam()));
    EXPECT_TRUE(Near3(cam().Centre(), c.centre, 1e-3));
    EXPECT_GT(Dot(c.centre - cam().Eye(), cam().Dir()), 1.0);
    Frame();
    EXPECT_TRUE(std::isfinite(PickTolerance));
    EXPECT_GT(PickTolerance, 0);
  }
}

TEST_F(FitTest, ZoomExtentsNeedsTwoPointsFromTheHost) {
  const TViewBlock before = cam().GetViewBlock();
  listener_.points = {{5, 5, 5}};
  cam().ZoomExtents();
  EXPECT_EQ(cam().GetViewBlock(), before);
  listener_.points = {{5, 5, 5}, {6, 6, 6}};
  listener_.answerPoints = false;
  cam().ZoomExtents();
  EXPECT_EQ(cam().GetViewBlock(), before);
  EXPECT_EQ(cam().ChangeKind(), TCameraChange::None);
}

// Points or a basis that are not finite (a damaged selection) cannot be fitted: the view stays as
// it was, depth range and scale included.
TEST_F(FitTest, FitsOfNonFiniteInputChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    bool parallel;
    TV3fArray points;
    TV3f dir;
  };
  const Case cases[] = {
      {"first point not a number, parallel", true, {{nan, 0, 0}, {1, 1, 1}}, {0, 0, -1}},
      {"first point not a number, perspective", false, {{nan, 0, 0}, {1, 1, 1}}, {0, 0, -1}},
      {"infinite point", true, {{0, 0, 0}, {inf, 1, 1}}, {0, 0, -1}},
      {"direction not a number", true, {{0, 0, 0}, {1, 1, 1}}, {nan, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam().ResetDefaults();
    cam().SetProjection(c.parallel);
    Frame();
    const TViewBlock before = cam().GetViewBlock();
    cam().AlignTo(c.points, {c.dir, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(cam().GetViewBlock(), before);
    listener_.points = c.points;
    cam().ZoomExtents();
    if (c.dir == cam().Dir()) {
      EXPECT_EQ(cam().GetViewBlock(), before);
    }
  }
}

// Align view: the camera takes the given basis and fits the points, stepping 1 m back from the
// nearest of them; the depth range stays.
TEST_F(FitTest, AlignToAWall) {
  const TV3f wall[] = {{2, -1, 0}, {2, 1, 0}, {2, 1, 2.5f}, {2, -1, 2.5f}};
  cam().AlignTo(wall, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}});
  EXPECT_EQ(cam().Dir(), (TV3f{1, 0, 0}));
  EXPECT_TRUE(Near3(cam().Up(), {0, 0, 1}, 1e-6));
  EXPECT_TRUE(Near3(cam().Eye(), {1, 0, 1.25f}, 1e-5));
  EXPECT_TRUE(Near3(cam().Centre(), {2, 0, 1.25f}, 1e-5));
  EXPECT_NEAR(cam().Scale(), 0.64, 1e-6);
  EXPECT_EQ(cam().DepthRange(), 30.0f);
  EXPECT_EQ(cam().ChangeKind(), TCameraChange::Changed);
  Frame();
  const ScreenBox box = Project(cam(), TV3fArray(std::begin(wall), std::end(wall)));
  EXPECT_NEAR(box.minY, 0, 1e-2);
  EXPECT_NEAR(box.maxY, 800, 1e-2);
  EXPECT_NEAR(box.minX, 180, 1e-2);  // 2 m of 3.125 m across 1000 pixels, centred
  EXPECT_NEAR(box.maxX, 820, 1e-2);

  const TViewBlock before = cam().GetViewBlock();
  cam().AlignTo(std::span<const TV3f>(wall, 1), {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
  EXPECT_EQ(cam().GetViewBlock(), before);
}

}  // namespace
}  // namespace tessane::testing
