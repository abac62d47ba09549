// How the pointer becomes the current point: the drawing plane without a base point, a locked
// direction with the distance free or locked, orthogonal tracking, snapped points on a locked plane
// or along a locked direction, alignment points, and a plane the mouse ray misses.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/planes.h"
#include "tracker_fixture.h"

namespace tessane::testing {
namespace {

TEST_F(TrackerTest, WithoutBaseThePointIsWhereTheRayMeetsTheGroundAndNothingIsMeasured) {
  // Values left over from earlier tracking must not survive a move without a base point.
  tracer_->SetDirection({0.0f, 1.0f, 0.0f});
  tracer_->SetDistance(2.0f);
  MoveTo(0.4f, -0.2f);
  EXPECT_TRUE(tracer_->Valid());
  EXPECT_TRUE(Near3(tracer_->Current(), {0.4f, -0.2f, 0.0f}));
  EXPECT_EQ(tracer_->Direction(), (TV3f{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(tracer_->Angle(), 0);
  EXPECT_EQ(tracer_->Distance(), 0.0f);
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::Free);
  EXPECT_GT(CountNotes(TTrackerNotify::CurrentChanged), 0);

  // Locked values are kept.
  tracer_->SetDistLock(true);
  tracer_->SetDistance(0.75f);
  tracer_->SetDirLock(true);
  tracer_->SetDirection({0.0f, 1.0f, 0.0f});
  MoveTo(-0.3f, 0.1f);
  EXPECT_TRUE(Near3(tracer_->Current(), {-0.3f, 0.1f, 0.0f}));
  EXPECT_EQ(tracer_->Distance(), 0.75f);
  EXPECT_EQ(tracer_->Direction(), (TV3f{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(tracer_->Angle(), 90);
}

TEST_F(TrackerTest, ALockedPlaneTakesThePointAtItsHeight) {
  tracer_->SetPlane({0.0f, 0.0f, 1.0f, -1.2f});
  tracer_->SetPlaneLock(true);
  MoveTo(0.5f, 0.5f);
  EXPECT_TRUE(Near3(tracer_->Current(), {0.5f, 0.5f, 1.2f}));
}

struct DirectionCase {
  const char* name;
  TV3f base;
  TV3f direction;
  bool distLock;
  float distance;  // locked distance
  float mouseX, mouseY;
  TV3f expected;
  friend void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }
};

class DirectionLockTest : public TrackerTest,
                          public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionLockTest, ThePointRunsAlongTheDirectionThroughTheBase) {
  const DirectionCase& c = GetParam();
  PlaceBase(c.base);
  tracer_->SetDirLock(true);
  tracer_->SetDirection(c.direction);
  if (c.distLock) {
    tracer_->SetDistLock(true);
    tracer_->SetDistance(c.distance);
  }
  MoveTo(c.mouseX, c.mouseY);
  EXPECT_TRUE(tracer_->Valid());
  EXPECT_TRUE(Near3(tracer_->Current(), c.expected, 0.005)) << c.name;
  if (c.distLock) {
    EXPECT_EQ(tracer_->Distance(), c.distance);
  } else {
    EXPECT_NEAR(tracer_->Distance(), Length(c.expected - c.base), 0.005);
  }
  EXPECT_EQ(tracer_->Direction(), c.direction) << "a locked direction is not rewritten";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionLockTest,
    ::testing::Values(
        DirectionCase{"free distance follows the mouse",
                      {0, 0, 0},
                      {1, 0, 0},
                      false,
                      0,
                      0.7f,
                      0.3f,
                      {0.7f, 0, 0}},
        DirectionCase{"free distance behind the base",
                      {0, 0, 0},
                      {1, 0, 0},
                      false,
                      0,
                      -0.5f,
                      -0.4f,
                      {-0.5f, 0, 0}},
        DirectionCase{"locked distance, mouse on the + side",
                      {0, 0, 0},
                      {1, 0, 0},
                      true,
                      1.0f,
                      0.3f,
                      0.5f,
                      {1, 0, 0}},
        DirectionCase{"locked distance, mouse on the - side",
                      {0, 0, 0},
                      {1, 0, 0},
                      true,
                      1.0f,
                      -0.3f,
                      0.5f,
                      {-1, 0, 0}},
        DirectionCase{"locked distance along a diagonal, - side",
                      {0.2f, 0.2f, 0},
                      {0.6f, -0.8f, 0},
                      true,
                      0.5f,
                      -0.4f,
                      1.0f,
                      {-0.1f, 0.6f, 0}},
        // The tiny y component of the direction vanishes in C - B at this height, where a
        // comparison of signs axis by axis would put the point behind the base.
        DirectionCase{"locked distance, direction with a vanishing component",
                      {0, 1.5f, 0},
                      {1.0f, 2e-8f, 0},
                      true,
                      1.0f,
                      0.7f,
                      1.5f,
                      {1.0f, 1.5f, 0}}),
    [](const ::testing::TestParamInfo<DirectionCase>& p) {
      return "Case" + std::to_string(p.index);
    });

TEST_F(TrackerTest, ARayAlongTheLockedDirectionLeavesNoPointUnlessTheDistanceIsLocked) {
  // Looking straight down the Z axis, a locked direction (0, 0, 1) is parallel to every ray.
  PlaceBase({0.1f, 0.1f, 0.0f});
  tracer_->SetDirLock(true);
  tracer_->SetDirection({0.0f, 0.0f, 1.0f});
  MoveTo(0.3f, 0.3f);
  EXPECT_FALSE(tracer_->Valid());

  tracer_->SetDistLock(true);
  tracer_->SetDistance(0.4f);
  MoveTo(0.3f, 0.3f);
  EXPECT_TRUE(tracer_->Valid());
  EXPECT_TRUE(Near3(tracer_->Current(), {0.1f, 0.1f, 0.4f}));
}

TEST_F(TrackerTest, FreeTrackingMeasuresOrKeepsTheDistanceFromTheBase) {
  PlaceBase({0.0f, 0.0f, 0.0f});
  MoveTo(0.0f, 0.6f);
  EXPECT_TRUE(Near3(tracer_->Current(), {0.0f, 0.6f, 0.0f}));
  EXPECT_NEAR(tracer_->Distance(), 0.6f, 1e-4);
  EXPECT_TRUE(Near3(tracer_->Direction(), {0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(tracer_->Angle(), 90);

  tracer_->SetDistLock(true);
  tracer_->SetDistance(0.25f);
  MoveTo(-0.8f, 0.0f);
  EXPECT_TRUE(Near3(tracer_->Current(), {-0.25f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near3(tracer_->Direction(), {-1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(tracer_->Angle(), 180);
}

TEST_F(TrackerTest, OrthoInTheTopViewFollowsTheNearerScreenAxis) {
  // Orthogonal tracking switched on first; the base appears at the origin, where the stored base
  // position already was.
  tracer_->SetOrtho(true);
  EXPECT_EQ(CountNotes(TTrackerNotify::OrthoSwitched), 1);
  PlaceBase({0.0f, 0.0f, 0.0f});
  // The guides are the screen lines through the base pixel (500, 400).
  EXPECT_NEAR(tracer_->GuideX()[0].y, 400.0f, 0.01f);
  EXPECT_NEAR(tracer_->GuideX()[1].y, 400.0f, 0.01f);
  EXPECT_NEAR(tracer_->GuideY()[0].x, 500.0f, 0.01f);

  MoveTo(0.6f, 0.05f);
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::Horizontal);
  EXPECT_TRUE(Near3(tracer_->Current(), {0.6f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near3(tracer_->Direction(), {1.0f, 0.0f, 0.0f}));
  EXPECT_NEAR(tracer_->Distance(), 0.6f, 1e-4);

  MoveTo(0.05f, -0.5f);
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::Vertical);
  EXPECT_TRUE(Near3(tracer_->Current(), {0.0f, -0.5f, 0.0f}));
  EXPECT_TRUE(Near3(tracer_->Direction(), {0.0f, -1.0f, 0.0f}));
  EXPECT_EQ(tracer_->Angle(), 270);

  tracer_->SetDistLock(true);
  tracer_->SetDistance(0.2f);
  MoveTo(-0.9f, 0.1f);
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::Horizontal);
  EXPECT_TRUE(Near3(tracer_->Current(), {-0.2f, 0.0f, 0.0f}));

  // The view pans 0.4 m up: the guides follow once the screen is refreshed.
  camera_->Translate(0.4, 0.0, 0.0);
  Frame();
  tracer_->RefreshScreen();
  EXPECT_NEAR(tracer_->GuideX()[0].y, 500.0f, 0.01f);
  MoveTo(-0.7f, -0.35f);
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::Horizontal);
  EXPECT_TRUE(Near3(tracer_->Current(), {-0.2f, 0.0f, 0.0f}));

  tracer_->SetOrtho(false);
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::Free);
}

TEST_F(TrackerTest, OrthoInAnObliqueViewPicksEachOfTheThreeAxes) {
  camera_->SetEye({3.0f, -4.0f, 5.0f});
  camera_->SetUp({0.0f, 0.0f, 1.0f});
  Frame();
  const TV3f base{0.2f, 0.1f, 0.0f};
  PlaceBase(base);
  tracer_->SetOrtho(true);
  struct AxisCase {
    TV3f axis;
    TAxisKind kind;
  };
  for (const AxisCase& c :
       {AxisCase{{1, 0, 0}, TAxisKind::Horizontal}, AxisCase{{0, 1, 0}, TAxisKind::Vertical},
        AxisCase{{0, 0, 1}, TAxisKind::Normal}}) {
    const TV3f target = base + c.axis * 0.8f;
    float sx = 0, sy = 0;
    ASSERT_TRUE(camera_->WorldToScreen(target, sx, sy));
    tracer_->ApplySnap(nullptr, static_cast<int>(std::lround(sx)),
                       static_cast<int>(std::lround(sy)));
    EXPECT_EQ(tracer_->AxisKind(), c.kind);
    EXPECT_TRUE(Near3(tracer_->Current(), target, 0.01));
    EXPECT_TRUE(Near3(tracer_->Direction(), c.axis, 1e-5));
  }
}

TEST_F(TrackerTest, ASnappedPointStaysOrMovesOntoALockedPlaneAndSetsDirectionAndDistance) {
  PlaceBase({0.0f, 0.0f, 0.0f});
  const TSnapResult node{TSnapResult::kNode, {0.3f, 0.4f, 0.5f}, {}};
  MoveTo(0.3f, 0.4f, &node);
  EXPECT_TRUE(tracer_->Snapped());
  EXPECT_EQ(tracer_->Current(), node.Point);
  EXPECT_NEAR(tracer_->Distance(), std::sqrt(0.5), 1e-5);
  EXPECT_TRUE(Near3(tracer_->Direction(), Normalize(node.Point)));

  // Locked plane z = 1: the snapped point seen straight down lands on it.
  tracer_->SetPlane({0.0f, 0.0f, 1.0f, -1.0f});
  tracer_->SetPlaneLock(true);
  MoveTo(0.3f, 0.4f, &node);
  EXPECT_TRUE(Near3(tracer_->Current(), {0.3f, 0.4f, 1.0f}));
}

TEST_F(TrackerTest, ASnapWithALockedDirectionRunsIntoThePlaneTheToolOffers) {
  PlaceBase({0.0f, 0.0f, 0.0f});
  tracer_->SetDirLock(true);
  tracer_->SetDirection({0.0f, 0.0f, 1.0f});
  directionPlane_ = TPlane4f{0.0f, 0.0f, 1.0f, -2.5f};
  const TSnapResult face{TSnapResult::kOnFace, {0.3f, 0.3f, 2.5f}, {0.0f, 0.0f, 1.0f}};
  tracer_->SetPlaneLock(true);  // keep the face from replacing the plane
  MoveTo(0.3f, 0.3f, &face);
  EXPECT_TRUE(tracer_->Valid());
  EXPECT_TRUE(Near3(tracer_->Current(), {0.0f, 0.0f, 2.5f}));
  EXPECT_NEAR(tracer_->Distance(), 2.5f, 1e-5);
}

TEST_F(TrackerTest, SnappingOnAFaceGivesAFreePlaneTheFaceAndStartsNoDwell) {
  const TSnapResult face{TSnapResult::kOnFace, {0.2f, 0.0f, 0.7f}, {0.0f, -2.0f, 0.0f}};
  MoveTo(0.2f, 0.0f, &face);
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {0.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(tracer_->Current(), face.Point);
  EXPECT_FALSE(tracer_->CandidatePending());
  EXPECT_FALSE(DwellTimer().IsActive());
}

TEST_F(TrackerTest, FaceOnlySnappingTakesTheFaceOrProjectsOntoTheLockedPlane) {
  const TSnapResult face{TSnapResult::kOnFace, {0.2f, 0.3f, 0.4f}, {1.0f, 0.0f, 0.0f}};
  tracer_->ApplyFaceSnap(&face, Px(0.2f), Py(0.3f));
  EXPECT_TRUE(tracer_->Snapped());
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {1.0f, 0.0f, 0.0f, -0.2f}));
  EXPECT_EQ(tracer_->Current(), face.Point);

  tracer_->SetPlane({0.0f, 0.0f, 1.0f, 0.0f});
  tracer_->SetPlaneLock(true);
  tracer_->ApplyFaceSnap(&face, Px(0.2f), Py(0.3f));
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(Near3(tracer_->Current(), {0.2f, 0.3f, 0.0f}));

  // Nothing on a face: the point comes from the plane under the mouse.
  tracer_->ApplyFaceSnap(nullptr, Px(-0.5f), Py(0.1f));
  EXPECT_FALSE(tracer_->Snapped());
  EXPECT_TRUE(tracer_->Valid());
  EXPECT_TRUE(Near3(tracer_->Current(), {-0.5f, 0.1f, 0.0f}));
}

TEST_F(TrackerTest, AMissedFreePlaneTurnsToFaceTheCameraAndALockedOneKeepsThePoint) {
  camera_->ViewFront();  // looking along +Y: the ground plane is seen edge-on
  Frame();
  tracer_->SetPlaneLock(true);
  MoveTo(0.4f, 0.2f);
  EXPECT_FALSE(tracer_->Valid());
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));

  tracer_->SetPlaneLock(false);
  notes_.clear();
  MoveTo(0.4f, 0.2f);
  EXPECT_TRUE(tracer_->Valid());
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {0.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near3(tracer_->PlaneX(), {1.0f, 0.0f, 0.0f}) ||
              Near3(tracer_->PlaneX(), {-1.0f, 0.0f, 0.0f}));
  // Screen right is +X and screen up is +Z in the front view.
  EXPECT_TRUE(Near3(tracer_->Current(), {0.4f, 0.0f, 0.2f}));
  EXPECT_EQ(CountNotes(TTrackerNotify::PlaneChanged), 1);
}

TEST_F(TrackerTest, StandardViewsTurnOnlyAFreePlane) {
  camera_->ViewFront();
  tracer_->FacePlane();
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, -1.0f, 0.0f, 0.0f}));
  camera_->ViewTop();
  tracer_->FacePlane();
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));

  tracer_->SetPlaneLock(true);
  camera_->ViewLeft();
  tracer_->FacePlane();
  EXPECT_EQ(tracer_->Plane(), (TPlane4f{0.0f, 0.0f, 1.0f, 0.0f}));
}

TEST_F(TrackerTest, RestingNearAnAlignmentPointTakesItWhileTheBaseCameFromADwell) {
  options_.Snap[7] = 1;
  lastPoint_ = TV3f{0.8f, 0.6f, 0.0f};
  MoveOntoNode({0.2f, 0.1f, 0.0f});
  DwellTimer().Advance(TBaseTracer::kDwellMs);
  ASSERT_TRUE(tracer_->DwellBase());
  // Alignment point 0 is (B.x, L.y, L.z): above the base, level with the last point.
  MoveTo(0.2f + 0.012f, 0.6f - 0.008f);
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::AlignPoint);
  EXPECT_EQ(tracer_->Current(), (TV3f{0.2f, 0.6f, 0.0f}));
  EXPECT_TRUE(tracer_->Valid());

