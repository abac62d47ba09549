// Shared set-up of the tracker tests: the default camera (top view from 15 m, parallel, 1000 x 800
// pixels showing 4 m x 3.2 m, so one pixel is 4 mm and the origin sits at pixel (500, 400)), a
// tracker on its own option block, and a stand-in for the current tool that records what the
// tracker tells it and answers its questions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/planes.h"
#include "geometry/tolerance.h"
#include "input/tracker.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "view/camera.h"

namespace tessane::testing {

inline ::testing::AssertionResult Near3(const TV3f& actual, const TV3f& expected,
                                        double tol = 1e-4) {
  if (std::fabs(double(actual.x) - expected.x) <= tol &&
      std::fabs(double(actual.y) - expected.y) <= tol &&
      std::fabs(double(actual.z) - expected.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tol
         << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The same plane, possibly with the opposite orientation.
inline ::testing::AssertionResult SamePlane(const TPlane4f& actual, const TPlane4f& expected,
                                            double tol = 1e-4) {
  for (double s : {1.0, -1.0}) {
    if (std::fabs(actual.a - s * expected.a) <= tol &&
        std::fabs(actual.b - s * expected.b) <= tol &&
        std::fabs(actual.c - s * expected.c) <= tol &&
        std::fabs(actual.d - s * expected.d) <= tol) {
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure()
         << "plane (" << actual.a << ", " << actual.b << ", " << actual.c << ", " << actual.d
         << ") is not (" << expected.a << ", " << expected.b << ", " << expected.c << ", "
         << expected.d << ")";
}

class TrackerTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 800;
  static constexpr double kDpi = 96.0;
  static constexpr float kMetresPerPixel = 0.004f;

  void SetUp() override {
    camera_ = std::make_unique<TCameraGL>();
    camera_->SetViewportWidth(kWidth);
    camera_->SetViewportHeight(kHeight);
    Frame();
    tracer_ = std::make_unique<TBaseTracer>(*camera_, options_);
    tracer_->OnNotify = [this](TTrackerNotify what) { notes_.push_back(what); };
    tracer_->OnRedraw = [this] { ++redraws_; };
    tracer_->OnQuery = [this](TTrackerQuery what, TTrackerAnswer& answer) {
      if (what == TTrackerQuery::LastPoint && lastPoint_) {
        answer = *lastPoint_;
        return true;
      }
      if (what == TTrackerQuery::DirectionPlane && directionPlane_) {
        answer = *directionPlane_;
        return true;
      }
      return false;
    };
  }

  void TearDown() override {
    tracer_.reset();
    PickTolerance = kInitialPickTolerance;
  }

  // A frame is drawn between input events: the projection follows the camera.
  void Frame() { camera_->SetupProjection(kDpi); }

  // The pixel over a world position in the default top view.
  static int Px(float wx) { return static_cast<int>(std::lround(500.0f + wx / kMetresPerPixel)); }
  static int Py(float wy) { return static_cast<int>(std::lround(400.0f - wy / kMetresPerPixel)); }

  // The pointer moves over (wx, wy) of the top view, with or without a snapped point.
  void MoveTo(float wx, float wy, const TSnapResult* snap = nullptr) {
    tracer_->ApplySnap(snap, Px(wx), Py(wy));
  }
  // The pointer rests on a snapped node.
  void MoveOntoNode(const TV3f& p) {
    const TSnapResult node{TSnapResult::kNode, p, {}};
    tracer_->ApplySnap(&node, Px(p.x), Py(p.y));
  }
  // A base point as the tools set it.
  void PlaceBase(const TV3f& b) {
    tracer_->SetHasBase(true);
    tracer_->SetBase(b);
  }
  TManualTimer& DwellTimer() { return static_cast<TManualTimer&>(tracer_->DwellTimer()); }
  int CountNotes(TTrackerNotify what) const {
    int n = 0;
    for (TTrackerNotify w : notes_) n += w == what;
    return n;
  }

  TAppOptions options_;
  std::unique_ptr<TCameraGL> camera_;
  std::unique_ptr<TBaseTracer> tracer_;
  std::vector<TTrackerNotify> notes_;
  int redraws_ = 0;
  std::optional<TV3f> lastPoint_;
  std::optional<TPlane4f> directionPlane_;

 private:
};

}  // namespace tessane::testing
