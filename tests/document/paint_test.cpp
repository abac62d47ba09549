// The document's two paints in an off-screen frame: a full paint captures the frame it drew; a fast
// paint puts the captured frame back without drawing the scene, so a frame spoiled in between is
// restored. What a full paint shows (both projections, the perspective horizon) is checked by the
// reference scenes in tests/scenes.
#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "document_fixture.h"
#include "platform/headless_gl.h"
#include "view/camera.h"

namespace tessane {
namespace {

constexpr int kSize = 96;

class PaintTest : public DocumentFixture {
 protected:
  void SetUp() override {
    std::string error;
    gl_ = HeadlessGL::Create(kSize, kSize, &error);
    ASSERT_NE(gl_, nullptr) << error;
    root->Camera().SetViewportWidth(kSize);
    root->Camera().SetViewportHeight(kSize);
    glViewport(0, 0, kSize, kSize);
  }
  void TearDown() override {
    if (gl_) root->ReleasePaintResources();
  }

  void Read() {
    glFinish();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    pixels_ = gl_->ReadPixelsRGBA();
  }
  // The colour at screen pixel (x, y) counted from the top left, as the camera counts.
  TColourRGB At(int x, int y) const {
    const std::size_t i = (std::size_t(kSize - 1 - y) * kSize + std::size_t(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // Where the camera puts a world point on the screen (whole pixel).
  void ScreenOf(const TV3f& p, int& x, int& y) const {
    float sx = 0, sy = 0;
    ASSERT_TRUE(root->Camera().WorldToScreen(p, sx, sy));
    x = int(std::floor(sx));
    y = int(std::floor(sy));
  }
  // Whether a pixel of `colour` lies within one pixel of (x, y).
  bool NearColour(int x, int y, TColourRGB colour) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
        const TColourRGB c = At(px, py);
        if (c.r == colour.r && c.g == colour.g && c.b == colour.b) return true;
      }
    return false;
  }

  std::unique_ptr<HeadlessGL> gl_;
  std::vector<std::uint8_t> pixels_;
};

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
