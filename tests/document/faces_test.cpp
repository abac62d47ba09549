// Faces in the view: a region is painted shaded under its outline, found in the pick buffer where
// lines and nodes on it still win, offers the point under the pointer for snapping, and a region
// whose triangulation fails shows its outline and is reported once.
#include <cmath>

#include "input/snapping.h"
#include "paint_fixture.h"
#include "scene/base_tesser.h"
#include "scene/collections.h"

namespace tessane {
namespace {

class FacesTest : public PaintFixture {
 protected:
  void SetUp() override {
    PaintFixture::SetUp();
    TViewState top;
    top.Scale = 0.1f;  // 9.6 m across the view, the origin in its middle
    root->Camera().SetViewState(top);
  }
  void TearDown() override {
    TBaseTesser::FailForTests = false;
    PaintFixture::TearDown();
  }
  void Paint() {
    root->CommitStep();
    root->RenderFull(96.0);
    Read();
  }
  TLineGL* Square(float half) {
    return Draw({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}},
                okClosedLine);
  }
};

TEST_F(FacesTest, ARegionIsPaintedShadedAndItsOutlineStaysOnTop) {
  TLineGL* outline = Square(3);
  TContourGL* region = root->Meshes().MakeRegion({outline});
  ASSERT_NE(region, nullptr);
  Paint();
  int cx = 0, cy = 0;
  ScreenOf({1, 1, 0}, cx, cy);
  const TColourRGB inside = At(cx, cy);
  // Yellow, lit: red and green well above blue.
  EXPECT_GT(inside.r, 100);
  EXPECT_GT(inside.g, 100);
  EXPECT_LT(inside.b, 60);
  // Outside: the white background.
  int ox = 0, oy = 0;
  ScreenOf({4.5f, 4.5f, 0}, ox, oy);
  EXPECT_EQ(At(ox, oy), (TColourRGB{255, 255, 255}));
  // The outline (black) is drawn over the face along its edge.
  int ex = 0, ey = 0;
  ScreenOf({0, -3, 0}, ex, ey);
  bool black = false;
  for (int dy = -1; dy <= 1; ++dy) black = black || At(ex, ey + dy) == TColourRGB{0, 0, 0};
  EXPECT_TRUE(black);

  // Hidden meshes are not painted.
  root->Meshes().SetShown(false);
  Paint();
  EXPECT_EQ(At(cx, cy), (TColourRGB{255, 255, 255}));
}

TEST_F(FacesTest, TransparencyBlendsOnceInBothColourModes) {
  // A yellow region at 50% over the white background, unlit: blue comes out half way.
  TContourGL* region = root->Meshes().MakeRegion({Square(3)});
  region->SetShading(false);
  region->SetTransparency(50);
  Paint();
  int cx = 0, cy = 0;
  ScreenOf({1, 1, 0}, cx, cy);
  const TColourRGB single = At(cx, cy);
  EXPECT_NEAR(single.b, 128, 3);
  EXPECT_EQ(single.r, 255);
  // Vertex colours carry the transparency in their alpha: the same blend, not a second one.
  region->SetVertexColouring(true);
  Paint();
  const TColourRGB vertex = At(cx, cy);
  EXPECT_NEAR(vertex.b, 128, 3);
  EXPECT_EQ(vertex.r, 255);
}

TEST_F(FacesTest, FacesArePickedWhereNoLineOrNodeLiesOnThem) {
  TLineGL* outline = Square(3);
  TContourGL* region = root->Meshes().MakeRegion({outline});
  Paint();
  root->BuildPickTable();
  int cx = 0, cy = 0;
  ScreenOf({1, 1, 0}, cx, cy);
  EXPECT_EQ(root->PickTable().PickSquare(cx, cy, 7), region);
  int ex = 0, ey = 0;
  ScreenOf({0, -3, 0}, ex, ey);
  EXPECT_EQ(root->PickTable().PickSquare(ex, ey, 7), outline);
  int nx = 0, ny = 0;
  ScreenOf({3, 3, 0}, nx, ny);
  EXPECT_EQ(root->PickTable().PickSquare(nx, ny, 7), outline->NodeAt(2));
}

TEST_F(FacesTest, SnappingOffersThePointOnTheFaceUnderThePointer) {
  root->Meshes().MakeRegion({Square(3)});
  AppOptions().Snap = {1, 1, 1, 1, 1, 1, 1, 0};
  Paint();
  root->BuildPickTable();
  int cx = 0, cy = 0;
  ScreenOf({1, 1, 0}, cx, cy);
  const TSnapAbleCoord* c = root->Snapping().FindSnap(cx, cy);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->SnapKind(), skOnFace);
  EXPECT_NEAR(c->Point().x, 1.0, 0.11);  // within a pixel
  EXPECT_NEAR(c->Point().y, 1.0, 0.11);
  EXPECT_NEAR(c->Point().z, 0.0, 1e-4);
  const TV3f n = static_cast<const TSnapOnTriangle*>(c)->Normal;
  EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-4);
  AppOptions() = TAppOptions{};
}

TEST_F(FacesTest, TheDrawingPlaneFollowsAFaceUnderThePointer) {
  // A roof plane rising along y, seen from above: its normal leans towards -y.
  TLineGL* roof = Draw({{-3, -3, 0}, {3, -3, 0}, {3, 3, 3}, {-3, 3, 3}}, okClosedLine);
  root->Meshes().MakeRegion({roof});
  AppOptions().Snap = {1, 1, 1, 1, 1, 1, 1, 0};
  Paint();
  root->BuildPickTable();
  int cx = 0, cy = 0;
  ScreenOf({0.5f, 0.5f, 1.75f}, cx, cy);
  root->DefaultPointerMove(cx, cy);
  const TV3f n = root->Tracer().Plane().Normal();
  const double s = 1.0 / std::sqrt(5.0);  // the roof's unit normal is (0, -1, 2) / sqrt 5
  EXPECT_NEAR(std::fabs(n.y), s, 1e-3);
  EXPECT_NEAR(std::fabs(n.z), 2 * s, 1e-3);
  EXPECT_NEAR(n.x, 0.0, 1e-3);
  AppOptions() = TAppOptions{};
}

TEST_F(FacesTest, AFailedTriangulationShowsTheOutlineAndIsReportedOnce) {
  TLineGL* outline = Square(3);
  TContourGL* region = root->Meshes().MakeRegion({outline});
  Paint();
  TBaseTesser::FailForTests = true;
  outline->NodeAt(0)->SetPosition({-3.5f, -3, 0});
  outline->InsertNode(1, outline->NodeAt(1));  // a topology change: full rebuild
  Paint();
  Paint();  // a second paint reports nothing new
  EXPECT_EQ(CountMessages(HostMessage::Notice), 1u);
  ASSERT_EQ(root->Meshes().Count(), 1u);
  EXPECT_EQ(region->FaceCount(), 0u);
  EXPECT_EQ(region->LineCount(), 1u);
  int cx = 0, cy = 0;
  ScreenOf({1, 1, 0}, cx, cy);
  EXPECT_EQ(At(cx, cy), (TColourRGB{255, 255, 255}));
  // Once the triangulator works again, the next change builds the faces.
  TBaseTesser::FailForTests = false;
  outline->NodeAt(0)->SetPosition({-3, -3, 0});
  outline->DeleteNodeAt(1);
  Paint();
  EXPECT_GT(region->FaceCount(), 0u);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
