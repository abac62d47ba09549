// The document's two paints in an off-screen frame: a full paint draws the scene with the camera's
// projection (parallel or perspective) and captures it; a fast paint puts the captured frame back
// without drawing the scene, so a frame spoiled in between is restored.
#include <GL/gl.h>

#include <algorithm>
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

TEST_F(PaintTest, FullPaintDrawsWithTheCameraInBothProjections) {
  // A red line on the ground 2 m away and one 1.5 m up far behind it, seen from eye height.
  TLineGL* near = Draw({{-1, 2, 0}, {1, 2, 0}});
  near->SetColour(kRed);
  near->SetWidth(3);
  TLineGL* far = Draw({{-1, 20, 1.5f}, {1, 20, 1.5f}});
  far->SetColour(kRed);
  far->SetWidth(3);
  Commit();

  for (const bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "perspective");
    TCameraGL& camera = root->Camera();
    camera.SetProjection(parallel);
    camera.SetEye({0, -5, 0.5f});
    camera.SetCentre({0, 10, 0.5f});
    camera.SetUp({0, 0, 1});
    // The horizon is drawn ten near distances out, which in so small a view lies past the
    // default far plane.
    camera.SetDepthRange(100);
    if (parallel) camera.SetScale(0.2f);
    root->RenderFull(TCameraGL::kDefaultDpi);
    Read();

    // Both lines show, centred on the view's vertical axis; the background stays white.
    int nx = 0, ny = 0, fx = 0, fy = 0;
    ScreenOf({0, 2, 0}, nx, ny);
    ScreenOf({0, 20, 1.5f}, fx, fy);
    ASSERT_GT(std::abs(ny - fy), 3);
    EXPECT_TRUE(NearColour(nx, ny, kRed));
    EXPECT_TRUE(NearColour(fx, fy, kRed));
    const TColourRGB corner = At(1, 1);
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 255);

    // A parallel projection draws both lines equally long, a perspective one the far line
    // shorter: the longest red run on the rows of each line.
    auto redRun = [&](int row) {
      int longest = 0;
      for (int r = row - 1; r <= row + 1; ++r) {
        int n = 0;
        for (int x = 0; x < kSize; ++x) {
          const TColourRGB c = At(x, r);
          if (c.r == kRed.r && c.g == kRed.g && c.b == kRed.b) ++n;
        }
        longest = std::max(longest, n);
      }
      return longest;
    };
    if (parallel)
      EXPECT_NEAR(redRun(ny), redRun(fy), 1);
    else
      EXPECT_GT(redRun(ny), 2 * redRun(fy));

    // Perspective draws the dashed black horizon across the view at eye height (here the middle).
    int horizonPixels = 0;
    for (int x = 0; x < 12; ++x)
      for (int r = kSize / 2 - 2; r <= kSize / 2 + 1; ++r)
        if (At(x, r).r == 0 && At(x, r).g == 0 && At(x, r).b == 0) ++horizonPixels;
    if (parallel)
      EXPECT_EQ(horizonPixels, 0);
    else
      EXPECT_GE(horizonPixels, 4);
  }
}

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
