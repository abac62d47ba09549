// Regions in a document: making them, their attributes under the change protocol and undo, the
// opaque and translucent blocks of the mesh collection, and regeneration after lines and nodes
// change.
#include <cstring>

#include "document/command_scope.h"
#include "document_fixture.h"
#include "scene/collections.h"
#include "scene/meshes.h"

namespace tessane {
namespace {

class RegionsTest : public DocumentFixture {
 protected:
  TLineGL* Square(float x, float y, float size) {
    return Draw({{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}},
                okClosedLine);
  }
  TContourGL* Region(const TLineList& lines) {
    TContourGL* region = root->Meshes().MakeRegion(lines);
    Commit();
    return region;
  }
  // Sum of the triangle areas in the xy plane, signed (counter-clockwise positive).
  static double SignedArea(const TContourGL& r) {
    double sum = 0;
    for (std::size_t f = 0; f < r.FaceCount(); ++f) {
      const TV3f a = r.VertexPosition(std::size_t(r.IndexAt(f * 3)));
      const TV3f b = r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 1)));
      const TV3f c = r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 2)));
      sum += 0.5 * (double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x));
    }
    return sum;
  }
  std::size_t Steps() const { return root->Recycle().StepCount(); }
};

TEST_F(RegionsTest, ARegionIsBuiltFromClosedLinesWithHolesAndCountsItsLines) {
  TLineGL* outline = Square(0, 0, 10);
  TLineGL* hole1 = Draw({{2, 2, 0}, {2, 4, 0}, {4, 4, 0}, {4, 2, 0}}, okClosedLine);
  TLineGL* hole2 = Draw({{6, 6, 0}, {6, 8, 0}, {8, 8, 0}, {8, 6, 0}}, okClosedLine);
  TContourGL* region = Region({outline, hole1, hole2});
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->LineCount(), 3u);
  EXPECT_EQ(region->VertexCount(), 12u);
  EXPECT_EQ(region->NormalCount(), region->FaceCount());
  EXPECT_TRUE(region->SectionsValid());
  EXPECT_NEAR(SignedArea(*region), 100.0 - 8.0, 1e-3);
  EXPECT_EQ(outline->RefCount, 1);
  EXPECT_EQ(hole1->RefCount, 1);
  EXPECT_EQ(region->Colour(), (TColourRGB{255, 255, 0}));
  EXPECT_TRUE(region->HasShading());
  ExpectConsistent();

  // An open line makes no region; a closed line made open drops out of the region.
  TLineGL* open = Draw({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  EXPECT_EQ(root->Meshes().MakeRegion({open}), nullptr);
}

TEST_F(RegionsTest, MakingARegionIsOneUndoStepAndUndoRedoGiveItBackExactly) {
  TLineGL* outline = Square(0, 0, 4);
  Commit();
  const std::string before = Picture();
  const std::size_t steps = Steps();
  {
    TCommandScope scope(*root, TLastCommand::Region);
    root->Meshes().MakeRegion({outline});
  }
  Commit();
  EXPECT_EQ(Steps(), steps + 1);
  const std::string after = Picture();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(root->Meshes().Count(), 0u);
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(Picture(), after);
  ExpectConsistent();
}

TEST_F(RegionsTest, AttributesFollowTheChangeProtocolAndUndoRestoresThem) {
  TContourGL* region = Region({Square(0, 0, 4)});
  const std::string start = Picture();
  // Equal values: no change, no step.
  const std::size_t steps = Steps();
  region->SetFlip(false);
  region->SetDoubleSided(region->IsDoubleSided());
  region->SetShading(true);
  region->SetColourMode(0);
  region->SetTransparency(0);
  Commit();
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(region->ChangeFlags, 0);

  const bool doubleSided = region->IsDoubleSided();
  region->SetFlip(true);
  region->SetDoubleSided(!doubleSided);
  region->SetShading(false);
  region->SetSelfIllum(250);  // clamped
  EXPECT_EQ(region->SelfIllum(), 100);
  Commit();
  EXPECT_LT(SignedArea(*region), 0.0);  // flipped faces turn the other way
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), start);
  ExpectConsistent();
}

TEST_F(RegionsTest, FlippingTwiceGivesBackTheTrianglesAndNormals) {
  TContourGL* region = Region(
      {Draw({{0, 0, 0}, {6, 0, 0}, {6, 2, 0}, {2, 2, 0}, {2, 6, 0}, {0, 6, 0}}, okClosedLine)});
  const std::vector<std::int32_t> cells = region->Data().Cells();
  region->SetFlip(true);
  EXPECT_NE(region->Data().Cells(), cells);
  region->SetFlip(false);
  EXPECT_EQ(region->Data().Cells(), cells);
}

