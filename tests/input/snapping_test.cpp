// Snapping over a small top view: candidates chosen by kind and by the 6-pixel reach, persistence
// between moves without a lookup, intersections in space versus only on screen, centres of
// circles on the hovered segment, perpendicular feet, faces, switches, and objects that leave.
// Some cases give the object under the pointer directly (a stand-in lookup), others run the
// real ID pass.
#include "input/snapping.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pick_fixture.h"

namespace tessane {
namespace {

// Answers with what the test says is under the pointer and counts the questions.
struct StandInLookup : TPickLookup {
  // Each call is counted, so a test can tell whether a search asked the lookup or reused stored
  // candidates. The position and size arguments are ignored.
  TPickAbleObject* PickSquare(int, int, int) const override {
    ++squares;
    return under;
  }
  // The output list is overwritten with band on every call, whatever segment is asked for.
  void ObjectsAlongSegment(double, double, double, double, TGLObjectList& list) const override {
    list = band;
  }
  TPickAbleObject* under = nullptr;
  TGLObjectList band;
  // It is mutable because PickSquare is const.
  mutable int squares = 0;
};

class SnappingTest : public PickFixture {
 protected:
  void SetUp() override {
    PickFixture::SetUp();
    // Every switch is on except the last of the eight entries.
    options.Snap = {1, 1, 1, 1, 1, 1, 1, 0};
    TSnapWiring w;
    w.Picks = &standIn;
    w.Camera = &camera;
    w.Options = &options;
    // The redraw count lets a test see that a shown marker disappeared.
    w.RequestRedraw = [this] { ++redraws; };
    // This records which base the snapper asked for and fails while hasBase is false, so each test
    // controls whether a perpendicular foot can exist.
    w.FootSource = [this](bool useToolBase, TV3f& source) {
      lastUseToolBase = useToolBase;
      if (!hasBase) return false;
      source = base;
      return true;
    };
    // Only FakeFace meshes can be hit; any other mesh reports a miss.
    w.MeshRayTest = [](TPickAbleObject& mesh, const TRay& ray, TV3f& hit, TV3f& normal) {
      auto* face = dynamic_cast<FakeFace*>(&mesh);
      return face != nullptr && face->RayTest(ray, hit, normal);
    };
    snap = std::make_unique<TAssistantCoords>(std::move(w));
  }
  void TearDown() override {
    snap.reset();
    PickFixture::TearDown();
  }
  void UseRealPicks() {
    BuildTable();
    snap->Wiring().Picks = &table;
  }

  // A missing candidate gives -1, so case tables can expect nothing.
  static int KindOf(const TSnapAbleCoord* c) { return c ? c->SnapKind() : -1; }
  bool HasKind(TSnapKind kind) const {
    for (const auto& c : snap->Candidates())
      if (c->SnapKind() == kind) return true;
    return false;
  }
  int ShownCount() const {
    int n = 0;
    for (const auto& c : snap->Candidates()) n += c->Shown();
    return n;
  }

