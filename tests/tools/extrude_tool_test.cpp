// The extrude tool driven through the work manager over an off-screen paint of the default top
// view (1000 x 800 pixels, 4 mm to the pixel, the origin at pixel (500, 400)). The solids are
// checked as solids: every triangle edge of the made regions is shared by exactly two triangles
// (the surface is closed), every face looks away from the solid, and one extrusion is one undo
// step.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "document/command_scope.h"
#include "document/document_fixture.h"
#include "document/work_manager.h"
#include "platform/headless_gl.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "scene/base_tesser.h"
#include "tools/extrude_tool.h"
#include "tools/tool_factory.h"

namespace tessane {
namespace {

constexpr float kMetresPerPixel = 0.004f;

class ExtrudeToolTest : public DocumentFixture {
 protected:
  void SetUp() override {
    SetTimerFactory({});
    SetHostCallbacks({[](HostRequest, HostArgument) { return false; },
                      [this](HostMessage code) {
                        messages.push_back(code);
                        if (code == HostMessage::Notice) notices.push_back(HostText());
                      }});
    MeshSettings() = TMeshSettings{};
    root->Camera().SetViewportWidth(1000);
    root->Camera().SetViewportHeight(800);
    root->Camera().SetupProjection(96.0);
    AppOptions() = TAppOptions{};
    InstallToolFactory(*root);
    std::string error;
    gl_ = HeadlessGL::Create(1000, 800, &error);
    ASSERT_NE(gl_, nullptr) << error;
    glViewport(0, 0, 1000, 800);
    work = std::make_unique<TWorkManager>(*root);
    work->SetTool(kToolSelection);
  }
  void TearDown() override {
    TBaseTesser::FailForTests = false;
    work.reset();
    root->ReleasePaintResources();
    root->SetToolId(0);
    root->RecreateTool();
    AppOptions() = TAppOptions{};
    MeshSettings() = TMeshSettings{};
  }

  void Paint() {
    Commit();
    root->RenderFull(96.0);
    root->BuildPickTable();
    root->DrawOverlays();
    root->AfterPaint();
  }
  static int Px(float wx) { return int(std::lround(500.0f + wx / kMetresPerPixel)); }
  static int Py(float wy) { return int(std::lround(400.0f - wy / kMetresPerPixel)); }
  void Move(float wx, float wy) {
    work->Move(Px(wx), Py(wy), 0);
    static_cast<TManualTimer&>(work->MoveTimer()).Fire();
  }
  void Left(float wx, float wy) {
    Move(wx, wy);
    work->Press(Px(wx), Py(wy), kLeftButton, kLeftButton);
    work->Release(Px(wx), Py(wy), 0, kLeftButton);
  }
  // A region over a closed line through the points (counter-clockwise seen from above: its
  // normal points up), with the given double-sidedness.
  TContourGL* RegionOver(const std::vector<TV3f>& points, bool doubleSided = true,
                         const std::vector<std::vector<TV3f>>& holes = {}) {
    TLineList lines{Draw(points, okClosedLine)};
    for (const auto& hole : holes) lines.push_back(Draw(hole, okClosedLine));
    TContourGL* r = root->Meshes().MakeRegion(lines);
    EXPECT_NE(r, nullptr);
    if (r != nullptr) r->SetDoubleSided(doubleSided);
    Commit();
    return r;
  }
  // Selects the objects (as the selection tool leaves them) and chooses the extrude tool.
  TExtrudeTool& Use(const TGLObjectList& objects) {
    root->SelectManager().AddObjects(objects);
    work->SetTool(kToolExtrude);
    auto* tool = dynamic_cast<TExtrudeTool*>(root->Tool());
    EXPECT_NE(tool, nullptr);
    return *tool;
  }
  std::vector<TContourGL*> Regions() {
    std::vector<TContourGL*> out;
    root->Meshes().ForEach([&](TPickAbleObject& o) {
      if (o.Kind == okRegion) out.push_back(static_cast<TContourGL*>(&o));
    });
    return out;
  }
  // Edges used by a number of triangles other than two, over all regions: none for a closed
  // surface.
  std::size_t OpenEdges() {
    std::map<std::pair<const TVertexGL*, const TVertexGL*>, int> uses;
    for (const TContourGL* r : Regions())
      for (std::size_t f = 0; f < r->FaceCount(); ++f)
        for (std::size_t c = 0; c < 3; ++c) {
          const TVertexGL* a = r->Vertex(std::size_t(r->IndexAt(f * 3 + c)));
          const TVertexGL* b = r->Vertex(std::size_t(r->IndexAt(f * 3 + (c + 1) % 3)));
          ++uses[std::minmax(a, b)];
        }
    return std::size_t(
        std::count_if(uses.begin(), uses.end(), [](const auto& u) { return u.second != 2; }));
  }
  // Faces whose stored winding looks towards `inside` (a point inside a convex solid, or for a
  // hole's side any point of the hole's axis, `towards` false).
  std::size_t FacesLookingAt(const TContourGL& r, const TV3f& point) {
    std::size_t count = 0;
    for (std::size_t f = 0; f < r.FaceCount(); ++f) {
      const TV3f a = r.VertexPosition(std::size_t(r.IndexAt(f * 3)));
      const TV3f b = r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 1)));
      const TV3f c = r.VertexPosition(std::size_t(r.IndexAt(f * 3 + 2)));
      const TV3f n = Cross(b - a, c - a);
      const TV3f mid = (a + b + c) * (1.0f / 3.0f);
      if (Dot(n, point - mid) > 0.0) ++count;
    }
    return count;
  }
  std::size_t FaceTotal() {
    std::size_t n = 0;
    for (const TContourGL* r : Regions()) n += r->FaceCount();
    return n;
  }
  std::size_t FacesLookingInto(const TV3f& inside) {
    std::size_t n = 0;
    for (const TContourGL* r : Regions()) n += FacesLookingAt(*r, inside);
    return n;
  }

  std::unique_ptr<TWorkManager> work;
  std::unique_ptr<HeadlessGL> gl_;
  std::vector<std::string> notices;
  const std::vector<TV3f> square_{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
};