TEST_F(RegionsTest, TransparencyMovesARegionBetweenTheBlocksAndUndoKeepsOpaqueCountExact) {
  TContourGL* a = Region({Square(0, 0, 1)});
  TContourGL* b = Region({Square(2, 0, 1)});
  TContourGL* c = Region({Square(4, 0, 1)});
  TMeshsGL& meshes = root->Meshes();
  EXPECT_EQ(meshes.OpaqueCount(), 3u);
  a->SetTransparency(30);
  Commit();
  EXPECT_EQ(meshes.OpaqueCount(), 2u);
  EXPECT_EQ(meshes.Items(2), a);
  c->SetTransparency(50);
  Commit();
  EXPECT_EQ(meshes.OpaqueCount(), 1u);
  EXPECT_EQ(meshes.Items(0), b);
  // Back to 0: the end of the opaque block.
  a->SetTransparency(0);
  Commit();
  EXPECT_EQ(meshes.OpaqueCount(), 2u);
  EXPECT_EQ(meshes.Items(1), a);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(root->Undo());
    ExpectConsistent();
  }
  EXPECT_EQ(meshes.OpaqueCount(), 3u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(root->Redo());
  EXPECT_EQ(meshes.OpaqueCount(), 2u);
  for (std::size_t i = 0; i < meshes.Count(); ++i)
    EXPECT_EQ(meshes.Items(i)->IsTranslucent(), i >= meshes.OpaqueCount()) << i;
  ExpectConsistent();
}

TEST_F(RegionsTest, VertexColoursCarryTheTransparencyOnce) {
  TContourGL* region = Region({Square(0, 0, 2)});
  region->SetTransparency(40);
  region->SetVertexColouring(true);
  ASSERT_EQ(region->ColourMode(), cmVertex);
  ASSERT_EQ(region->ColourCells(), region->VertexCount());
  const std::uint8_t alpha = 255 - 40 * 255 / 100;
  for (std::size_t i = 0; i < region->ColourCells(); ++i) {
    EXPECT_EQ(CellAlpha(region->ColourCell(i)), alpha);
    EXPECT_EQ(UnpackColour(region->ColourCell(i)), (TColourRGB{255, 255, 0}));
  }
  EXPECT_EQ(region->MinVertexAlpha(), alpha);
  // Changing the transparency rewrites the vertex alphas; off again: the single default colour.
  region->SetTransparency(0);
  EXPECT_EQ(region->MinVertexAlpha(), 255);
  region->SetVertexColouring(false);
  EXPECT_EQ(region->ColourMode(), cmSingle);
  EXPECT_EQ(region->ColourCells(), 1u);
  // A vertex colour survives a rebuild of its region by its node.
  region->SetVertexColouring(true);
  TVertexGL* corner = region->Vertex(0);
  region->SetVertexColour(*corner, PackColour({1, 2, 3}, 200));
  region->BeginChange(cfGeometry);
  Commit();
  EXPECT_EQ(region->VertexColourOf(*corner), PackColour({1, 2, 3}, 200));
}

