// The snap markers: one glyph per kind, the node's unlike every other, drawn centred on the
// candidate's pixel in the snapped colour.
#include "input/snap_markers.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "pick_fixture.h"

namespace tessane {
namespace {

// Each pair of kinds is compared once, since b starts past a, so any two kinds sharing a glyph
// fail and report both indices.
TEST(SnapMarkerGlyphs, EveryKindHasItsOwnGlyph) {
  for (int a = 0; a < kSnapKinds; ++a)
    for (int b = a + 1; b < kSnapKinds; ++b)
      EXPECT_NE(MarkerGlyph(a), MarkerGlyph(b)) << a << " " << b;
  // Rows are 13 bits in 4-byte rows: the padding stays clear.
  for (int k = 0; k < kSnapKinds; ++k)
    for (int row = 0; row < kMarkerSize; ++row) {
      // Each glyph row takes 4 bytes. Its 13 bits fill byte 0 and the top five bits of byte 1, so
      // the low three bits of byte 1 (mask 0x07) and all of bytes 2 and 3 must be zero.
      const auto& g = MarkerGlyph(k);
      EXPECT_EQ(g[std::size_t(row) * 4 + 1] & 0x07, 0);
      EXPECT_EQ(g[std::size_t(row) * 4 + 2], 0);
      EXPECT_EQ(g[std::size_t(row) * 4 + 3], 0);
    }
}

class SnapMarkersTest : public PickFixture {};

TEST_F(SnapMarkersTest, ShownCandidatesAreDrawnCentredInTheSnappedColour) {
  TVertexGL* n = NodeAtPixel(60, 50);
  TLineGL* l = LineBetween(100, 100, 180, 100);
  // This lookup returns o for any position, so the test decides what each search finds.
  struct Under : TPickLookup {
    TPickAbleObject* PickSquare(int, int, int) const override { return o; }
    void ObjectsAlongSegment(double, double, double, double, TGLObjectList&) const override {}
    TPickAbleObject* o = nullptr;
  } under;
  TSnapWiring wiring;
  wiring.Picks = &under;
  wiring.Camera = &camera;
  TAppOptions options;
  wiring.Options = &options;
  TAssistantCoords snap(wiring);
  // Each search gets its own TAssistantCoords, so each candidate list holds only one object's
  // candidates. The node comes first; then pixel 140 is the midpoint of the line from 100 to 180.
  under.o = n;
  ASSERT_NE(snap.FindSnap(60, 50), nullptr);
  under.o = l;
  TAssistantCoords other(wiring);
  ASSERT_EQ(other.FindSnap(140, 100)->SnapKind(), skMidpoint);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const TColourRGB snapped{10, 200, 30};
  DrawMarkers(snap.Candidates(), kH, snapped);
  DrawMarkers(other.Candidates(), kH, snapped);
  PopPixelProjection();
  glFinish();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const auto rgba = gl_->ReadPixelsRGBA();
  auto lit = [&](int x, int y) {
    // Readback rows start at the bottom, so window row y is buffer row kH - 1 - y, at 4 bytes a
    // pixel. For example, y = 50 is buffer row 109.
    const std::size_t i = (std::size_t(kH - 1 - y) * kW + std::size_t(x)) * 4;
    return rgba[i] == 10 && rgba[i + 1] == 200 && rgba[i + 2] == 30;
  };
  // Every pixel of both glyphs, centred on the candidates' pixels.
  for (int row = 0; row < kMarkerSize; ++row)
    for (int col = 0; col < kMarkerSize; ++col) {
      // The offset of 6 puts glyph index 6, the middle of 13, on the candidate's pixel: column 0
      // is x = 54 and column 12 is x = 66.
      EXPECT_EQ(lit(60 - 6 + col, 50 - 6 + row), MarkerPixel(skNode, col, row))
          << col << "," << row;
      EXPECT_EQ(lit(140 - 6 + col, 100 - 6 + row), MarkerPixel(skMidpoint, col, row))
          << col << "," << row;
    }
  // (30, 30) lies outside both glyph squares (54..66 by 44..56 and 134..146 by 94..106), so it
  // must stay background.
  EXPECT_FALSE(lit(30, 30));
}

}  // namespace
}  // namespace tessane