// A double-sided square region typed to 3000 mm: a closed box of one-sided regions (bottom,
// four-faced side, top) looking outwards; one undo step takes it all back and redo brings it.
TEST_F(ExtrudeToolTest, DoubleSidedRegionBecomesAClosedBoxInOneUndoStep) {
  TContourGL* base = RegionOver(square_);
  const std::size_t lines = Lines().Count(), nodes = Nodes().Count();
  Use({base});
  work->Text("3000");
  Commit();
  const std::vector<TContourGL*> regions = Regions();
  ASSERT_EQ(regions.size(), 3u);  // the bottom, the side band, the top copy
  EXPECT_EQ(Lines().Count(), lines + 1);
  EXPECT_EQ(Nodes().Count(), nodes + 4);
  EXPECT_EQ(FaceTotal(), 2u + 8u + 2u);
  EXPECT_EQ(OpenEdges(), 0u);
  EXPECT_EQ(FacesLookingInto({1, 1, 1.5f}), 0u);
  // Bottom and top become one-sided; the side keeps the region's double-sidedness.
  EXPECT_FALSE(regions[0]->IsDoubleSided());
  EXPECT_TRUE(regions[1]->IsDoubleSided());
  EXPECT_FALSE(regions[2]->IsDoubleSided());
  EXPECT_EQ(regions[0], base);
  EXPECT_TRUE(base->IsFlipped());
  float highest = 0;
  Nodes().ForEach(
      [&](TPickAbleObject& o) { highest = std::max(highest, static_cast<TVertexGL&>(o).GetZ()); });
  EXPECT_FLOAT_EQ(highest, 3.0f);
  EXPECT_TRUE(root->Selection().empty());
  ExpectConsistent();

  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Regions().size(), 1u);
  EXPECT_EQ(Lines().Count(), lines);
  EXPECT_EQ(Nodes().Count(), nodes);
  EXPECT_TRUE(base->IsDoubleSided());
  EXPECT_FALSE(base->IsFlipped());
  ExpectConsistent();
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(Regions().size(), 3u);
  EXPECT_EQ(OpenEdges(), 0u);
  ExpectConsistent();
}

