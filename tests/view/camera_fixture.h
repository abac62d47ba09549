// Shared set-up of the camera tests: a camera on a manual name timer, a listener that records what
// the camera reports, a replaceable depth read-back, and vector checks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/tolerance.h"
#include "platform/timer.h"
#include "view/camera.h"

namespace tessane::testing {

// Records every report of the camera; answers the visible-points request with `points` when
// `answerPoints` is set.
struct RecordingListener : TCameraListener {
  int redraws = 0;
  int optionChanges = 0;
  std::vector<TViewName> names;
  std::vector<bool> projections;
  bool answerPoints = true;
  TV3fArray points;

  void CameraRedrawRequested() override { ++redraws; }
  void CameraOptionsChanged() override { ++optionChanges; }
  void CameraViewNameReported(TViewName name) override { names.push_back(name); }
  void CameraProjectionReported(bool parallel) override { projections.push_back(parallel); }
  bool CameraVisiblePoints(TV3fArray& out) override {
    if (!answerPoints) return false;
    out = points;
    return true;
  }
};

// What the fake depth buffer holds: one value everywhere.
inline float gFakeDepth = 1.0f;
inline float FakeDepth(int /*x*/, int /*row*/) { return gFakeDepth; }

// The depth value that puts what is drawn at `distance` from the eye of `camera`.
inline float DepthForDistance(const TCameraGL& camera, double distance) {
  const double n = camera.NearDist(), range = camera.DepthRange(), f = n + range;
  const double z = camera.Parallel() ? (distance - n) / range : f * (1.0 - n / distance) / range;
  return static_cast<float>(z);
}

class CameraTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 800;
  static constexpr double kDpi = 96.0;

  CameraTest() {
    auto timer = std::make_unique<TManualTimer>();
    timer_ = timer.get();
    camera_ = std::make_unique<TCameraGL>(std::move(timer), &listener_);
  }

  void SetUp() override {
    camera_->SetViewportWidth(kWidth);
    camera_->SetViewportHeight(kHeight);
    gFakeDepth = 1.0f;
    camera_->SetDepthReader(&FakeDepth);
    camera_->SetupProjection(kDpi);
    // Sizing the view is set-up, not a change the tests look at.
    camera_->ClearChangeKind();
    listener_ = RecordingListener{};
    timer_->Stop();
  }

  void TearDown() override { PickTolerance = kInitialPickTolerance; }

  TCameraGL& cam() { return *camera_; }
  // A frame is drawn between input events: the projection follows the camera.
  void Frame() { camera_->SetupProjection(kDpi); }

  RecordingListener listener_;
  TManualTimer* timer_ = nullptr;
  std::unique_ptr<TCameraGL> camera_;
};

inline ::testing::AssertionResult Near3(const TV3f& actual, const TV3f& expected, double tol) {
  if (std::fabs(double(actual.x) - expected.x) <= tol &&
      std::fabs(double(actual.y) - expected.y) <= tol &&
      std::fabs(double(actual.z) - expected.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tol
         << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline bool Finite3(const TV3f& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Dir, Up and Right are unit vectors, mutually perpendicular, Right = Dir x Up, and Dir points
// from the eye to the centre.
inline ::testing::AssertionResult AxesOrthonormal(const TCameraGL& c, double tol = 1e-5) {
  const TV3f& d = c.Dir();
  const TV3f& u = c.Up();
  const TV3f& r = c.Right();
  if (!Finite3(d) || !Finite3(u) || !Finite3(r) || !Finite3(c.Eye()) || !Finite3(c.Centre())) {
    return ::testing::AssertionFailure() << "an axis or end of the line of sight is not finite";
  }
  const double checks[] = {Length(d) - 1, Length(u) - 1, Length(r) - 1,
                           Dot(d, u),     Dot(d, r),     Dot(u, r)};
  for (double v : checks) {
    if (std::fabs(v) > tol) return ::testing::AssertionFailure() << "axes not orthonormal: " << v;
  }
  if (!Near3(r, Cross(d, u), tol)) return ::testing::AssertionFailure() << "Right != Dir x Up";
  const TV3f sight = Normalize(c.Centre() - c.Eye());
  if (!Near3(d, sight, tol)) return ::testing::AssertionFailure() << "Dir does not point at Centre";
  return ::testing::AssertionSuccess();
}

}  // namespace tessane::testing