  TAppOptions options;
  StandInLookup standIn;
  std::unique_ptr<TAssistantCoords> snap;
  int redraws = 0;
  bool hasBase = false;
  bool lastUseToolBase = false;
  TV3f base;
};

::testing::AssertionResult Near(const TV3f& a, const TV3f& b, double tol = 1e-4) {
  // Each coordinate is compared on its own within tol, 1e-4 by default.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x
                                       << "," << b.y << "," << b.z << ")";
}

TEST_F(SnappingTest, SwitchedOffOffersNothingAndForgets) {
  TVertexGL* n = NodeAtPixel(50, 50);
  standIn.under = n;
  ASSERT_EQ(KindOf(snap->FindSnap(50, 50)), skNode);
  snap->SetSnapping(false);
  EXPECT_EQ(snap->CurNode(), nullptr);
  EXPECT_TRUE(snap->Candidates().Empty());
  EXPECT_EQ(snap->FindSnap(50, 50), nullptr);
  // Only the first search asked the lookup; while snapping is off, the search does not consult it.
  EXPECT_EQ(standIn.squares, 1);
  snap->SetSnapping(true);
  EXPECT_EQ(KindOf(snap->FindSnap(50, 50)), skNode);
}

TEST_F(SnappingTest, NodeBeatsTheLineItEndsInTheRealPickBuffer) {
  TLineGL* l = LineBetween(50, 80, 150, 80);
  UseRealPicks();
  // (52, 81) is two pixels right of the left end node at (50, 80) and one pixel below it, so the
  // node wins over the line it ends. At (70, 81) the node is 20 pixels away.
  const TSnapAbleCoord* c = snap->FindSnap(52, 81);
  ASSERT_EQ(KindOf(c), skNode);
  EXPECT_EQ(c->Point(), l->NodePos(0));
  EXPECT_EQ(snap->CurNode(), l->NodeAt(0));
  EXPECT_TRUE(c->Shown());
  EXPECT_EQ(ShownCount(), 1);
  // Further along the line the line is hovered.
  EXPECT_EQ(KindOf(snap->FindSnap(70, 81)), skOnLine);
  EXPECT_EQ(snap->CurEdgeLine(), l);
}

TEST_F(SnappingTest, SixPixelRuleInTheRealPickBuffer) {
  TLineGL* l = LineBetween(50, 80, 150, 80);
  UseRealPicks();
  // The midpoint is at pixel 100. (105, 81) is about 5.1 pixels from it and snaps there.
  const TSnapAbleCoord* c = snap->FindSnap(105, 81);
  ASSERT_EQ(KindOf(c), skMidpoint);
  EXPECT_TRUE(Near(c->Point(), AtPixel(100, 80)));
  // This clears the stored midpoint, so the next search is not answered from it.
  snap->Forget();
  // (106, 80) is exactly six pixels off, which is already out of reach, so the point on the line
  // is used.
  c = snap->FindSnap(106, 80);
  ASSERT_EQ(KindOf(c), skOnLine);
  EXPECT_TRUE(Near(c->Point(), AtPixel(106, 80)));
  EXPECT_EQ(snap->CurEdgeLine(), l);
}

TEST_F(SnappingTest, MidpointWithinSixPixelsElseThePointOnTheLine) {
  struct Case {
    int x;
    bool onLineSwitch;
    int expected;
  };
  // 105 and 95 are five pixels from the midpoint, and 106 and 94 are six. With the on-line switch
  // off, a position out of midpoint reach gives nothing (-1), while 95 still gives the midpoint.
  const Case cases[] = {{105, true, skMidpoint}, {95, false, skMidpoint}, {106, true, skOnLine},
                        {94, true, skOnLine},    {106, false, -1},        {100, true, skMidpoint}};
  for (const Case& k : cases) {
    snap->Forget();
    options.Snap[skOnLine] = k.onLineSwitch;
    // A fresh line is added for each case at the same pixels, and the lookup reports only the
    // newest one.
    TLineGL* l = LineBetween(50, 80, 150, 80);
    standIn.under = l;
    const TSnapAbleCoord* c = snap->FindSnap(k.x, 80);
    EXPECT_EQ(KindOf(c), k.expected) << k.x << " " << k.onLineSwitch;
    if (k.expected == skMidpoint) {
      EXPECT_TRUE(Near(c->Point(), AtPixel(100, 80)));
    }
    if (k.expected == skOnLine) {
      EXPECT_TRUE(Near(c->Point(), AtPixel(k.x, 80)));
    }
  }
}

// The view is in perspective with the eye off axis. The line's world midpoint is (0.5, 1.5, 0.5),
// and projecting it chooses the pointer pixel. Midpoints are switched off, so the search returns a
// point on the line.
TEST_F(SnappingTest, PointOnTheLineLiesUnderThePointerInPerspective) {
  TViewState view;
  view.Parallel = 0;
  view.Eye = {-6, -9, 7};
  view.Centre = {1, 1, 0};
  camera.SetViewState(view);
  ASSERT_TRUE(camera.SetupProjection(96.0));
  TLineGL* l = AddLine({Node(-3, 1, 0), Node(4, 2, 1)});
  float sx = 0, sy = 0;
  ASSERT_TRUE(camera.WorldToScreen(TV3f{0.5f, 1.5f, 0.5f}, sx, sy));
  const int x = int(sx), y = int(sy);
  standIn.under = l;
  options.Snap[skMidpoint] = 0;
  const TSnapAbleCoord* c = snap->FindSnap(x, y);
  ASSERT_EQ(KindOf(c), skOnLine);
  ASSERT_TRUE(camera.WorldToScreen(c->Point(), sx, sy));
  // Reprojected, the chosen point falls within 0.6 pixel of the pointer pixel's centre, so the
  // point lies under the pointer on screen.
  EXPECT_NEAR(sx, x + 0.5, 0.6);
  EXPECT_NEAR(sy, y + 0.5, 0.6);
  // ScreenX is the centre of the pixel that the point projects into.
  EXPECT_EQ(c->ScreenX(), float(int(sx)) + 0.5f);
}

TEST_F(SnappingTest, ChosenPointPersistsWithoutANewLookup) {
  TLineGL* l = LineBetween(50, 80, 150, 80);
  standIn.under = l;
  ASSERT_EQ(KindOf(snap->FindSnap(104, 80)), skMidpoint);
  ASSERT_EQ(standIn.squares, 1);
  standIn.under = nullptr;  // whatever the buffer says now, it is not asked
  // (102, 83) and (97, 77) are about 3.6 and 4.2 pixels from the midpoint at (100, 80), so the
  // stored candidate answers and the lookup count stays at 1.
  EXPECT_EQ(KindOf(snap->FindSnap(102, 83)), skMidpoint);
  EXPECT_EQ(KindOf(snap->FindSnap(97, 77)), skMidpoint);
  EXPECT_EQ(standIn.squares, 1);
  // Out of reach the buffer is asked again; nothing is there now.
  EXPECT_EQ(snap->FindSnap(120, 80), nullptr);
  EXPECT_EQ(standIn.squares, 2);
}

TEST_F(SnappingTest, IntersectionInSpaceButNotOnlyOnScreen) {
  // The horizontal line at row 80 meets level at pixel (120, 80) in space. The line named above is
  // 3 m higher, so it crosses row 80 at x = 60 only on screen.
  LineBetween(20, 80, 180, 80);
  TLineGL* level = LineBetween(120, 20, 120, 140);
  TLineGL* above = LineBetween(60, 20, 60, 140, 3.0f);
  UseRealPicks();
  const TSnapAbleCoord* c = snap->FindSnap(118, 81);
  ASSERT_EQ(KindOf(c), skIntersect);
  EXPECT_TRUE(Near(c->Point(), AtPixel(120, 80), 1e-3));
  const auto* x = static_cast<const TSnapIntersect*>(c);
  ASSERT_NE(x->Edge, nullptr);
  // The intersection keeps the crossing line's segment and names that line as its source, not the
  // hovered line.
  EXPECT_EQ(*x->Edge, TEdgeGL(level->NodeAt(0), level->NodeAt(1)));
  EXPECT_EQ(c->Source(), level);
  // The line 3 m above crosses only on screen.
  EXPECT_EQ(KindOf(snap->FindSnap(62, 81)), skOnLine);
  for (const auto& k : snap->Candidates())
    if (k->SnapKind() == skIntersect) {
      EXPECT_NE(k->Source(), above);
    }
}

TEST_F(SnappingTest, CentreOfACircleOnTheHoveredSegment) {
  // Eight nodes are spaced 45 degrees apart on a 4 m circle about the origin. The chord from
  // ring[1] to ring[0] shares both its nodes with the circle.
  std::vector<TVertexGL*> ring;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979 / 4;
    ring.push_back(Node(4.0f * float(std::cos(a)), 4.0f * float(std::sin(a))));
  }
  TCircleGL* circle = AddLine<TCircleGL>(ring);
  circle->SetShape(8, {0, 0, 0});
  TLineGL* chord = AddLine({ring[1], ring[0]});
  standIn.under = chord;
  // (134, 66) is near the chord's middle: ring[0] projects to (140, 80), and ring[1] to about
  // (128.3, 51.7).
  snap->FindSnap(134, 66);
  ASSERT_TRUE(HasKind(skCentre));
  standIn.under = nullptr;
  // The origin projects to (100, 80), within reach of (101, 79). The stored centre answers, so the
  // lookup is not asked again.
  const TSnapAbleCoord* c = snap->FindSnap(101, 79);
  ASSERT_EQ(KindOf(c), skCentre);
  EXPECT_EQ(c->Point(), (TV3f{0, 0, 0}));
  EXPECT_EQ(c->Source(), circle);
  EXPECT_EQ(standIn.squares, 1);
  // A line that shares only one node with the circle offers no centre.
  snap->Forget();
  // This line shares only ring[0] with the circle.
  standIn.under = AddLine({ring[0], Node(9, 0)});
  snap->FindSnap(145, 80);
  EXPECT_FALSE(HasKind(skCentre));
}

TEST_F(SnappingTest, PerpendicularFootNeedsABaseAndFallsInsideTheSegment) {
  TLineGL* l = LineBetween(50, 80, 150, 80);
  standIn.under = l;
  struct Case {
    bool hasBase;
    TV3f base;
    bool expectFoot;
  };
  // The first base, at pixel (80, 40) and 1 m up, drops its foot at (80, 80). The pointer at 81 is
  // one pixel from that foot.
  const Case cases[] = {
      {false, {}, false},
      {true, AtPixel(80, 40, 1.0f), true},
      {true, AtPixel(30, 40), false},   // the foot would be the end node
      {true, AtPixel(120, 80), false},  // the base lies on the segment
  };
  for (const Case& k : cases) {
    snap->Forget();
    hasBase = k.hasBase;
    base = k.base;
    const TSnapAbleCoord* c = snap->FindSnap(81, 80);
    EXPECT_EQ(HasKind(skFoot), k.expectFoot) << k.base.x;
    if (k.expectFoot) {
      ASSERT_EQ(KindOf(c), skFoot);
      EXPECT_TRUE(Near(c->Point(), AtPixel(80, 80)));
    }
  }
  snap->Forget();
  // The tool-base flag is passed through to FootSource.
  snap->SetUseToolBase(true);
  snap->FindSnap(81, 80);
  EXPECT_TRUE(lastUseToolBase);
}

TEST_F(SnappingTest, AFootThatNoLongerExistsIsNeverChosen) {
  TLineGL* l = LineBetween(50, 80, 150, 80);
  standIn.under = l;
  hasBase = true;
  base = AtPixel(80, 40);
  ASSERT_EQ(KindOf(snap->FindSnap(81, 80)), skFoot);
  // The base moves past the end: the same segment is hovered again, the foot is gone.
  base = AtPixel(20, 40);
  EXPECT_EQ(KindOf(snap->FindSnap(90, 80)), skOnLine);
  EXPECT_FALSE(HasKind(skFoot));
  // Even at the old foot's pixel, no foot is chosen.
  EXPECT_NE(KindOf(snap->FindSnap(80, 80)), skFoot);
}

TEST_F(SnappingTest, FaceOffersThePointUnderThePointerWithAUnitNormal) {
  FakeFace* face = FaceOver(20, 20, 120, 120, 0.5f);
  standIn.under = face;
  const TSnapAbleCoord* c = snap->FindSnap(60, 70);
  ASSERT_EQ(KindOf(c), skOnFace);
  EXPECT_TRUE(Near(c->Point(), AtPixel(60, 70, 0.5f)));
  // FakeFace reports a normal of (0, 0, 3); the candidate holds it at unit length.
  EXPECT_EQ(static_cast<const TSnapOnTriangle*>(c)->Normal, (TV3f{0, 0, 1}));
  EXPECT_EQ(c->ScreenX(), 60.5f);
  EXPECT_EQ(c->ScreenY(), 70.5f);
  EXPECT_EQ(snap->CurMesh(), face);
  // Off the face's square the ray test misses: nothing.
  standIn.under = face;
  // (150, 150) lies outside the face's pixels 20..120, so the ray test misses.
  EXPECT_EQ(snap->FindSnap(150, 150), nullptr);
}

TEST_F(SnappingTest, MovingFromAFaceOntoANodeInOneMoveKeepsTheNode) {
  FakeFace* face = FaceOver(20, 20, 120, 120);
  TVertexGL* n = NodeAtPixel(80, 70);
  UseRealPicks();
  // This confirms the ID table reports the face at (40, 40).
  ASSERT_EQ(table.PickSquare(40, 40, 7), face);
  ASSERT_EQ(KindOf(snap->FindSnap(40, 40)), skOnFace);
  // (81, 71) is one pixel from the node at (80, 70). Moving there clears the hovered mesh.
  const TSnapAbleCoord* c = snap->FindSnap(81, 71);
  ASSERT_EQ(KindOf(c), skNode);
  EXPECT_EQ(c->Point(), n->Position());
  EXPECT_EQ(snap->CurMesh(), nullptr);
}

TEST_F(SnappingTest, FacesOnlySearchLeavesTheStoredSwitchesAlone) {
  FakeFace* face = FaceOver(20, 20, 120, 120);
  TLineGL* l = LineBetween(50, 80, 150, 80);
  // A midpoint persisting from an earlier move is not offered to the face-only search.
  standIn.under = l;
  ASSERT_EQ(KindOf(snap->FindSnap(100, 80)), skMidpoint);
  // This copy shows afterwards that the face-only search leaves the switches unchanged.
  const auto stored = options.Snap;
  standIn.under = face;
  // (101, 81) is within reach of the stored midpoint, yet the face-only search gives the face.
  const TSnapAbleCoord* c = snap->SnapFacesOnly(101, 81);
  EXPECT_EQ(KindOf(c), skOnFace);
  EXPECT_EQ(options.Snap, stored);
  // The ordinary search still has every kind.
  standIn.under = l;
  EXPECT_EQ(KindOf(snap->FindSnap(100, 80)), skMidpoint);
  // With the face switch off, the face-only search finds nothing and still changes no switch.
  options.Snap[skOnFace] = 0;
  const auto stored2 = options.Snap;
  standIn.under = face;
  EXPECT_EQ(snap->SnapFacesOnly(60, 60), nullptr);
  EXPECT_EQ(options.Snap, stored2);
}

TEST_F(SnappingTest, KindSwitchesDecideWhatIsMade) {
  TLineGL* l = LineBetween(50, 80, 150, 80);
  standIn.under = l;
  // With every switch off, nothing is made, even with the line under the pointer.
  options.Snap = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(snap->FindSnap(100, 80), nullptr);
  EXPECT_TRUE(snap->Candidates().Empty());
  options.Snap[skNode] = 1;
  standIn.under = l->NodeAt(0);
  EXPECT_EQ(KindOf(snap->FindSnap(50, 80)), skNode);
}

TEST_F(SnappingTest, ObjectsThatLeaveTakeTheirCandidatesAndAreNeverRead) {
  TLineGL* across = LineBetween(20, 80, 180, 80);
  TLineGL* crossing = LineBetween(120, 20, 120, 140);
  UseRealPicks();
  ASSERT_EQ(KindOf(snap->FindSnap(118, 81)), skIntersect);
  const int before = redraws;
  // The crossing line leaves: only the candidates made from it go.
  lines.Remove(*crossing);
  // Each object that the removal put in released is dropped from both the snapper and the ID
  // table, and the list is then cleared.
  for (auto& o : released) {
    snap->Drop(*o);
    table.Drop(*o);
  }
  released.clear();
  EXPECT_FALSE(HasKind(skIntersect));
  EXPECT_TRUE(HasKind(skMidpoint));
  EXPECT_GT(redraws, before);  // the shown marker vanished
  // The hovered line leaves: everything goes.
  lines.Remove(*across);
  for (auto& o : released) {
    snap->Drop(*o);
    table.Drop(*o);
  }
  released.clear();
  EXPECT_TRUE(snap->Candidates().Empty());
  EXPECT_EQ(snap->CurEdge(), nullptr);
  EXPECT_EQ(snap->CurEdgeLine(), nullptr);
  // The table dropped the lines as well, so the old positions find nothing.
  EXPECT_EQ(snap->FindSnap(118, 81), nullptr);
  EXPECT_EQ(snap->FindSnap(100, 80), nullptr);
}

TEST_F(SnappingTest, AHoveredNodeThatChangesIsForgotten) {
  TVertexGL* n = NodeAtPixel(50, 50);
  standIn.under = n;
  ASSERT_EQ(KindOf(snap->FindSnap(50, 50)), skNode);
  // Drop returns false for an object that took no part in the candidates, and true for the hovered
  // node.
  EXPECT_FALSE(snap->Drop(*NodeAtPixel(10, 10)));
  EXPECT_TRUE(snap->Drop(*n));
  EXPECT_EQ(snap->CurNode(), nullptr);
  EXPECT_TRUE(snap->Candidates().Empty());
}

TEST_F(SnappingTest, RefreshScreenFollowsTheCameraAndHidesEveryMarker) {
  TLineGL* l = LineBetween(50, 80, 150, 80);
  standIn.under = l;
  ASSERT_EQ(KindOf(snap->FindSnap(100, 80)), skMidpoint);
  TViewState moved = camera.ViewState();
  // With eye and centre 1 m right, world x = 0 moves from pixel 100 to 100 + 10 * (0 - 1) = 90.
  // Its pixel centre is 90.5.
  moved.Eye.x += 1.0f;  // one metre right: ten pixels left on screen
  moved.Centre.x += 1.0f;
  camera.SetViewState(moved);
  ASSERT_TRUE(camera.SetupProjection(96.0));
  // This recomputes the candidates' screen positions and leaves none shown.
  snap->RefreshScreen();
  EXPECT_EQ(ShownCount(), 0);
  const TSnapAbleCoord* mid = nullptr;
  for (const auto& c : snap->Candidates())
    if (c->SnapKind() == skMidpoint) mid = c.get();
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->ScreenX(), 90.5f);
  EXPECT_EQ(mid->ScreenY(), 80.5f);
  snap->HideAll();
  EXPECT_EQ(ShownCount(), 0);
}

