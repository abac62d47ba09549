// The track line in a real context: drawn from the base to the current point in the colour of
// what the point follows, and not at all without a base point.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_gl.h"
#include "scene/scene_drawing.h"
#include "tracker_fixture.h"
#include "view/gl_state.h"

namespace tessane::testing {
namespace {

class TrackLineTest : public TrackerTest {
 protected:
  // 200 x 160 pixels over the default 4 m: 2 cm to the pixel, the origin at pixel (100, 80).
  static constexpr int kGlWidth = 200;
  static constexpr int kGlHeight = 160;
  static constexpr float kPixel = 0.02f;

  void SetUp() override {
    TrackerTest::SetUp();
    std::string error;
    gl_ = HeadlessGL::Create(kGlWidth, kGlHeight, &error);
    ASSERT_NE(gl_, nullptr) << error;
    camera_->SetViewportWidth(kGlWidth);
    camera_->SetViewportHeight(kGlHeight);
  }
  void TearDown() override {
    SceneStateActive = false;
    PixelProjectionActive = false;
    gl_.reset();
    TrackerTest::TearDown();
  }

  TSceneDrawSettings colours_;  // the default display colours

  // The pixel column x, counted from the left, and row counted from the top.
  static int Col(float wx) { return static_cast<int>(std::lround(100.0f + wx / kPixel)); }
  static int Row(float wy) { return static_cast<int>(std::lround(80.0f - wy / kPixel)); }
  void Move(float wx, float wy) { tracer_->ApplySnap(nullptr, Col(wx), Row(wy)); }

  // One paint: the scene state, the camera, the track line; returns the colour at the centre of
  // pixel (x, row from the bottom).
  TColourRGB PaintAndRead(int x, int rowFromBottom) {
    glViewport(0, 0, kGlWidth, kGlHeight);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    camera_->ApplyProjection(kDpi);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera_->ApplyView();
    SceneState();
    SceneStateActive = true;
    tracer_->DrawTrackLine(colours_);
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE)) << "stipple is on again after the line";
    const std::vector<std::uint8_t> pixels = gl_->ReadPixelsRGBA();
    const std::size_t i =
        (static_cast<std::size_t>(rowFromBottom) * kGlWidth + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  std::unique_ptr<HeadlessGL> gl_;
};

TEST_F(TrackLineTest, TheLineTakesTheColourOfTheAxisItFollows) {
  Frame();
  // Half a pixel off the origin, so the lines run through pixel centres.
  const float h = kPixel / 2;
  PlaceBase({h, h, 0.0f});
  tracer_->SetOrtho(true);

  Move(0.8f, 0.05f);  // along the horizontal axis to (0.81, 0.01)
  ASSERT_EQ(tracer_->AxisKind(), TAxisKind::Horizontal);
  EXPECT_EQ(PaintAndRead(120, 80), colours_.AxisX);

  Move(0.03f, -0.6f);  // down the vertical axis to (0.01, -0.59)
  ASSERT_EQ(tracer_->AxisKind(), TAxisKind::Vertical);
  EXPECT_EQ(PaintAndRead(100, 60), colours_.AxisY);

  tracer_->SetOrtho(false);
  Move(h - 0.6f, h);  // free, to the left
  ASSERT_EQ(tracer_->AxisKind(), TAxisKind::Free);
  EXPECT_EQ(PaintAndRead(85, 80), colours_.Assist);

  tracer_->SetHasBase(false);
  EXPECT_EQ(PaintAndRead(85, 80), (TColourRGB{255, 255, 255})) << "no base, no line";
}

}  // namespace
}  // namespace tessane::testing
