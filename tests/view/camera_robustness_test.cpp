// Long mixed sequences of view operations, with wild pointer positions and depths, must leave the
// camera usable: finite, orthonormal axes, a line of sight, a positive scale and a finite
// projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "camera_fixture.h"

namespace tessane::testing {
namespace {

using RobustnessTest = CameraTest;

double MaxAbs(const TV3f& v) {
  return std::max({std::fabs(double(v.x)), std::fabs(double(v.y)), std::fabs(double(v.z))});
}

::testing::AssertionResult Usable(TCameraGL& camera) {
  // Far from the origin the float eye and centre carry the line of sight only to their own
  // precision.
  const double sight = Length(ToDouble(camera.Centre()) - ToDouble(camera.Eye()));
  const double rounding = 4 * 6e-8 * (MaxAbs(camera.Eye()) + MaxAbs(camera.Centre())) / sight;
  ::testing::AssertionResult axes = AxesOrthonormal(camera, 1e-4 + rounding);
  if (!axes) return axes;
  if (!(camera.Scale() > 0.0f) || !std::isfinite(camera.Scale())) {
    return ::testing::AssertionFailure() << "scale " << camera.Scale();
  }
  if (!(camera.DepthRange() > 0.0f) || !std::isfinite(camera.DepthRange())) {
    return ::testing::AssertionFailure() << "depth range " << camera.DepthRange();
  }
  if (camera.SetupProjection(96.0)) {
    if (!std::isfinite(PickTolerance) || !(PickTolerance > 0.0f)) {
      return ::testing::AssertionFailure() << "pick tolerance " << PickTolerance;
    }
    if (!std::isfinite(camera.ViewWidth()) || !std::isfinite(camera.NearDist())) {
      return ::testing::AssertionFailure() << "view extents not finite";
    }
    // The conversions work: the pick ray of a corner, and the centre back onto the screen.
    const TRay ray = camera.PickRay(0, 0);
    if (!Finite3(ray.Origin) || !Finite3(ray.Direction)) {
      return ::testing::AssertionFailure() << "pick ray not finite";
    }
    float sx = 0, sy = 0;
    if (!camera.WorldToScreen(camera.Centre(), sx, sy) || !std::isfinite(sx) ||
        !std::isfinite(sy)) {
      return ::testing::AssertionFailure() << "centre not on the screen";
    }
  }
  return ::testing::AssertionSuccess();
}

// The random inputs of one step.
struct StepInput {
  std::mt19937& rng;
  int x, y, step;
  TV3fArray& points;

  int Pixel() { return std::uniform_int_distribution<int>(-200, 1200)(rng); }
  float Coord() { return std::uniform_real_distribution<float>(-50.0f, 50.0f)(rng); }
  TV3f Point() { return {Coord(), Coord(), Coord()}; }
  bool Shift() const { return step % 3 == 0; }
};

struct Operation {
  const char* name;
  void (*apply)(TCameraGL&, StepInput&);
};

const Operation kOperations[] = {
    {"orbit start", [](TCameraGL& c, StepInput& in) { c.OrbitStart(in.x, in.y); }},
    {"orbit drag", [](TCameraGL& c, StepInput& in) { c.OrbitDrag(in.x, in.y); }},
    {"look start", [](TCameraGL& c, StepInput& in) { c.LookStart(in.x, in.y); }},
    {"look drag", [](TCameraGL& c, StepInput& in) { c.LookDrag(in.x, in.y); }},
    {"dolly", [](TCameraGL& c, StepInput& in) { c.DollyDrag(in.x, in.y, in.Shift()); }},
    {"drag zoom", [](TCameraGL& c, StepInput& in) { c.ZoomDrag(in.y, in.Shift()); }},
    {"pan start", [](TCameraGL& c, StepInput& in) { c.PanStart(in.x, in.y); }},
    {"pan drag", [](TCameraGL& c, StepInput& in) { c.PanDrag(in.x, in.y); }},
    {"wheel",
     [](TCameraGL& c, StepInput& in) {
       c.WheelZoom(in.x, in.y, std::uniform_int_distribution<int>(-1500, 1500)(in.rng));
     }},
    {"area zoom",
     [](TCameraGL& c, StepInput& in) { c.AreaZoom(in.x, in.y, in.Pixel(), in.Pixel()); }},
    {"zoom extents", [](TCameraGL& c, StepInput&) { c.ZoomExtents(); }},
    {"align",
     [](TCameraGL& c, StepInput& in) {
       c.AlignTo(in.points, {c.Dir(), c.Right(), c.Up()});
     }},
    {"projection switch", [](TCameraGL& c, StepInput&) { c.SetProjection(!c.Parallel()); }},
    {"set eye", [](TCameraGL& c, StepInput& in) { c.SetEye(in.Point()); }},
    {"set centre", [](TCameraGL& c, StepInput& in) { c.SetCentre(in.Point()); }},
    {"set up", [](TCameraGL& c, StepInput& in) { c.SetUp(in.Point()); }},
    {"top", [](TCameraGL& c, StepInput&) { c.ViewTop(); }},
    {"bottom", [](TCameraGL& c, StepInput&) { c.ViewBottom(); }},
    {"front", [](TCameraGL& c, StepInput&) { c.ViewFront(); }},
    {"right", [](TCameraGL& c, StepInput&) { c.ViewRight(); }},
    {"store mouse", [](TCameraGL& c, StepInput& in) { c.StoreMouse(in.x, in.y); }},
    {"reset view", [](TCameraGL& c, StepInput&) { c.ResetView(); }},
    {"set scale", [](TCameraGL& c, StepInput& in) { c.SetScale(in.Coord() * 2.0f); }},
    // A view record from a damaged file: random bytes, the scale's top byte sometimes fixed so
    // that it is near the float maximum or tiny.
    {"damaged view record",
     [](TCameraGL& c, StepInput& in) {
       TViewBlock block;
       for (std::uint8_t& b : block) b = static_cast<std::uint8_t>(in.rng());
       if (in.step % 3 == 0) block[79] = 0x7F;
       if (in.step % 3 == 1) block[79] = 0x00;
       c.SetViewBlock(block);
     }},
};

TEST_F(RobustnessTest, RandomOperationSequencesKeepTheCameraUsable) {
  std::mt19937 rng(20261212);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kOperations) - 1);
  std::uniform_real_distribution<float> depth(0.0f, 1.0f);
  const float depths[] = {0.0f, 1.0f, 0.5f, 0.999999f};
  for (int run = 0; run < 100; ++run) {
    cam().ResetDefaults();
    cam().SetProjection(run % 2 == 0);
    listener_.points.clear();
    StepInput in{rng, 0, 0, 0, listener_.points};
    for (int i = 0; i < 6; ++i) listener_.points.push_back(in.Point());
    for (int step = 0; step < 200; ++step) {
      in.x = in.Pixel();
      in.y = in.Pixel();
      in.step = step;
      // The depth under the pointer: now and then the near plane, the background, or just short
      // of the background.
      gFakeDepth = (step % 5 == 0) ? depths[step / 5 % 4] : depth(rng);
      const Operation& op = kOperations[pick(rng)];
      SCOPED_TRACE(::testing::Message() << "run " << run << " step " << step << ": " << op.name);
      op.apply(cam(), in);
      ASSERT_TRUE(Usable(cam()));
      if (step % 7 == 0) Frame();
    }
  }
}

}  // namespace
}  // namespace tessane::testing