// A one-sided region moves up itself: sides and top, no bottom left behind.
TEST_F(ExtrudeToolTest, OneSidedRegionMovesUpAsTheTop) {
  TContourGL* base = RegionOver(square_, false);
  TLineGL* outline = base->Line(0);
  TExtrudeTool& tool = Use({base});
  ASSERT_EQ(tool.Targets().size(), 1u);
  work->Text("1000");
  Commit();
  ASSERT_EQ(Regions().size(), 2u) << (notices.empty() ? "" : notices.back());
  EXPECT_NE(base->Line(0), outline);
  for (const TVertexGL* n : base->Line(0)->Nodes()) EXPECT_FLOAT_EQ(n->GetZ(), 1.0f);
  EXPECT_EQ(base->FaceCount(), 2u);
  EXPECT_EQ(FacesLookingInto({1, 1, 0.5f}), 0u);
  ExpectConsistent();
}

// Whatever way a region faces, and whichever sign the height has, the solid grows on the side
// the region faces along its direction and every face looks out of it; a double-sided region
// gives a closed solid.
TEST_F(ExtrudeToolTest, FlippedAndOneSidedRegionsGrowTheWayTheyFace) {
  struct Case {
    bool doubleSided, flipped;
    float height;
  };
  for (const Case c : {Case{true, false, 1}, Case{true, true, 1}, Case{false, true, 1},
                       Case{false, false, -1}, Case{true, true, -1}}) {
    SCOPED_TRACE(testing::Message() << c.doubleSided << c.flipped << c.height);
    TContourGL* base = RegionOver(square_, c.doubleSided);
    base->SetFlip(c.flipped);
    Commit();
    const std::optional<TExtrudeTarget> target = MakeExtrudeTarget(*base, 0, {0, 0, 1});
    ASSERT_TRUE(target.has_value());
    EXPECT_FLOAT_EQ(target->Direction.z, c.flipped ? -1.0f : 1.0f);
    {
      TCommandScope operation(*root, TLastCommand::ToolOperation);
      ASSERT_TRUE(Extrude(*root, {*target}, c.height).Done());
    }
    const float middle = target->Direction.z * c.height / 2;
    EXPECT_EQ(FacesLookingInto({1, 1, middle}), 0u);
    if (c.doubleSided) {
      EXPECT_EQ(OpenEdges(), 0u);
    }
    ExpectConsistent();
    root->Clear();
  }
}

// The sides and the top take the region's colouring: vertex colours node by node (each copied
// node takes the colour of the node under it) and textures.
TEST_F(ExtrudeToolTest, SidesAndTopTakeTheRegionsColouring) {
  TContourGL* painted = RegionOver(square_);
  painted->SetVertexColouring(true);
  const TVertexGL* corner = painted->Line(0)->NodeAt(2);
  painted->SetVertexColour(*corner, PackColour({10, 20, 30}, 255));
  TContourGL* textured = RegionOver({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}});
  textured->SetTexture(7);
  Commit();
  Use({painted, textured});
  work->Text("1000");
  Commit();
  std::size_t checked = 0;
  for (const TContourGL* r : Regions()) {
    if (r == painted || r == textured) continue;
    if (r->ColourMode() == cmTexture) {
      EXPECT_EQ(r->Texture(), 7);
      EXPECT_EQ(r->ColourCells(), r->IndexCount() + 2);
      ++checked;
      continue;
    }
    ASSERT_EQ(r->ColourMode(), cmVertex);
    for (std::size_t i = 0; i < r->VertexCount(); ++i) {
      const TVertexGL* v = r->Vertex(i);
      if (v->GetX() == corner->GetX() && v->GetY() == corner->GetY()) {
        EXPECT_EQ(r->VertexColourOf(*v), PackColour({10, 20, 30}, 255)) << "z " << v->GetZ();
      }
    }
    ++checked;
  }
  EXPECT_EQ(checked, 4u);  // two sides, two tops
  ExpectConsistent();
}

