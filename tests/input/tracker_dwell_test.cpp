// Resting the pointer on snapped points: the 300 ms dwell that makes a base point with tracking
// on, the dwell on the base that returns it to the tool's last point, and the drawing plane that
// follows dwelt points (through one point, or with Ctrl through the last three).
#include <gtest/gtest.h>

#include "geometry/planes.h"
#include "platform/key_state.h"
#include "tracker_fixture.h"

namespace tessane::testing {
namespace {

TEST_F(TrackerTest, Resting300MsOnANodeWithTrackingOnMakesItTheBase) {
  options_.Snap[7] = 1;
  const TV3f node{0.4f, 0.4f, 0.5f};
  MoveOntoNode(node);
  EXPECT_TRUE(tracer_->CandidatePending());
  EXPECT_TRUE(DwellTimer().IsActive());
  EXPECT_EQ(DwellTimer().Interval(), TBaseTracer::kDwellMs);

  DwellTimer().Advance(TBaseTracer::kDwellMs - 1);
  EXPECT_FALSE(tracer_->HasBase());
  DwellTimer().Advance(1);
  EXPECT_TRUE(tracer_->HasBase());
  EXPECT_EQ(tracer_->Base(), node);
  EXPECT_TRUE(tracer_->DwellBase());
  EXPECT_FALSE(DwellTimer().IsActive());
  // The free plane moved through the node, keeping its normal.
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {0.0f, 0.0f, 1.0f, -0.5f}));
  EXPECT_EQ(CountNotes(TTrackerNotify::BaseShown), 1);
  EXPECT_GT(redraws_, 0);
}

TEST_F(TrackerTest, WithTrackingOffADwellOnlyMovesTheFreePlane) {
  options_.Snap[7] = 0;
  MoveOntoNode({0.1f, 0.2f, 0.3f});
  DwellTimer().Advance(TBaseTracer::kDwellMs);
  EXPECT_FALSE(tracer_->HasBase());
  EXPECT_FALSE(tracer_->DwellBase());
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {0.0f, 0.0f, 1.0f, -0.3f}));

  // A locked plane stays.
  tracer_->SetPlaneLock(true);
  MoveTo(0.6f, 0.6f);
  MoveOntoNode({0.1f, 0.2f, 0.9f});
  DwellTimer().Advance(TBaseTracer::kDwellMs);
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {0.0f, 0.0f, 1.0f, -0.3f}));
}

TEST_F(TrackerTest, ANewSnappedPointWhileOneIsPendingDoesNotRestartTheWait) {
  options_.Snap[7] = 1;
  const TV3f first{0.1f, 0.1f, 0.0f};
  MoveOntoNode(first);
  DwellTimer().Advance(200);
  MoveOntoNode({0.15f, 0.1f, 0.0f});
  DwellTimer().Advance(100);
  EXPECT_EQ(tracer_->Base(), first);

  // Leaving the snapped points cancels a pending dwell.
  MoveOntoNode({0.5f, 0.5f, 0.0f});  // still pending from the first: nothing starts
  MoveTo(-0.5f, -0.5f);
  EXPECT_FALSE(tracer_->CandidatePending());
  MoveOntoNode({0.5f, 0.5f, 0.0f});
  DwellTimer().Advance(100);
  MoveTo(-0.5f, -0.5f);
  EXPECT_FALSE(DwellTimer().IsActive());
  DwellTimer().Advance(300);
  EXPECT_EQ(tracer_->Base(), first);
}

TEST_F(TrackerTest, RestingOnTheBaseReturnsItToTheToolsLastPointOrDropsIt) {
  options_.Snap[7] = 1;
  const TV3f node{0.4f, 0.4f, 0.0f};
  MoveOntoNode(node);
  DwellTimer().Advance(TBaseTracer::kDwellMs);
  ASSERT_EQ(tracer_->Base(), node);
  MoveTo(-0.5f, 0.0f);

  lastPoint_ = TV3f{-0.2f, 0.3f, 0.0f};
  MoveOntoNode(node);
  EXPECT_TRUE(tracer_->HasBase());
  EXPECT_EQ(tracer_->Base(), *lastPoint_);
  EXPECT_FALSE(tracer_->DwellBase());
  EXPECT_FALSE(DwellTimer().IsActive());

  // A tool without a last point loses the base.
  MoveTo(-0.5f, 0.0f);
  lastPoint_.reset();
  MoveOntoNode(tracer_->Base());
  EXPECT_FALSE(tracer_->HasBase());
}