TEST_F(RegionsTest, TextureCoordinatesOfARegionWithoutExtentAreFittedNotDividedByZero) {
  // Four nodes on one point: the region has no extent, its span is 0.
  TContourGL* region = Region({Draw({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, okClosedLine)});
  ASSERT_NE(region, nullptr);
  region->SetTexture(7);
  EXPECT_EQ(region->Texture(), 7);
  EXPECT_TRUE(region->IsFitted());
  for (std::size_t i = 2; i < region->ColourCells(); ++i) EXPECT_EQ(region->ColourCell(i), 0);

  // A real region: span in metres, coordinates spread over 0..65535; fitting rescales.
  TContourGL* square = Region({Square(0, 0, 2)});
  square->SetTexture(7);
  float span;
  const std::int32_t cell = square->ColourCell(1);
  std::memcpy(&span, &cell, sizeof span);
  EXPECT_FLOAT_EQ(span, 2.0f);
  EXPECT_FALSE(square->IsFitted());
  square->SetFitted(true);
  EXPECT_TRUE(square->IsFitted());
}

TEST_F(RegionsTest, RegenerationFollowsNodesLinesAndHoles) {
  TLineGL* outline = Square(0, 0, 10);
  TLineGL* hole = Draw({{2, 2, 0}, {2, 4, 0}, {4, 4, 0}, {4, 2, 0}}, okClosedLine);
  TContourGL* region = Region({outline, hole});

  // A small move keeps the triangles: new normals only.
  outline->NodeAt(2)->SetPosition({10, 10, 0.5f});
  Commit();
  EXPECT_EQ(region->FaceCount(), 8u);  // corners + 2 per hole - 2
  EXPECT_TRUE(region->SectionsValid());

  // A move that folds the old triangles over (the corner crosses to the other side) rebuilds.
  outline->NodeAt(2)->SetPosition({3, 3, 0});
  Commit();
  EXPECT_GT(SignedArea(*region), 0.0);
  for (std::size_t f = 0; f < region->FaceCount(); ++f) {
    const TV3f a = region->VertexPosition(std::size_t(region->IndexAt(f * 3)));
    const TV3f b = region->VertexPosition(std::size_t(region->IndexAt(f * 3 + 1)));
    const TV3f c = region->VertexPosition(std::size_t(region->IndexAt(f * 3 + 2)));
    EXPECT_GE(double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x), -1e-6) << f;
  }
  outline->NodeAt(2)->SetPosition({10, 10, 0});
  Commit();

  // Deleting the hole's line re-triangulates without the hole.
  hole->SetCollection(nullptr);
  Commit();
  EXPECT_EQ(region->LineCount(), 1u);
  EXPECT_NEAR(SignedArea(*region), 100.0, 1e-3);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(region->LineCount(), 2u);
  EXPECT_NEAR(SignedArea(*region), 96.0, 1e-3);

  // Opening the main contour: the region goes at the next regeneration; undo brings both back.
  const std::string before = Picture();
  outline->SetKind(okOpenLine);
  hole->SetKind(okOpenLine);
  Commit();
  EXPECT_EQ(root->Meshes().Count(), 0u);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
}

TEST_F(RegionsTest, MovingOneNodeRebuildsOnlyTheRegionsOnIt) {
  // A row of squares sharing their sides' nodes, one region each.
  std::vector<TVertexGL*> bottom, top;
  for (int i = 0; i <= 20; ++i) {
    bottom.push_back(LooseNode(float(i), 0));
    top.push_back(LooseNode(float(i), 1));
  }
  for (int i = 0; i < 20; ++i)
    Region({Through({bottom[i], bottom[i + 1], top[i + 1], top[i]}, okClosedLine)});
  Commit();
  root->Meshes().ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
  root->Lines().ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
  root->Nodes().ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
  bottom[7]->SetPosition({7, -0.2f, 0.1f});
  const TRegenerateResult result = root->Meshes().Regenerate();
  EXPECT_EQ(result.Rebuilt + result.Updated, 2u);
  EXPECT_EQ(result.Failed, 0u);
}

TEST_F(RegionsTest, SmoothNormalsAreSharedAcrossRegionsOnCommonNodes) {
  TVertexGL* a = LooseNode(0, 0);
  TVertexGL* b = LooseNode(1, 0);
  TVertexGL* c = LooseNode(1, 1);
  TVertexGL* d = LooseNode(0, 1);
  TVertexGL* e = LooseNode(1, 0, 1);
  TVertexGL* f = LooseNode(1, 1, 1);
  TContourGL* floor = Region({Through({a, b, c, d}, okClosedLine)});
  TContourGL* wall = Region({Through({b, e, f, c}, okClosedLine)});
  root->Meshes().SmoothTogether({floor, wall});
  ASSERT_TRUE(floor->IsSmooth());
  ASSERT_EQ(floor->NormalCount(), floor->VertexCount());
  const auto normalAt = [](const TContourGL& r, const TVertexGL& n) {
    return r.Data()[r.NormalsAt() + std::size_t(r.IndexOfVertex(n))];
  };
  EXPECT_EQ(normalAt(*floor, *b), normalAt(*wall, *b));
  EXPECT_NE(normalAt(*floor, *a), normalAt(*floor, *b));
}