  MoveTo(-0.5f, -0.5f);
  EXPECT_EQ(tracer_->AxisKind(), TAxisKind::Free);
  EXPECT_TRUE(Near3(tracer_->Current(), {-0.5f, -0.5f, 0.0f}));

  EXPECT_EQ(TBaseTracer::AlignPoint({1, 2, 3}, {4, 5, 6}, 1), (TV3f{1, 2, 6}));
  EXPECT_EQ(TBaseTracer::AlignPoint({1, 2, 3}, {4, 5, 6}, 4), (TV3f{4, 2, 3}));
  EXPECT_EQ(TBaseTracer::AlignPoint({1, 2, 3}, {4, 5, 6}, 5), (TV3f{4, 5, 3}));
}

TEST_F(TrackerTest, StepBackReturnsTheBaseToTheToolsLastPointOnce) {
  EXPECT_FALSE(tracer_->StepBack());
  PlaceBase({1.0f, 0.0f, 0.0f});
  lastPoint_ = TV3f{0.0f, 0.5f, 0.0f};
  EXPECT_TRUE(tracer_->StepBack());
  EXPECT_EQ(tracer_->Base(), *lastPoint_);
  EXPECT_FALSE(tracer_->StepBack()) << "the base already is the last point";
  lastPoint_.reset();
  EXPECT_TRUE(tracer_->StepBack()) << "a tool without a last point keeps its base";
}

}  // namespace
}  // namespace tessane::testing