TEST_F(TrackerTest, DwellingWithCtrlLaysThePlaneThroughTheLastThreePoints) {
  TScopedKeyState ctrl({.Ctrl = true});
  const TV3f p1{1.0f, 0.0f, 0.0f}, p2{0.0f, 1.0f, 0.0f}, p3{0.0f, 0.0f, 1.0f};
  for (const TV3f& p : {p1, p2, p3}) {
    MoveOntoNode(p);
    DwellTimer().Advance(TBaseTracer::kDwellMs);
    MoveTo(-1.0f, -1.0f);
  }
  const float s = 1.0f / std::sqrt(3.0f);
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {s, s, s, -s}));
  EXPECT_EQ(tracer_->Dwelt1(), p2);
  EXPECT_EQ(tracer_->Dwelt2(), p3);
  EXPECT_FALSE(tracer_->HasBase()) << "tracking is off";
}

TEST_F(TrackerTest, DwellingWithCtrlOnCollinearPointsKeepsTheNormal) {
  TScopedKeyState ctrl({.Ctrl = true});
  const TV3f p1{0.0f, 0.0f, 0.3f}, p2{0.5f, 0.0f, 0.3f}, p3{1.0f, 0.0f, 0.3f};
  MoveOntoNode(p1);
  DwellTimer().Advance(TBaseTracer::kDwellMs);
  MoveTo(-1.0f, -1.0f);
  MoveOntoNode(p2);
  DwellTimer().Advance(TBaseTracer::kDwellMs);
  MoveTo(-1.0f, -1.0f);
  const TV3f normal = tracer_->Plane().Normal();
  MoveOntoNode(p3);
  DwellTimer().Advance(TBaseTracer::kDwellMs);
  EXPECT_TRUE(Near3(tracer_->Plane().Normal(), normal, 1e-6));
  EXPECT_NEAR(PlaneEval(tracer_->Plane(), p3), 0.0f, 1e-6);
}

TEST_F(TrackerTest, CtrlCountsAsHeldWhenTheTimerFires) {
  // Without Ctrl each dwelt point takes the plane with its old normal.
  const TV3f points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const TV3f& p : points) {
    MoveOntoNode(p);
    DwellTimer().Advance(TBaseTracer::kDwellMs);
    MoveTo(-1.0f, -1.0f);
  }
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {0.0f, 0.0f, 1.0f, -1.0f}));

  // Ctrl pressed only while the wait runs out still counts.
  for (const TV3f& p : points) {
    MoveOntoNode(p);
    {
      TScopedKeyState ctrl({.Ctrl = true});
      DwellTimer().Advance(TBaseTracer::kDwellMs);
    }
    MoveTo(-1.0f, -1.0f);
  }
  const float s = 1.0f / std::sqrt(3.0f);
  EXPECT_TRUE(SamePlane(tracer_->Plane(), {s, s, s, -s}));
}

TEST_F(TrackerTest, ClearingTheBaseSilentlyWaitsForThePointerToLeaveTheSnappedPoint) {
  options_.Snap[7] = 1;
  PlaceBase({0.3f, 0.3f, 0.0f});
  MoveOntoNode({0.1f, 0.1f, 0.0f});
  notes_.clear();
  tracer_->ClearBase();
  EXPECT_FALSE(tracer_->HasBase());
  EXPECT_TRUE(notes_.empty()) << "the tool is not told";
  EXPECT_FALSE(DwellTimer().IsActive());
  // The pointer still rests where the line ended: no dwell starts there.
  MoveOntoNode({0.1f, 0.1f, 0.0f});
  EXPECT_FALSE(DwellTimer().IsActive());
  MoveTo(0.5f, 0.5f);
  MoveOntoNode({0.1f, 0.1f, 0.0f});
  EXPECT_TRUE(DwellTimer().IsActive());
}

}  // namespace
}  // namespace tessane::testing