TEST_F(RegionsTest, ExplodeSplitsARegionAlongItsSplitLinesAndUndoGivesItBack) {
  // A 4 x 2 rectangle with a split line across its middle, from (2,0) to (2,2).
  TLineGL* outline =
      Draw({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {0, 2, 0}}, okClosedLine);
  TContourGL* region = Region({outline});
  region->SetColour({10, 20, 30});
  region->SetSplitPairs({outline->NodeAt(1), outline->NodeAt(4)});
  Commit();
  ASSERT_EQ(region->SplitPairCount(), 1u);
  const std::string before = Picture();
  const std::size_t lines = Lines().Count();

  EXPECT_EQ(root->Meshes().Explode(*region, Lines()), 2u);
  Commit();
  ASSERT_EQ(root->Meshes().Count(), 2u);
  double total = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    auto* part = static_cast<TContourGL*>(root->Meshes().Items(i));
    EXPECT_EQ(part->Colour(), (TColourRGB{10, 20, 30}));
    EXPECT_EQ(part->LineCount(), 1u);
    EXPECT_EQ(part->Line(0)->NodeSlots(), 4u);
    EXPECT_NEAR(SignedArea(*part), 4.0, 1e-4);
    total += SignedArea(*part);
  }
  EXPECT_NEAR(total, 8.0, 1e-4);
  // The outline no region uses any more has left; the two squares are new lines.
  EXPECT_EQ(Lines().Count(), lines + 1);
  EXPECT_FALSE(Lines().Holds(*outline));
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);

  // Without split lines nothing happens.
  TContourGL* plain = Region({Square(10, 0, 1)});
  EXPECT_EQ(root->Meshes().Explode(*plain, Lines()), 0u);
}

TEST_F(RegionsTest, ATextureOnSeveralRegionsIsUnfoldedOverAllOfThem) {
  TContourGL* left = Region({Square(0, 0, 1)});
  TContourGL* right = Region({Square(3, 0, 1)});
  root->Meshes().ApplyTexture(5, {left, right});
  ASSERT_EQ(left->Texture(), 5);
  ASSERT_EQ(right->Texture(), 5);
  // One span over both: 4 m from the left square's edge to the right square's far edge.
  float span;
  const std::int32_t cell = right->ColourCell(1);
  std::memcpy(&span, &cell, sizeof span);
  EXPECT_FLOAT_EQ(span, 4.0f);
  std::uint32_t largestS = 0;
  for (std::size_t i = 2; i < right->ColourCells(); ++i)
    largestS = std::max(largestS, std::uint32_t(right->ColourCell(i)) & 0xFFFF);
  EXPECT_EQ(largestS, 65535u);
}

}  // namespace
}  // namespace tessane

namespace tessane {
namespace {

// A line that gives way to others (a weld keeps a duplicate, a boolean or a break makes several):
// every region over it keeps its outline through the lines that took its place.
TEST_F(RegionsTest, ARegionUsesTheLinesThatReplaceOneOfItsLines) {
  TLineGL* outline = Square(0, 0, 10);
  TLineGL* hole = Draw({{2, 2, 0}, {2, 8, 0}, {8, 8, 0}, {8, 2, 0}}, okClosedLine);
  TContourGL* region = Region({outline, hole});
  ASSERT_NE(region, nullptr);
  const std::string before = Picture();

  // The duplicate of the outline (same nodes) is kept and the outline goes.
  {
    TCommandScope scope(*root, TLastCommand::Region);
    std::vector<TVertexGL*> corners;
    for (std::size_t i = 0; i < outline->NodeSlots(); ++i) corners.push_back(outline->NodeAt(i));
    TLineGL* kept = Through(corners, okClosedLine);
    root->ReplaceEverywhere(*outline, {kept});
    outline->SetCollection(nullptr);
  }
  Commit();
  ASSERT_EQ(root->Meshes().Count(), 1u);
  EXPECT_EQ(region->LineCount(), 2u);
  EXPECT_NEAR(SignedArea(*region), 64.0, 1e-3);

  // The hole becomes two holes (a cut through it): both take its place.
  {
    TCommandScope scope(*root, TLastCommand::Region);
    TLineGL* left = Draw({{2, 2, 0}, {2, 8, 0}, {4, 8, 0}, {4, 2, 0}}, okClosedLine);
    TLineGL* right = Draw({{6, 2, 0}, {6, 8, 0}, {8, 8, 0}, {8, 2, 0}}, okClosedLine);
    root->ReplaceEverywhere(*hole, {left, right, left});
    hole->SetCollection(nullptr);
    EXPECT_EQ(left->RefCount, 1);
  }
  Commit();
  EXPECT_EQ(region->LineCount(), 3u);
  EXPECT_TRUE(region->SectionsValid());
  EXPECT_NEAR(SignedArea(*region), 100.0 - 12.0 - 12.0, 1e-3);
  ExpectConsistent();

  // Nothing in place of a line: the region lets it go.
  TLineGL* spare = Square(20, 0, 2);
  TContourGL* small = Region({spare});
  ASSERT_NE(small, nullptr);
  root->ReplaceEverywhere(*spare, {});
  Commit();
  EXPECT_EQ(root->Meshes().Count(), 1u);

  // The duplicate, the cut, the small region and its dropped line: four steps back.
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(root->Undo()) << step;
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