// Height 0 makes nothing (no zero-height sides), says why in the status bar and leaves no undo
// step; a typed size keeps the sign the height had.
TEST_F(ExtrudeToolTest, HeightZeroIsRefusedAndTypedSizesKeepTheSign) {
  TContourGL* base = RegionOver(square_);
  const bool couldUndo = root->Recycle().CanUndo();
  const std::int32_t position = root->Recycle().Position();
  TExtrudeTool& tool = Use({base});
  work->Text("0");
  Commit();
  EXPECT_EQ(Regions().size(), 1u);
  EXPECT_EQ(root->Recycle().Position(), position);
  EXPECT_EQ(root->Recycle().CanUndo(), couldUndo);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), kRefuseZeroHeight);
  EXPECT_EQ(tool.Targets().size(), 1u);  // the targets stay for another try
  // Heights that are not finite numbers are refused too.
  for (const float bad :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    TExtrusionResult made;
    {
      TCommandScope operation(*root, TLastCommand::ToolOperation);
      made = Extrude(*root, tool.Targets(), bad);
    }
    EXPECT_EQ(made.Refusal, kRefuseBadHeight);
    EXPECT_EQ(Regions().size(), 1u);
    EXPECT_EQ(root->Recycle().Position(), position);
  }

  TExtrudeTool::Height() = -0.2f;  // as the pointer would leave it below the region
  work->Text("500");
  Commit();
  ASSERT_EQ(Regions().size(), 3u);
  float lowest = 0;
  Nodes().ForEach(
      [&](TPickAbleObject& o) { lowest = std::min(lowest, static_cast<TVertexGL&>(o).GetZ()); });
  EXPECT_FLOAT_EQ(lowest, -0.5f);
  EXPECT_EQ(OpenEdges(), 0u);
  EXPECT_EQ(FacesLookingInto({1, 1, -0.25f}), 0u);
  ExpectConsistent();
}

// A target that cannot be extruded (here a closed line whose face fails to triangulate) stops
// the whole extrusion before anything changed: the region beside it stays as it was too.
TEST_F(ExtrudeToolTest, AFailingTargetLeavesTheDocumentAsItWas) {
  TContourGL* base = RegionOver(square_);
  TLineGL* closed = Draw({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}, okClosedLine);
  Commit();
  const std::size_t lines = Lines().Count(), nodes = Nodes().Count();
  const std::int32_t position = root->Recycle().Position();
  TExtrudeTool& tool = Use({base, closed});
  ASSERT_EQ(tool.Targets().size(), 2u);
  TBaseTesser::FailForTests = true;
  work->Text("1000");
  TBaseTesser::FailForTests = false;
  Commit();
  EXPECT_EQ(Regions().size(), 1u);
  EXPECT_EQ(Lines().Count(), lines);
  EXPECT_EQ(Nodes().Count(), nodes);
  EXPECT_TRUE(base->IsDoubleSided());
  EXPECT_EQ(base->Line(0)->NodeAt(0)->GetZ(), 0.0f);
  EXPECT_EQ(root->Recycle().Position(), position);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), kRefuseNoFace);
  ExpectConsistent();
}

// The taper leans every side by the same angle: each edge of the copy runs parallel to its
// edge below, moved in by tan(angle) x height, also at the inner corner of an L. 90 and -90
// leave the sides upright.
TEST_F(ExtrudeToolTest, TaperMovesEveryEdgeInByTheSameDistance) {
  const std::vector<TV3f> ell{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {2, 4, 0}, {0, 4, 0}};
  struct Case {
    int taper;
    float inset;  // per metre of height
  };
  for (const Case c : {Case{30, float(std::tan(std::numbers::pi / 6))},
                       Case{-20, float(std::tan(-std::numbers::pi / 9))}, Case{90, 0.0f},
                       Case{-90, 0.0f}, Case{0, 0.0f}}) {
    SCOPED_TRACE(c.taper);
    TLineGL* outline = Draw(ell, okClosedLine);
    AppOptions().ExtrudeTaper = c.taper;
    const std::optional<TExtrudeTarget> target = MakeExtrudeTarget(*outline, c.taper, {0, 0, 1});
    ASSERT_TRUE(target.has_value());
    const std::vector<TExtrudeTarget> targets{*target};
    const float height = 0.5f;
    const std::vector<TV3f> top = targets[0].Outlines[0].TopPositions(targets[0].Direction, height);
    ASSERT_EQ(top.size(), ell.size());
    for (std::size_t i = 0; i < ell.size(); ++i) {
      const std::size_t j = (i + 1) % ell.size();
      const TV3f edge = Normalize(ell[j] - ell[i]);
      const TV3f inward = Cross(TV3f{0, 0, 1}, edge);  // counter-clockwise outline
      for (const std::size_t k : {i, j}) {
        EXPECT_FLOAT_EQ(top[k].z, height);
        EXPECT_NEAR(Dot(top[k] - ell[k], inward), c.inset * height, 1e-5) << "edge " << i;
      }
    }
    root->Lines().Remove(*outline);
  }
}

