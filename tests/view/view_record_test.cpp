// The 81-byte view record: exact bytes, reading back, and the repair of records that hold no
// usable view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "camera_fixture.h"

namespace tessane::testing {
namespace {

// Eye (1.5, -2, 15), centre (1.5, -2, 0), top view axes, lens 50, depth range 30, near 0.5,
// factor 1, scale 0.1, perspective; written out by hand from the record layout.
const TViewBlock kRecordBytes = {
    0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x70, 0x41,  // Eye       @0
    0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00,  // Centre    @12
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00,  // Up        @24
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // Right     @36
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF,  // Dir       @48
    0x00, 0x00, 0x48, 0x42,                                                  // Lens      @60
    0x00, 0x00, 0xF0, 0x41,                                                  // Depth     @64
    0x00, 0x00, 0x00, 0x3F,                                                  // NearDist  @68
    0x00, 0x00, 0x80, 0x3F,                                                  // Factor    @72
    0xCD, 0xCC, 0xCC, 0x3D,                                                  // Scale     @76
    0x00,                                                                    // Parallel  @80
};

// Builds the state that kRecordBytes encodes. Up, Right, Dir, lens, depth range and factor are
// left at TViewState's defaults, so the byte comparison below also checks that those defaults are
// the top view axes, lens 50, depth range 30 and factor 1.
TViewState RecordState() {
  TViewState s;
  s.Eye = {1.5f, -2.0f, 15.0f};
  s.Centre = {1.5f, -2.0f, 0.0f};
  s.NearDist = 0.5f;
  s.Scale = 0.1f;
  // 0 is the perspective value, and it becomes the single byte at offset 80.
  s.Parallel = 0;
  return s;
}

// Checks both directions: encoding must give the hand-written bytes exactly, and decoding must
// give back the same fields.
TEST(ViewRecord, BytesMatchTheLayout) {
  EXPECT_EQ(EncodeViewBlock(RecordState()), kRecordBytes);

  const TViewState read = DecodeViewBlock(kRecordBytes);
  EXPECT_EQ(read.Eye, RecordState().Eye);
  EXPECT_EQ(read.Centre, RecordState().Centre);
  EXPECT_EQ(read.Dir, (TV3f{0, 0, -1}));
  EXPECT_EQ(read.NearDist, 0.5f);
  EXPECT_EQ(read.Scale, 0.1f);
  EXPECT_EQ(read.Parallel, 0);
  // A record that is already valid must come out of repair unchanged, down to the byte.
  TViewState repaired = read;
  EXPECT_FALSE(RepairViewState(repaired)) << "a valid record needs no repair";
  EXPECT_EQ(EncodeViewBlock(repaired), kRecordBytes);
}

using ViewBlockTest = CameraTest;

// The record written by GetViewBlock and taken back by SetViewBlock restores the same picture; a
// record of the other projection reports the switch.
TEST_F(ViewBlockTest, RoundTripRestoresThePicture) {
  // Builds a parallel view that is none of the six standard ones and has a non-default scale, so
  // the round trip has to carry every field.
  cam().SetProjection(false);
  cam().ViewFront();
  cam().OrbitDrag(cam().LastX() + 25, cam().LastY() + 10);
  cam().SetScale(3.5f);
  // The frame sets up the projection, so WorldToScreen below uses this exact view.
  Frame();
  const TViewBlock block = cam().GetViewBlock();
  const TV3f probes[] = {{0, 0, 0}, {1, 2, 0.5f}, {-3, 1, 2}};
  float before[3][2];
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(cam().WorldToScreen(probes[i], before[i][0], before[i][1]));

  // A separate listener counts only the reports from the restored camera. That camera starts in
  // perspective, so taking a parallel record counts as a switch and reports false once.
  RecordingListener other;
  TCameraGL restored(nullptr, &other);
  restored.SetViewportWidth(kWidth);
  restored.SetViewportHeight(kHeight);
  restored.SetViewBlock(block);
  EXPECT_EQ(restored.GetViewBlock(), block);
  EXPECT_EQ(other.projections, std::vector<bool>{false});
  // The restored camera has to set up its own projection before its screen positions can be
  // compared.
  restored.SetupProjection(kDpi);
  for (int i = 0; i < 3; ++i) {
    float sx = 0, sy = 0;
    ASSERT_TRUE(restored.WorldToScreen(probes[i], sx, sy));
    // Equal within a few float ulps, so the restored picture matches the original, not just
    // roughly.
    EXPECT_FLOAT_EQ(sx, before[i][0]);
    EXPECT_FLOAT_EQ(sy, before[i][1]);
  }
  // The same projection again reports nothing, unless a loaded project asks for the report.
  restored.SetViewBlock(block);
  // The record's projection now matches the camera's, so by default no second report follows.
  EXPECT_EQ(other.projections.size(), 1u);
  // Always forces the report even when the projection does not change.
  restored.SetViewBlock(block, TCameraGL::TProjectionReport::Always);
  EXPECT_EQ(other.projections, (std::vector<bool>{false, false}));
}

// A record with a zero or non-finite scale, no line of sight, a broken up vector or a depth range
// that is not positive becomes a valid view.
TEST(ViewRecord, RepairsRecordsWithoutAUsableView) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    void (*corrupt)(TViewState&, float nan, float inf);
    void (*check)(const TViewState&);
  };
  // Each case damages one part of the valid record state, and its check lists the repaired values
  // it expects.
  const Case cases[] = {
      {"zero scale", [](TViewState& s, float, float) { s.Scale = 0; },
       [](const TViewState& s) { EXPECT_EQ(s.Scale, 0.5f); }},
      {"NaN scale", [](TViewState& s, float n, float) { s.Scale = n; },
       [](const TViewState& s) { EXPECT_EQ(s.Scale, 0.5f); }},
      {"negative scale", [](TViewState& s, float, float) { s.Scale = -2; },
       [](const TViewState& s) { EXPECT_EQ(s.Scale, 0.5f); }},
      {"infinite scale", [](TViewState& s, float, float i) { s.Scale = i; },
       [](const TViewState& s) { EXPECT_EQ(s.Scale, 0.5f); }},
      {"zero depth range", [](TViewState& s, float, float) { s.DepthRange = 0; },
       [](const TViewState& s) { EXPECT_EQ(s.DepthRange, 30.0f); }},
      {"negative depth range", [](TViewState& s, float, float) { s.DepthRange = -5; },
       [](const TViewState& s) { EXPECT_EQ(s.DepthRange, 30.0f); }},
      {"NaN depth range", [](TViewState& s, float n, float) { s.DepthRange = n; },
       [](const TViewState& s) { EXPECT_EQ(s.DepthRange, 30.0f); }},
      {"zero direction, centre on the eye",
       [](TViewState& s, float, float) {
         // With both the direction and the line of sight gone, Dir falls back to (0, 0, -1). The
         // centre is then put 15 along it: (1.5, -2, 15) + 15·(0, 0, -1) = (1.5, -2, 0).
         s.Dir = {};
         s.Centre = s.Eye;
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Dir, (TV3f{0, 0, -1}));
         EXPECT_EQ(s.Centre, (TV3f{1.5f, -2, 0}));
       }},
      {"centre on the eye, direction kept",
       [](TViewState& s, float, float) {
         // With a usable Dir kept, the centre is put 15 along it: (1.5 + 15, -2, 15) = (16.5, -2,
         // 15). Up (0, 1, 0) is already perpendicular and stays. Right is Dir × Up = (1, 0, 0) ×
         // (0, 1, 0) = (0, 0, 1).
         s.Dir = {1, 0, 0};
         s.Centre = s.Eye;
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Dir, (TV3f{1, 0, 0}));
         EXPECT_EQ(s.Centre, (TV3f{16.5f, -2, 15}));
         EXPECT_EQ(s.Up, (TV3f{0, 1, 0}));
         EXPECT_EQ(s.Right, (TV3f{0, 0, 1}));
       }},
      {"zero direction", [](TViewState& s, float, float) { s.Dir = {}; },
       [](const TViewState& s) {
         EXPECT_EQ(s.Dir, (TV3f{0, 0, -1}));
       }},
      {"NaN direction",
       [](TViewState& s, float n, float) {
         s.Dir = {n, n, n};
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Dir, (TV3f{0, 0, -1}));
       }},
      {"direction away from the centre",
       [](TViewState& s, float, float) {
         // A stored Dir that disagrees with centre − eye = (0, 0, -15) is replaced by the
         // normalised line of sight.
         s.Dir = {0, 1, 0};
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Dir, (TV3f{0, 0, -1}));
       }},
      {"NaN eye", [](TViewState& s, float n, float) { s.Eye.y = n; },
       [](const TViewState& s) {
         // A non-finite eye resets both eye and centre to the default view; the centre is not
         // kept.
         EXPECT_EQ(s.Eye, (TV3f{0, 0, 15}));
         EXPECT_EQ(s.Centre, (TV3f{0, 0, 0}));
       }},
      {"up along the view",
       [](TViewState& s, float, float) {
         s.Up = {0, 0, -1};
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Up, (TV3f{0, 1, 0}));
       }},
      {"zero up and right",
       [](TViewState& s, float, float) {
         s.Up = {};
         s.Right = {};
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Up, (TV3f{0, 1, 0}));
       }},
      {"slanted up",
       [](TViewState& s, float, float) {
         // Projecting (0, 1, 1) off Dir (0, 0, -1) leaves (0, 1, 0) once it is normalised.
         s.Up = {0, 1, 1};
       },
       [](const TViewState& s) {
         EXPECT_TRUE(Near3(s.Up, {0, 1, 0}, 1e-7));
       }},
      {"wrong right",
       [](TViewState& s, float, float) {
         // Right is recomputed from Dir × Up, whatever the record holds.
         s.Right = {-1, 0, 0};
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Right, (TV3f{1, 0, 0}));
       }},
      {"projection byte 7", [](TViewState& s, float, float) { s.Parallel = 7; },
       [](const TViewState& s) { EXPECT_EQ(s.Parallel, 1); }},
      // Values past the ranges in which the projection stays finite and positive.
      {"scale too large", [](TViewState& s, float, float) { s.Scale = 3e30f; },
       [](const TViewState& s) { EXPECT_EQ(s.Scale, kGreatestScale); }},
      {"scale too small", [](TViewState& s, float, float) { s.Scale = 1e-30f; },
       [](const TViewState& s) { EXPECT_EQ(s.Scale, kLeastScale); }},
      {"depth range too large", [](TViewState& s, float, float) { s.DepthRange = 1e35f; },
       [](const TViewState& s) { EXPECT_EQ(s.DepthRange, kGreatestDepthRange); }},
      {"eye far outside the world",
       [](TViewState& s, float, float) {
         // Eye and centre are both far outside the world, so both are reset to the default view.
         s.Eye = {1e30f, 0, 15};
         s.Centre = {1e30f, 0, 0};
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.Eye, (TV3f{0, 0, 15}));
         EXPECT_EQ(s.Centre, (TV3f{0, 0, 0}));
       }},
      {"lens and factor out of range",
       [](TViewState& s, float, float) {
         // Lens and factor return to 50 and 1. An out-of-range near distance is set to 0.
         s.LensLength = 1e-20f;
         s.ViewFactor = 1e20f;
         s.NearDist = 1e30f;
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.LensLength, 50.0f);
         EXPECT_EQ(s.ViewFactor, 1.0f);
         EXPECT_EQ(s.NearDist, 0.0f);
       }},
      // Eye and centre close together near the origin, with an up vector almost along the view:
      // the up vector made perpendicular stays perpendicular in float.
      {"tiny line of sight, up almost along it",
       [](TViewState& s, float, float) {
         // The tiny eye-to-centre distance and the near-parallel up vector stress the step that
         // makes Up perpendicular. The check uses a double dot product with a tolerance of 1e-6.
         s.Eye = {2.6438624e-14f, 1.10932099e-07f, 0.000624107954f};
         s.Centre = {2.34660044e-30f, 9.01355418e-38f, -3.70995235e-06f};
         s.Up = {-1.06506089e-31f, 3.29067079e-22f, 7.8352157e-16f};
         s.Dir = {};
       },
       [](const TViewState& s) { EXPECT_NEAR(Dot(ToDouble(s.Up), ToDouble(s.Dir)), 0.0, 1e-6); }},
      {"lens, factor and near distance",
       [](TViewState& s, float n, float) {
         s.LensLength = 0;
         s.ViewFactor = n;
         s.NearDist = -1;
       },
       [](const TViewState& s) {
         EXPECT_EQ(s.LensLength, 50.0f);
         EXPECT_EQ(s.ViewFactor, 1.0f);
         EXPECT_EQ(s.NearDist, 0.0f);
       }},
  };
  // Each case starts from the valid record, so only the damage under test is present.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TViewState s = RecordState();
    c.corrupt(s, nan, inf);
    // Through the bytes, as a file reader meets it.
    TViewState read = DecodeViewBlock(EncodeViewBlock(s));
    // Repair returns true when it changed something. Running it a second time must find nothing
    // left to change.
    EXPECT_TRUE(RepairViewState(read));
    c.check(read);
    TViewState again = read;
    EXPECT_FALSE(RepairViewState(again)) << "a repaired record is valid";

    // A camera that takes the damaged record works: finite axes, positive tolerance, pick rays.
    TCameraGL camera;
    camera.SetViewportWidth(640);
    camera.SetViewportHeight(480);
    // The damaged bytes, not the repaired state, are handed to the camera, so SetViewBlock has to
    // repair them itself.
    camera.SetViewBlock(EncodeViewBlock(s));
    EXPECT_TRUE(AxesOrthonormal(camera));
    EXPECT_GT(camera.Scale(), 0);
    EXPECT_GT(camera.DepthRange(), 0);
    ASSERT_TRUE(camera.SetupProjection(96));
    EXPECT_TRUE(std::isfinite(PickTolerance) && PickTolerance > 0);
    // A pick near the bottom-left corner of the 640×480 viewport must still give a finite ray.
    const TRay ray = camera.PickRay(10, 470);
    EXPECT_TRUE(Finite3(ray.Origin) && Finite3(ray.Direction));
    float sx = 0, sy = 0;
    // After repair the centre lies on the line of sight, so it projects to the middle of the
    // viewport: (640 / 2, 480 / 2) = (320, 240).
    EXPECT_TRUE(camera.WorldToScreen(camera.Centre(), sx, sy));
    EXPECT_NEAR(sx, 320, 1e-2);
    EXPECT_NEAR(sy, 240, 1e-2);
  }
  // SetupProjection changes the shared PickTolerance, so it is put back for the tests that follow.
  PickTolerance = kInitialPickTolerance;
}

}  // namespace
}  // namespace tessane::testing