TEST_F(SnappingTest, NearestScreenSegmentWalksInNodeOrder) {
  // A closed square: its first segment runs from the last node back to the first.
  TVertexGL* a = NodeAtPixel(40, 40);
  TVertexGL* b = NodeAtPixel(140, 40);
  TVertexGL* c = NodeAtPixel(140, 120);
  TVertexGL* d = NodeAtPixel(40, 120);
  TLineGL* square = AddLine({a, b, c, d}, okClosedLine);
  // (42, 80) lies beside the left side d-a, (90, 118) by the bottom c-d, and (139, 60) by the
  // right side b-c.
  EXPECT_EQ(*snap->NearestScreenSegment(*square, 42, 80), TEdgeGL(d, a));
  EXPECT_EQ(*snap->NearestScreenSegment(*square, 90, 118), TEdgeGL(c, d));
  EXPECT_EQ(*snap->NearestScreenSegment(*square, 139, 60), TEdgeGL(b, c));
  TLineGL* open = AddLine({a, b, c}, okOpenLine);
  // The open line has no d-a segment; a-b, at 40 pixels, is nearer than b-c, at 98.
  EXPECT_EQ(*snap->NearestScreenSegment(*open, 42, 80), TEdgeGL(a, b));  // beside no segment
  TLineGL* single = AddLine({a});
  // A single node has no segment, so the result is null.
  EXPECT_EQ(snap->NearestScreenSegment(*single, 40, 40), nullptr);
}

}  // namespace
}  // namespace tessane