// A region with a hole: the hole gets its own side, looking into the hole; the solid is closed
// and every face looks out of the material.
TEST_F(ExtrudeToolTest, RegionWithAHoleGetsAnInnerSideLookingIntoTheHole) {
  TContourGL* base = RegionOver({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true,
                                {{{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}});
  Use({base});
  work->Text("1000");
  Commit();
  ASSERT_EQ(Regions().size(), 4u);  // bottom, outer side, inner side, top
  EXPECT_EQ(OpenEdges(), 0u);
  std::size_t wrong = 0, faces = 0;
  for (const TContourGL* r : Regions())
    for (std::size_t f = 0; f < r->FaceCount(); ++f, ++faces) {
      const TV3f a = r->VertexPosition(std::size_t(r->IndexAt(f * 3)));
      const TV3f b = r->VertexPosition(std::size_t(r->IndexAt(f * 3 + 1)));
      const TV3f c = r->VertexPosition(std::size_t(r->IndexAt(f * 3 + 2)));
      const TV3f n = Cross(b - a, c - a);
      const TV3f mid = (a + b + c) * (1.0f / 3.0f);
      if (std::fabs(n.z) > 1e-6f) {
        // Bottom looks down, top up.
        if ((n.z > 0) != (mid.z > 0.5f)) ++wrong;
        continue;
      }
      // Walls: the hole's look at the hole's axis, the outer ones away from it.
      const bool inner = std::fabs(mid.x - 2) < 1.01f && std::fabs(mid.y - 2) < 1.01f;
      const double towardsAxis = Dot(n, TV3f{2, 2, mid.z} - mid);
      if ((towardsAxis > 0) != inner) ++wrong;
    }
  EXPECT_EQ(faces, 8u + 8u + 8u + 8u);
  EXPECT_EQ(wrong, 0u);
  ExpectConsistent();
}

// An open line becomes one closed line with its copy, carrying a wall region; a line-type
// target that is closed gets a bottom, a side and a top. Sides and walls keep their faces when
// their lines change and the regions are rebuilt.
TEST_F(ExtrudeToolTest, LinesBecomeWallsAndBoxesThatSurviveARebuild) {
  TLineGL* open = Draw({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}});
  TRectGL* rect = DrawRect(5, 0, 1, 1);
  TCircleGL* circle = DrawCircle(10, 0, 1, 12);
  Commit();
  Use({open, rect, circle});
  work->Text("2000");
  Commit();
  EXPECT_EQ(open->Kind, okClosedLine);
  ASSERT_EQ(open->NodeSlots(), 6u);
  EXPECT_FLOAT_EQ(open->NodeAt(3)->GetZ(), 2.0f);
  EXPECT_FLOAT_EQ(open->NodeAt(3)->GetX(), 3.0f);  // the copy runs back along the line
  EXPECT_FLOAT_EQ(open->NodeAt(3)->GetY(), 2.0f);
  // The wall; the rectangle's bottom, side and top; the circle's, its side smooth.
  ASSERT_EQ(Regions().size(), 7u);
  std::size_t faces = FaceTotal();
  EXPECT_EQ(faces, 4u + (2u + 8u + 2u) + (10u + 24u + 10u));
  std::size_t smooth = 0;
  for (const TContourGL* r : Regions()) smooth += r->IsSmooth();
  EXPECT_EQ(smooth, 1u);
  std::size_t circles = 0;
  Lines().ForEach([&](TPickAbleObject& o) { circles += o.Kind == okCircle; });
  EXPECT_EQ(circles, 2u);  // the circle's copy is a circle too
  ExpectConsistent();
  // Every line is marked changed: each region is rebuilt from its lines.
  Lines().ForEach([](TPickAbleObject& o) { o.BeginChange(cfGeometry); });
  Commit();
  EXPECT_EQ(FaceTotal(), faces);
  ExpectConsistent();
}

// With the height locked, choosing the targets extrudes at once by the locked height.
TEST_F(ExtrudeToolTest, LockedHeightExtrudesWhenTheSelectionChanges) {
  TContourGL* base = RegionOver(square_);
  work->SetTool(kToolExtrude);
  AppOptions().ExtrudeHeight = TLockedFloat{true, 0.75f};
  root->SelectManager().AddObjects({base});
  Commit();
  ASSERT_EQ(Regions().size(), 3u);
  float highest = 0;
  Nodes().ForEach(
      [&](TPickAbleObject& o) { highest = std::max(highest, static_cast<TVertexGL&>(o).GetZ()); });
  EXPECT_FLOAT_EQ(highest, 0.75f);
  EXPECT_FLOAT_EQ(TExtrudeTool::Height(), 0.75f);  // a locked height stays
  ExpectConsistent();
}

// The property bar: the name only with targets, the taper clamped, the height lock's rules; a
// locked height extrudes as soon as it is locked over targets. Enter alone extrudes nothing while
// the height is neither pointed at nor locked. Regions stay shown while the tool lives.
TEST_F(ExtrudeToolTest, OptionsClampTheTaperAndLockTheHeight) {
  work->SetTool(kToolExtrude);
  auto* tool = dynamic_cast<TExtrudeTool*>(root->Tool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(messages.back(), HostMessage::MeshesOverrideBegin);
  EXPECT_EQ(tool->OptionCount(), 2);
  struct Case {
    int typed, kept;
  };
  for (const Case c : {Case{120, 90}, Case{-200, -90}, Case{12, 12}}) {
    tool->SetOption(1, TOptionItem(TOptionKind::Int, "倾角", std::int32_t(c.typed)));
    TOptionItem item;
    tool->GetOption(1, item);
    EXPECT_EQ(std::get<std::int32_t>(item.Value), c.kept);
  }
  // The lock button with nothing typed: a height of 0 locks as 1 mm; unlocked again without
  // targets the height is cleared.
  const TOptionItem toggle(TOptionKind::LockedLength, "高度", std::monostate{});
  tool->SetOption(2, toggle);
  EXPECT_TRUE(TExtrudeTool::HeightLocked());
  EXPECT_FLOAT_EQ(TExtrudeTool::Height(), 0.001f);
  tool->SetOption(2, toggle);
  EXPECT_FALSE(TExtrudeTool::HeightLocked());
  EXPECT_EQ(TExtrudeTool::Height(), 0.0f);

  TContourGL* base = RegionOver(square_);
  root->SelectManager().AddObjects({base});
  ASSERT_EQ(tool->Targets().size(), 1u);
  EXPECT_EQ(tool->OptionCount(), 3);
  work->Text("");  // Enter: no height was given yet
  Commit();
  EXPECT_EQ(Regions().size(), 1u);
  TLockedFloat typed{false, 0.25f};
  tool->SetOption(3, TOptionItem(TOptionKind::LockedLength, "高度", &typed));
  Commit();
  EXPECT_EQ(Regions().size(), 3u);
  EXPECT_TRUE(TExtrudeTool::HeightLocked());
  EXPECT_FLOAT_EQ(TExtrudeTool::Height(), 0.25f);
  work->SetTool(kToolSelection);
  EXPECT_EQ(messages.back(), HostMessage::MeshesOverrideEnd);
  ExpectConsistent();
}

// Pointing: a click on the selected region picks it, the pointer measures the height (in the top
// view: its distance from the base point) and the preview shows the copy; the next click
// creates.
TEST_F(ExtrudeToolTest, PointerGivesTheHeightAndThePreview) {
  TContourGL* base = RegionOver(square_);
  Paint();
  TExtrudeTool& tool = Use({base});
  Paint();
  Left(1, 1);
  ASSERT_TRUE(tool.Picked);
  EXPECT_NEAR(tool.BasePoint.x, 1.0f, 0.01f);
  Move(1.4f, 1);
  EXPECT_NEAR(TExtrudeTool::Height(), 0.4f, 0.01f);
  // The preview draws the copy's outline in the colour of meshes being transformed.
  Paint();
  root->RenderFast();
  glFinish();
  const std::vector<std::uint8_t> pixels = gl_->ReadPixelsRGBA();
  const TColourRGB preview = root->DrawSettings().MeshesTransforming;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    if (TColourRGB{pixels[i], pixels[i + 1], pixels[i + 2]} == preview) ++shown;
  EXPECT_GT(shown, 100u);
  Left(1.4f, 1);
  Commit();
  EXPECT_FALSE(tool.Picked);
  EXPECT_EQ(Regions().size(), 3u);
  EXPECT_EQ(OpenEdges(), 0u);
  ExpectConsistent();
}

// Seen obliquely, the pointer's ray passes the line through the base point along the direction:
// the height is where they come closest, above or below the region.
TEST_F(ExtrudeToolTest, PointerSeenObliquelyGivesTheHeightWhereTheRayPassesTheLine) {
  TContourGL* base = RegionOver(square_);
  TCameraGL& camera = root->Camera();
  camera.SetProjection(false);
  camera.SetUp({0, 0, 1});
  camera.SetEye({-6, -9, 7});
  camera.SetCentre({1, 1, 1});
  camera.SetDepthRange(200);
  Paint();
  TExtrudeTool& tool = Use({base});
  Paint();
  auto screen = [&](const TV3f& p) {
    float sx = 0, sy = 0;
    EXPECT_TRUE(camera.WorldToScreen(p, sx, sy));
    return std::array<int, 2>{int(std::lround(sx)), int(std::lround(sy))};
  };
  const auto press = screen({1, 1, 0});
  work->Move(press[0], press[1], 0);
  static_cast<TManualTimer&>(work->MoveTimer()).Fire();
  work->Press(press[0], press[1], kLeftButton, kLeftButton);
  work->Release(press[0], press[1], 0, kLeftButton);
  ASSERT_TRUE(tool.Picked);
  for (const float wanted : {2.0f, 0.5f, -1.0f}) {
    const auto at = screen(TV3f{1, 1, wanted} + TV3f{0.02f, 0, 0});  // beside the line's point
    work->Move(at[0], at[1], 0);
    static_cast<TManualTimer&>(work->MoveTimer()).Fire();
    EXPECT_NEAR(TExtrudeTool::Height(), wanted, 0.05f);
  }
}

// A positive taper narrows the solid: the outline's copy moves in, a hole's copy moves out.
TEST_F(ExtrudeToolTest, TaperWidensHoles) {
  TContourGL* base = RegionOver({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true,
                                {{{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}}});  // drawn clockwise
  const std::optional<TExtrudeTarget> target = MakeExtrudeTarget(*base, 10, {0, 0, 1});
  ASSERT_TRUE(target.has_value());
  ASSERT_EQ(target->Outlines.size(), 2u);
  const TV3f centre{2, 2, 0};
  for (std::size_t k = 0; k < 2; ++k) {
    const TExtrudeOutline& outline = target->Outlines[k];
    const std::vector<TV3f> top = outline.TopPositions(target->Direction, 1);
    for (std::size_t i = 0; i < top.size(); ++i) {
      const TV3f below = outline.Line->NodePos(i);
      const TV3f above{top[i].x, top[i].y, 0};
      const double grows = Length(above - centre) - Length(below - centre);
      if (outline.Hole)
        EXPECT_GT(grows, 0.1) << "hole node " << i;
      else
        EXPECT_LT(grows, -0.1) << "outline node " << i;
    }
  }
}

// The hot object under the pointer is the last line-type object or region there: nodes are
// passed over, and nothing else is offered.
TEST_F(ExtrudeToolTest, HotObjectIsTheLastLineOrRegionUnderThePointer) {
  TContourGL* face = RegionOver(square_);
  TLineGL* outline = face->Line(0);
  TVertexGL* node = outline->NodeAt(0);
  work->SetTool(kToolExtrude);
  auto& tool = dynamic_cast<TExtrudeTool&>(*root->Tool());
  struct Case {
    TGLObjectList list;
    TPickAbleObject* hot;
  };
  for (Case c :
       {Case{{face, outline, node}, outline}, Case{{face, node}, face}, Case{{node}, nullptr}}) {
    TSelectNotify args{TSelectNotifyCode::Hovered, &c.list, false, false, nullptr};
    tool.SelectionNotify(args);
    EXPECT_TRUE(args.Replaced);
    EXPECT_EQ(args.Candidate, c.hot);
  }
}

}  // namespace
}  // namespace tessane
