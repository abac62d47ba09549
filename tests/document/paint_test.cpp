// The document's two paints in an off-screen frame: a full paint captures the frame it drew; a fast
// paint puts the captured frame back without drawing the scene, so a frame spoiled in between is
// restored. What a full paint shows (both projections, the perspective horizon) is checked by the
// reference scenes in tests/scenes.
#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "paint_fixture.h"

namespace tessane {
namespace {

using PaintTest = PaintFixture;

constexpr TColourRGB kWhite{255, 255, 255};
constexpr TColourRGB kRed{255, 0, 0};

TEST_F(PaintTest, FastPaintRestoresTheCapturedFrameWithoutDrawingTheScene) {
  TLineGL* line = Draw({{-1, 0, 0}, {1, 0, 0}});
  line->SetColour(kRed);
  line->SetWidth(3);
  Commit();
  root->Camera().ViewTop();
  root->Camera().SetScale(0.05f);
  root->RenderFull(TCameraGL::kDefaultDpi);
  Read();
  int x = 0, y = 0;
  ScreenOf({0, 0, 0}, x, y);
  ASSERT_TRUE(NearColour(x, y, kRed));

  // The frame is spoiled, and the line is hidden: a fast paint shows the frame of the last full
  // paint, line included, because it replays the capture instead of drawing.
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  line->SetVisible(false);
  root->RequestRedraw();
  root->RenderFast();
  Read();
  EXPECT_TRUE(NearColour(x, y, kRed));
  EXPECT_TRUE(NearColour(2, 2, kWhite));
  EXPECT_FALSE(root->RedrawRequested());

  // The next full paint draws the scene as it is now.
  root->RenderFull(TCameraGL::kDefaultDpi);
  Read();
  EXPECT_FALSE(NearColour(x, y, kRed));
}

TEST_F(PaintTest, ACaptureFollowsAViewportThatGrew) {
  root->Camera().ViewTop();
  root->RenderFull(TCameraGL::kDefaultDpi);
  // The view grows within the off-screen frame: the next capture must hold the larger frame.
  gl_.reset();
  std::string error;
  gl_ = HeadlessGL::Create(kSize * 2, kSize * 2, &error);
  ASSERT_NE(gl_, nullptr) << error;
  root->ReleasePaintResources();  // the old context's list went with it
  root->Camera().SetViewportWidth(kSize * 2);
  root->Camera().SetViewportHeight(kSize * 2);
  glViewport(0, 0, kSize * 2, kSize * 2);
  root->RenderFull(TCameraGL::kDefaultDpi);
  root->RenderFast();
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace tessane
