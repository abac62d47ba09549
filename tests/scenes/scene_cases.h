// The reference scenes made by code: each case builds its project through the document API, as
// the editor's tools would leave it, and sets the camera the picture is taken with. A new case is
// one more entry in SceneCases(); regenerating writes its folder (see reference_scenes_test.cpp).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/root.h"
#include "document/weld_commands.h"
#include "geometry/matrices.h"
#include "scene/base_tesser.h"
#include "scene/collections.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "scene/nodes.h"
#include "scene/solids.h"
#include "scene/sweeps.h"
#include "tools/bevel_tool.h"
#include "tools/bool_results.h"
#include "tools/extend_tool.h"
#include "tools/extrude_outlines.h"
#include "tools/extrusion.h"
#include "tools/finish_operation.h"
#include "tools/offset_geometry.h"
#include "tools/offset_tool.h"
#include "tools/trim_tool.h"

namespace tessane::scenes {

// How a line looks: colour, width in pixels, dash pattern (bit 0 first) and its scale.
struct TStroke {
  TColourRGB Colour{0, 0, 0};
  int Width = 1;
  std::uint16_t Pattern = 0xFFFF;
  int Scale = 1;
};

// Adds objects to a document the way the drawing tools do: the line is built outside the scene,
// then joins it with its new nodes.
class TCaseBuilder {
 public:
  explicit TCaseBuilder(TRootGL& root) : root_(root) {}

  TRootGL& Root() { return root_; }
  TCameraGL& Camera() { return root_.Camera(); }

  TLineGL* Line(const std::vector<TV3f>& points, const TStroke& stroke = {}) {
    return Add(TLineGL::New(), points, stroke);
  }
  TLineGL* ClosedLine(const std::vector<TV3f>& points, const TStroke& stroke = {}) {
    auto line = TLineGL::New();
    line->Kind = okClosedLine;
    return Add(std::move(line), points, stroke);
  }
  // An axis-aligned rectangle on the plane z with its lower left corner at (x, y).
  TRectGL* Rect(float x, float y, float w, float h, const TStroke& stroke = {}, float z = 0) {
    return Add(TRectGL::New(), {{x, y, z}, {x, y + h, z}, {x + w, y + h, z}, {x + w, y, z}},
               stroke);
  }
  // A circle of `segments` nodes on the plane z, node 0 on the +x side of the centre.
  TCircleGL* Circle(float cx, float cy, float r, int segments, const TStroke& stroke = {},
                    float z = 0) {
    std::vector<TV3f> points;
    for (int i = 0; i < segments; ++i) {
      const double a = 2.0 * 3.14159265358979323846 * i / segments;
      points.push_back({cx + r * float(std::cos(a)), cy + r * float(std::sin(a)), z});
    }
    TCircleGL* circle = Add(TCircleGL::New(), points, stroke);
    circle->SetShape(static_cast<std::uint8_t>(segments), {cx, cy, z});
    return circle;
  }

  // A region over closed lines (main contour first, then holes), as the region command makes it,
  // in a colour of its own.
  TContourGL* Region(const TLineList& lines, TColourRGB colour = {255, 255, 0}) {
    TContourGL* region = root_.Meshes().MakeRegion(lines);
    region->SetColour(colour);
    return region;
  }
  // The closed line and its region in one.
  TContourGL* Face(const std::vector<TV3f>& points, TColourRGB colour = {255, 255, 0}) {
    return Region({ClosedLine(points)}, colour);
  }

  // Hides one object as the hide command does: invisible and listed in the hide box.
  void Hide(TPickAbleObject& object) {
    object.SetVisible(false);
    root_.HideList().Add(&object);
  }
  // Shows or hides whole kinds, as the hide menu does.
  void ShowKinds(bool nodes, bool lines) {
    root_.Nodes().SetShown(nodes);
    root_.Lines().SetShown(lines);
  }

  // Fits everything visible into the view with a margin, so wide lines at the edges show whole.
  void Fit() {
    Camera().ZoomExtents();
    Camera().SetScale(Camera().Scale() * 0.85f);
  }
  // Looks straight down (the top view keeps the projection: parallel in a new document).
  void TopView() {
    Camera().ViewTop();
    Fit();
  }

 private:
  template <class T>
  T* Add(std::unique_ptr<T> line, const std::vector<TV3f>& points, const TStroke& stroke) {
    std::vector<std::unique_ptr<TVertexGL>> nodes;
    for (const TV3f& p : points) {
      nodes.push_back(std::make_unique<TVertexGL>(p));
      line->AddNode(nodes.back().get());
    }
    line->SetColour(stroke.Colour);
    line->SetWidth(stroke.Width);
    line->SetStylePattern(static_cast<std::int16_t>(stroke.Pattern));
    line->SetStyleScale(stroke.Scale);
    T* raw = line.get();
    root_.Lines().Add(std::move(line), root_.Nodes(), std::move(nodes));
    return raw;
  }

  TRootGL& root_;
};

// One reference scene: its folder name, what its picture shows, its size, and how it is built.
struct TSceneCase {
  std::string Name;
  std::string Shows;
  int Width = 160;
  int Height = 120;
  std::function<void(TCaseBuilder&)> Build;
};

namespace detail {

constexpr TColourRGB kBlack{0, 0, 0};
constexpr TColourRGB kRed{220, 0, 0};
constexpr TColourRGB kGreen{0, 150, 0};
constexpr TColourRGB kBlue{0, 0, 220};
constexpr TColourRGB kOrange{240, 130, 10};
constexpr TColourRGB kPurple{130, 40, 170};
constexpr TColourRGB kGrey{170, 170, 170};

// An open zigzag and a star outline, the figure the node cases show.
inline void NodeFigure(TCaseBuilder& b) {
  b.Line({{0, 0, 0}, {1.5f, 3, 0}, {3, 0, 0}, {4.5f, 3, 0}, {6, 0, 0}}, {kBlack, 1});
  std::vector<TV3f> star;
  for (int i = 0; i < 10; ++i) {
    const double a = 3.14159265358979323846 * (0.5 + 0.2 * i);
    const float r = i % 2 == 0 ? 2.0f : 0.9f;
    star.push_back({9.5f + r * float(std::cos(a)), 1.5f + r * float(std::sin(a)), 0});
  }
  b.ClosedLine(star, {kRed, 1});
  b.Rect(0, 4, 11.5f, 0.8f, {kBlack, 1});
}

// A house of lines: a 6 x 4 m box 3 m high with a gable roof up to 5 m, its front at y = 0.
inline void House(TCaseBuilder& b, const TStroke& walls, const TStroke& roof) {
  b.Rect(0, 0, 6, 4, walls);
  b.Rect(0, 0, 6, 4, walls, 3);
  for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {6.0f, 0.0f}, {6.0f, 4.0f}, {0.0f, 4.0f}})
    b.Line({{x, y, 0}, {x, y, 3}}, walls);
  b.ClosedLine({{0, 0, 3}, {3, 0, 5}, {6, 0, 3}}, roof);
  b.ClosedLine({{0, 4, 3}, {3, 4, 5}, {6, 4, 3}}, roof);
  b.Line({{3, 0, 5}, {3, 4, 5}}, roof);
  // A door in the front wall.
  b.Line({{1, 0, 0}, {1, 0, 2}, {2, 0, 2}, {2, 0, 0}}, walls);
}

// The house on a grey ground grid of 2 m squares, seen from eye height in front of it.
inline void HouseFromEyeHeight(TCaseBuilder& b) {
  b.ShowKinds(false, true);
  for (int x = -15; x <= 21; x += 2) b.Line({{float(x), -10, 0}, {float(x), 40, 0}}, {kGrey, 1});
  for (int y = -10; y <= 40; y += 2) b.Line({{-15, float(y), 0}, {21, float(y), 0}}, {kGrey, 1});
  House(b, {kBlack, 2}, {kRed, 2});
  TCameraGL& camera = b.Camera();
  camera.SetProjection(false);
  camera.SetEye({-4, -12, 1.5f});
  camera.SetCentre({3, 2, 1.5f});
  camera.SetUp({0, 0, 1});
  camera.SetDepthRange(200);
  // About 56 degrees across a 200-pixel view.
  camera.SetScale(0.5f);
}

// Whether two of the region's triangles meet along the edge a-c.
inline bool HasEdge(const TContourGL& region, const TVertexGL* a, const TVertexGL* c) {
  int faces = 0;
  for (std::size_t f = 0; f < region.FaceCount(); ++f) {
    int ends = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const TVertexGL* v = region.Vertex(std::size_t(region.IndexAt(f * 3 + k)));
      ends += v == a || v == c;
    }
    faces += ends == 2;
  }
  return faces == 2;
}

// An L-shaped region with a square hole and a round (24-segment) hole.
inline void RegionWithHoles(TCaseBuilder& b) {
  b.ShowKinds(false, true);
  TLineGL* outline =
      b.ClosedLine({{0, 0, 0}, {8, 0, 0}, {8, 3, 0}, {3, 3, 0}, {3, 6, 0}, {0, 6, 0}});
  TLineGL* square =
      b.ClosedLine({{0.8f, 0.8f, 0}, {2.2f, 0.8f, 0}, {2.2f, 2.2f, 0}, {0.8f, 2.2f, 0}});
  TLineGL* round = b.Circle(6, 1.5f, 0.8f, 24);
  b.Region({outline, square, round}, {60, 170, 60});
  b.TopView();
}

// Extrudes one region or line-type object upwards as the extrude tool does.
inline void ExtrudeUp(TCaseBuilder& b, TPickAbleObject& object, float height, int taper = 0) {
  if (const std::optional<TExtrudeTarget> target = MakeExtrudeTarget(object, taper, {0, 0, 1}))
    Extrude(b.Root(), {*target}, height);
}

// Looks at everything from the front left, above (or from below), in perspective or parallel.
inline void Oblique(TCaseBuilder& b, bool fromBelow, bool parallel = false) {
  TCameraGL& camera = b.Camera();
  camera.ZoomExtents();
  TV3f centre = camera.Centre();
  camera.SetProjection(parallel);
  camera.SetUp({0, 0, 1});
  camera.SetEye({centre.x - 4, centre.y - 6, centre.z + (fromBelow ? -9.0f : 9.0f)});
  camera.SetCentre(centre);
  camera.SetDepthRange(200);
  camera.SetScale(0.5f);
}

// A 4 x 3 rectangle and a circle of radius 1.8 about its upper right corner, combined as the
// boolean tool combines them (the rectangle is A, the circle B, and B leaves); every result
// outline carries a region of its own colour so the answer's surface shows.
inline void RectCircleBoolean(TCaseBuilder& b, TBoolOperation operation) {
  b.ShowKinds(false, true);
  TRectGL* a = b.Rect(0, 0, 4, 3, {kBlack, 2});
  TCircleGL* circle = b.Circle(4, 3, 1.8f, 24, {kBlack, 2});
  b.TopView();  // the same frame for every operation: both shapes in view
  TBaseBool engine(kInitialPickTolerance);
  engine.Operation = operation;
  engine.SetA(a);
  engine.SetB(circle);
  std::vector<TLineGL*> made;
  if (ApplyBoolStep(b.Root(), engine, *a, made) == TBoolStep::Replaced)
    b.Root().Lines().Remove(*circle);
  const TColourRGB colours[] = {{255, 255, 0}, {0, 170, 170}, kOrange};
  for (std::size_t i = 0; i < made.size(); ++i) {
    made[i]->SetWidth(2);
    b.Region({made[i]}, colours[i % 3]);
  }
}

// The trim or extend tool clicked on `line` at the world point `at` with `boundary` picked, in the
// top view the picture is taken in.
template <class TTool>
inline void ClickBoundaryTool(TCaseBuilder& b, TPickAbleObject& boundary, TLineGL& line,
                              const TV3f& at) {
  b.TopView();
  b.Camera().SetupProjection(96.0);
  TTool tool(b.Root());
  float x = 0, y = 0;
  if (tool.SetBoundary(&boundary) && b.Camera().WorldToScreen(at, x, y)) tool.ApplyAt(line, x, y);
  b.Root().CommitStep();
}

// The offset tool on one line, picked at its segment ending at node k, applied at `angle` and
// `distance` as a click would.
inline void OffsetLine(TCaseBuilder& b, TLineGL& line, std::size_t k, int angle, float distance) {
  const TAppOptions saved = AppOptions();
  b.Root().SelectManager().AddObjects({&line});
  {
    TOutLineTool tool(b.Root());
    tool.Picked = true;
    tool.RefLine = &line;
    const std::size_t n = line.NodeSlots();
    tool.RefDir = Normalize(line.NodePos(k) - line.NodePos(k == 0 ? n - 1 : k - 1));
    if (SegmentNormal(line, k, tool.RefNormal)) {
      tool.SegmentIndex.assign(tool.Lines.size(), k);
      tool.Angle = {true, angle};
      tool.Apply(distance);
    }
    b.Root().ClearSelection();
  }
  AppOptions() = saved;
  b.Root().CommitStep();
}

// The bevel tool on node `corner` of the line with the method and value given; the tool settings
// are put back afterwards so the project keeps its defaults.
inline void BevelCorner(TCaseBuilder& b, TLineGL& line, std::size_t corner, int method,
                        float value) {
  const TAppOptions saved = AppOptions();
  AppOptions().BevelMethod = static_cast<std::uint8_t>(method);
  AppOptions().BevelValue = {false, value};
  b.Root().SelectManager().AddObjects({line.NodeAt(corner)});
  {
    TBevelTool tool(b.Root());
    tool.Apply();
  }
  AppOptions() = saved;
  b.Root().CommitStep();
}

// An L of two 3 m legs with a 2-pixel stroke, its corner at (3, 0).
inline TLineGL* Ell(TCaseBuilder& b) {
  b.ShowKinds(false, true);
  return b.Line({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, {kBlack, 2});
}

}  // namespace detail

inline const std::vector<TSceneCase>& SceneCases() {
  using namespace detail;
  static const std::vector<TSceneCase> cases = {
      {"line_widths", "eight black lines, 1 to 8 pixels wide from the top down", 160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         for (int w = 1; w <= 8; ++w)
           b.Line({{0, float(8 - w), 0}, {10, float(8 - w), 0}}, {kBlack, w});
         b.TopView();
       }},
      {"dash_patterns", "the standard dash patterns at scale 1, then scaled and wide ones", 160,
       120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         const TStroke strokes[] = {{kBlue, 1, 0xCCCC, 1}, {kBlue, 1, 0xE4E4, 1},
                                    {kBlue, 1, 0x8FF8, 1}, {kBlue, 1, 0x9FE4, 1},
                                    {kBlue, 1, 0x8888, 1}, {kBlue, 1, 0xCCCC, 2},
                                    {kBlue, 1, 0x8FF8, 3}, {kBlue, 3, 0xE4E4, 1}};
         float y = 7;
         for (const TStroke& s : strokes) {
           b.Line({{0, y, 0}, {10, y, 0}}, s);
           y -= 1;
         }
         b.TopView();
       }},
      {"coloured_lines", "a star of twelve two-pixel lines in their own colours", 160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         const TColourRGB colours[] = {kRed,          kOrange, {200, 200, 0}, kGreen,
                                       {0, 170, 170}, kBlue,   kPurple,       kBlack};
         for (int i = 0; i < 12; ++i) {
           const double a = 3.14159265358979323846 * i / 6;
           b.Line({{0.4f * float(std::cos(a)), 0.4f * float(std::sin(a)), 0},
                   {4 * float(std::cos(a)), 4 * float(std::sin(a)), 0}},
                  {colours[i % 8], 2});
         }
         b.TopView();
       }},
      {"rects_and_circles",
       "rectangles of three widths and colours, a hexagon, and circles of 12, 24 and 36 "
       "segments, one inside a dashed square",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         b.Rect(0, 0, 4, 2.5f, {kBlack, 1});
         b.Rect(5, 0, 3, 2.5f, {kRed, 2});
         b.Rect(9, 0, 2, 4, {kBlue, 4});
         b.Circle(1.5f, 5, 1.2f, 6, {kGreen, 1});
         b.Circle(5, 5, 1.2f, 12, {kOrange, 2});
         b.Circle(9, 6.5f, 1.2f, 24, {kPurple, 1});
         b.Rect(7.5f, 5, 3, 3, {kBlack, 1, 0xCCCC, 1});
         b.Circle(3.5f, 8.5f, 0.8f, 36, {kBlue, 3});
         b.TopView();
       }},
      {"closed_line", "the same zigzag open (left) and closed (right)", 160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         const std::vector<TV3f> zigzag = {{0, 0, 0}, {1, 3, 0}, {2, 1, 0}, {3, 3, 0}, {4, 0, 0}};
         b.Line(zigzag, {kGreen, 2});
         std::vector<TV3f> right = zigzag;
         for (TV3f& p : right) p.x += 5.5f;
         b.ClosedLine(right, {kGreen, 2});
         b.TopView();
       }},
      {"nodes_shown", "a zigzag, a star and a long rectangle with every node shown", 160, 120,
       [](TCaseBuilder& b) {
         NodeFigure(b);
         b.TopView();
       }},
      {"hidden_lines_kind", "the nodes of the node figure alone: the lines kind is hidden", 160,
       120,
       [](TCaseBuilder& b) {
         NodeFigure(b);
         b.ShowKinds(true, false);
         b.TopView();
       }},
      {"hidden_objects",
       "five squares and a circle; the second and fourth squares and the circle are hidden", 160,
       120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         const TColourRGB colours[] = {kRed, kOrange, kGreen, kBlue, kPurple};
         std::vector<TLineGL*> squares;
         for (int i = 0; i < 5; ++i)
           squares.push_back(b.Rect(float(i) * 2.5f, 0, 2, 2, {colours[i], 2}));
         TCircleGL* circle = b.Circle(6, 4, 1.2f, 24, {kBlack, 2});
         b.TopView();  // fitted with the hidden objects still in view
         b.Hide(*squares[1]);
         b.Hide(*squares[3]);
         b.Hide(*circle);
       }},
      {"plan_top",
       "a floor plan from above in parallel projection: wide outer walls, inner walls, a door "
       "with its dashed swing, a window and a round table",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         b.Rect(0, 0, 8, 6, {kBlack, 3});
         b.Line({{5, 0, 0}, {5, 2.5f, 0}}, {kBlack, 2});
         b.Line({{5, 3.5f, 0}, {5, 6, 0}}, {kBlack, 2});
         b.Line({{5, 3, 0}, {8, 3, 0}}, {kBlack, 2});
         // The door leaf across the opening and its quarter-circle swing.
         b.Line({{5, 2.5f, 0}, {6, 2.5f, 0}}, {kRed, 2});
         std::vector<TV3f> swing;
         for (int i = 0; i <= 8; ++i) {
           const double a = 3.14159265358979323846 / 2 * i / 8;
           swing.push_back({5 + float(std::cos(a)), 2.5f + float(std::sin(a)), 0});
         }
         b.Line(swing, {kRed, 1, 0xCCCC, 1});
         b.Line({{1.5f, 6, 0}, {3.5f, 6, 0}}, {kBlue, 5});
         b.Circle(2.5f, 3, 1, 24, {kOrange, 2});
         b.TopView();
       }},
      {"house_front",
       "a wire-frame house in the standard front view, parallel: walls, door and gable", 160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         detail::House(b, {kBlack, 2}, {kRed, 2});
         b.Camera().ViewFront();
         b.Fit();
       }},
      {"house_perspective",
       "the house on a ground grid from eye height in perspective: the grid recedes toward "
       "the dashed black horizon at mid height",
       200, 150, [](TCaseBuilder& b) { HouseFromEyeHeight(b); }},
      {"house_parallel",
       "the same house and camera switched to parallel projection: no horizon, the grid seen "
       "edge-on, far edges as long as near ones",
       200, 150,
       [](TCaseBuilder& b) {
         HouseFromEyeHeight(b);
         b.Camera().SetProjection(true);
       }},
      {"region_square", "a yellow square region from above under its black outline", 160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         b.Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
         b.TopView();
       }},
      {"region_holes", "an L-shaped green region with a square and a round hole, from above", 160,
       120, [](TCaseBuilder& b) { RegionWithHoles(b); }},
      {"region_holes_perspective",
       "the L-shaped region with two holes seen obliquely in perspective, lit", 200, 150,
       [](TCaseBuilder& b) {
         RegionWithHoles(b);
         Oblique(b, false);
       }},
      {"region_warped",
       "a warped twelve-corner outline (a saddle) triangulated and lit, seen obliquely", 200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         std::vector<TV3f> ring;
         for (int i = 0; i < 12; ++i) {
           const double a = 2 * 3.14159265358979323846 * i / 12;
           const float x = 3 * float(std::cos(a)), y = 3 * float(std::sin(a));
           ring.push_back({x, y, 0.12f * (x * x - y * y)});
         }
         b.Face(ring, {255, 180, 60});
         Oblique(b, false);
       }},
      {"region_split_lines",
       "two equal warped squares: the left one keeps the triangulator's diagonal, the right one "
       "is split along the other diagonal, so their facets are lit the other way round",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         const std::vector<TV3f> quad = {{0, 0, 0}, {3, 0, 1.2f}, {3, 3, 0}, {0, 3, 1.2f}};
         b.Face(quad, {120, 200, 255});
         std::vector<TV3f> right = quad;
         for (TV3f& p : right) p.x += 4;
         TContourGL* split = b.Face(right, {120, 200, 255});
         // Force the diagonal that the left square does not use.
         TVertexGL* a = split->Line(0)->NodeAt(0);
         TVertexGL* c = split->Line(0)->NodeAt(2);
         TVertexGL* bn = split->Line(0)->NodeAt(1);
         TVertexGL* d = split->Line(0)->NodeAt(3);
         const bool hasAC = HasEdge(*split, a, c);
         split->SetSplitPairs(hasAC ? TVertexList{bn, d} : TVertexList{a, c});
         Oblique(b, false);
       }},
      {"region_transparency",
       "an opaque red square partly covered by a 50% transparent blue square above it", 160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         b.Face({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, {220, 0, 0});
         TContourGL* glass = b.Face(
             {{1.5f, 1.5f, 0.5f}, {4.5f, 1.5f, 0.5f}, {4.5f, 4.5f, 0.5f}, {1.5f, 4.5f, 0.5f}},
             {0, 0, 220});
         glass->SetTransparency(50);
         b.TopView();
       }},
      {"region_vertex_colours",
       "a square region whose four corners are red, green, blue and white, blended across, "
       "unlit",
       160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TContourGL* r = b.Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
         r->SetShading(false);
         r->SetVertexColouring(true);
         const TColourRGB corners[] = {{255, 0, 0}, {0, 200, 0}, {0, 0, 255}, {255, 255, 255}};
         for (int i = 0; i < 4; ++i)
           r->SetVertexColour(*r->Line(0)->NodeAt(std::size_t(i)), PackColour(corners[i], 255));
         b.TopView();
       }},
      {"region_flip_double",
       "three squares seen from below in perspective: single-sided facing up (culled, only its "
       "outline), single-sided flipped (drawn), double-sided (drawn)",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TContourGL* up = b.Face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {220, 0, 0});
         up->SetDoubleSided(false);
         TContourGL* flipped = b.Face({{3, 0, 0}, {5, 0, 0}, {5, 2, 0}, {3, 2, 0}}, {0, 150, 0});
         flipped->SetDoubleSided(false);
         flipped->SetFlip(true);
         TContourGL* both = b.Face({{6, 0, 0}, {8, 0, 0}, {8, 2, 0}, {6, 2, 0}}, {0, 0, 220});
         both->SetDoubleSided(true);
         Oblique(b, true);
       }},
      {"bool_union",
       "a rectangle and a circle about its upper right corner united into one yellow outline", 160,
       120, [](TCaseBuilder& b) { RectCircleBoolean(b, TBoolOperation::Union); }},
      {"bool_difference",
       "the rectangle less the circle about its upper right corner: a yellow notched outline", 160,
       120, [](TCaseBuilder& b) { RectCircleBoolean(b, TBoolOperation::Difference); }},
      {"bool_intersection",
       "what the rectangle and the circle about its corner share: a yellow quarter disc", 160, 120,
       [](TCaseBuilder& b) { RectCircleBoolean(b, TBoolOperation::Intersection); }},
      {"bool_cut",
       "the rectangle cut by the circle about its corner: a notched piece and a quarter disc in "
       "two colours",
       160, 120, [](TCaseBuilder& b) { RectCircleBoolean(b, TBoolOperation::Cut); }},
      {"rect_difference_region",
       "a yellow square region with a rectangle drawn over its upper right part with the "
       "difference operation: the region keeps the L-shaped rest",
       160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TContourGL* region = b.Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
         b.Root().SelectManager().AddObjects({region->Line(0)});
         // The rectangle as the rectangle tool hands it over, then its operation.
         TRectGL* rect = b.Rect(2, 2, 3, 3, {kRed, 2});
         if (FinishWithOperation(b.Root(), 2, *rect)) b.Root().Lines().Remove(*rect);
         b.Root().ClearSelection();
         b.Root().CommitStep();
         b.TopView();
       }},
      {"extrude_box",
       "a 4 x 3 m orange region extruded by 2 m into a closed box, seen obliquely in perspective",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TContourGL* base = b.Face({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, {240, 150, 40});
         ExtrudeUp(b, *base, 2);
         Oblique(b, false);
       }},
      {"extrude_taper",
       "an L-shaped closed line extruded by 2 m with a 15 degree taper: every side leans in "
       "alike, the top is a smaller L",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TLineGL* ell =
             b.ClosedLine({{0, 0, 0}, {6, 0, 0}, {6, 2, 0}, {2, 2, 0}, {2, 5, 0}, {0, 5, 0}});
         ExtrudeUp(b, *ell, 2, 15);
         Oblique(b, false);
       }},
      {"extrude_hole",
       "a blue square region with a square hole extruded by 1.5 m: a block with a shaft through "
       "it, the shaft's walls lit from inside",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TLineGL* outer = b.ClosedLine({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}});
         TLineGL* hole =
             b.ClosedLine({{1.5f, 1.5f, 0}, {3.5f, 1.5f, 0}, {3.5f, 3.5f, 0}, {1.5f, 3.5f, 0}});
         TContourGL* base = b.Region({outer, hole}, {90, 140, 230});
         ExtrudeUp(b, *base, 1.5f);
         Oblique(b, false);
       }},
      {"auto_welded",
       "a dashed zigzag drawn as five loose pieces whose ends miss by half a millimetre, and a "
       "red copy of its second piece, after auto-weld with 1 mm: one zigzag whose dashes run on "
       "round its corners, the red copy gone",
       160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         const TStroke dashed{kGreen, 2, 0x0F0F, 2};
         const std::vector<TV3f> zigzag = {{0, 0, 0}, {1, 3, 0}, {2, 1, 0},
                                           {3, 3, 0}, {4, 0, 0}, {5, 3, 0}};
         for (std::size_t k = 0; k + 1 < zigzag.size(); ++k) {
           TV3f from = zigzag[k];
           from.x += 0.0005f;
           b.Line({from, zigzag[k + 1]}, dashed);
         }
         b.Line({zigzag[2], zigzag[1]}, {{220, 0, 0}, 2});
         b.Root().CommitStep();
         AutoWeld(b.Root(), 0.001);
         b.Root().CommitStep();
         b.TopView();
       }},
      {"sweep_skirting",
       "the outer corner of a grey L-shaped floor seen close up and from above, from inside the "
       "room: a white skirting swept along its two outer edges turns the corner on a mitre",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, false);
         // Counter-clockwise seen from above: the floor faces up, single-sided, so a floor
         // turned over would be culled and show as missing.
         TContourGL* floor =
             b.Face({{0, 0, 0}, {5, 0, 0}, {5, 1.5f, 0}, {1.5f, 1.5f, 0}, {1.5f, 4, 0}, {0, 4, 0}},
                    {150, 150, 150});
         floor->SetDoubleSided(false);
         // The path runs along the outer walls x = 0 and y = 0.
         TLineGL* path = b.Line({{0, 4, 0}, {0, 0, 0}, {5, 0, 0}});
         // The profile drawn flat at the side: 12 cm high, 2 cm thick with a rounded top.
         TLineGL* profile = b.Line({{8, 0, 0},
                                    {8, 0.02f, 0},
                                    {8, 0.02f, 0.08f},
                                    {8, 0.035f, 0.1f},
                                    {8, 0.02f, 0.12f},
                                    {8, 0, 0.12f}});
         auto* sweep = static_cast<TLoftGL*>(b.Root().Meshes().Add(BuildSweep(*path, *profile)));
         sweep->SetColour({250, 250, 240});
         b.Root().Lines().SetShown(false);
         b.Root().CommitStep();
         TCameraGL& camera = b.Camera();
         camera.SetProjection(false);
         camera.SetEye({2.4f, 2.0f, 2.2f});
         camera.SetCentre({0.03f, 0.03f, 0.05f});
         camera.SetUp({0, 0, 1});
         camera.SetDepthRange(100);
         camera.SetScale(2.0f);
       }},
      {"sweep_closed_frame",
       "a blue picture frame: a square hollow profile swept round a closed square path standing "
       "upright, mitred at all four corners with no seam, seen obliquely",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, false);
         TLineGL* path = b.ClosedLine({{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {0, 0, 2}});
         TLineGL* profile = b.ClosedLine({{6, 0, 0}, {6.2f, 0, 0}, {6.2f, 0.3f, 0}, {6, 0.3f, 0}});
         auto* sweep = static_cast<TLoftGL*>(b.Root().Meshes().Add(BuildSweep(*path, *profile)));
         sweep->SetColour({60, 110, 220});
         b.Root().Lines().SetShown(false);
         b.Root().CommitStep();
         Oblique(b, false);
         b.Camera().SetCentre({1.5f, 0, 1});
         b.Camera().SetEye({-2.5f, -7, 5});
       }},
      {"region_patched_split",
       "two warped quadrilateral regions, one corner lifted, each with a split line patched in: "
       "the left one along the diagonal through the lifted corner, the right one along the "
       "other diagonal, so their folds run crosswise and the shading differs",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         for (float x0 : {0.0f, 5.0f}) {
           TLineGL* outline =
               b.ClosedLine({{x0, 0, 0}, {x0 + 4, 0, 0}, {x0 + 4, 4, 1.5f}, {x0, 4, 0}});
           TContourGL* region = b.Region({outline}, {240, 200, 60});
           region->SetDoubleSided(true);
           // The split line the patch tool adds: the left one along nodes 0-2, the right one
           // along nodes 1-3.
           const std::size_t from = x0 > 0 ? 1 : 0;
           region->SetSplitPairs({outline->NodeAt(from), outline->NodeAt(from + 2)});
         }
         b.Root().CommitStep();
         Oblique(b, false);
       }},
      {"trim_cross",
       "a cross of a black and a red line; the black one trimmed at the red one: a T, the right "
       "arm gone",
       160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TLineGL* across = b.Line({{-3, 0, 0}, {3, 0, 0}}, {kBlack, 2});
         TLineGL* upright = b.Line({{0, -2, 0}, {0, 2, 0}}, {kRed, 2});
         ClickBoundaryTool<TTrimTool>(b, *upright, *across, {1.5f, 0, 0});
         b.TopView();
       }},
      {"extend_to_region",
       "a yellow square region and a black line left of it, extended to the region's outline at "
       "its left side",
       160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TContourGL* region = b.Face({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}});
         TLineGL* line = b.Line({{-3, 1.5f, 0}, {-2, 1.5f, 0}}, {kBlack, 2});
         ClickBoundaryTool<TExtendTool>(b, *region->Line(0), *line, {-2, 1.5f, 0});
         b.TopView();
       }},
      {"offset_rect", "a black 3 x 2 m rectangle and its copy offset 200 mm outwards around it",
       160, 120,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TRectGL* rect = b.Rect(0, 0, 3, 2, {kBlack, 2});
         OffsetLine(b, *rect, 1, 0, 0.2f);
         b.TopView();
       }},
      {"fillet_corner",
       "an L of two 3 m legs whose corner is rounded with a 1 m fillet of six segments", 160, 120,
       [](TCaseBuilder& b) {
         TLineGL* ell = Ell(b);
         BevelCorner(b, *ell, 1, kBevelFillet, 1.0f);
         b.TopView();
       }},
      {"chamfer_corner", "an L of two 3 m legs whose corner is cut off 1 m along both legs", 160,
       120,
       [](TCaseBuilder& b) {
         TLineGL* ell = Ell(b);
         BevelCorner(b, *ell, 1, kBevelChamfer, 1.0f);
         b.TopView();
       }},
      {"group_copies",
       "an L-shaped yellow face grouped with its outline, a copy to its right and a copy mirrored "
       "above it",
       200, 150,
       [](TCaseBuilder& b) {
         b.ShowKinds(false, true);
         TLineGL* outline =
             b.ClosedLine({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}});
         TContourGL* face = b.Region({outline});
         auto group = TGroupGL::New();
         group->SetMembers({outline, face});
         TPickAbleObject* master = b.Root().Solids().Add(std::move(group));
         auto copy = TProxyGL::New();
         copy->SetMaster(master);
         copy->Matrix.m[3][0] = 4.0f;
         b.Root().Solids().Add(std::move(copy));
         auto mirrored = TProxyGL::New();
         mirrored->SetMaster(master);
         mirrored->Matrix = MirrorMatrix({0, 3.5f, 0}, {0, 1, 0});
         mirrored->RefCount |= kCopyMirrored;
         b.Root().Solids().Add(std::move(mirrored));
         b.Root().CommitStep();
         b.TopView();
       }},
  };
  return cases;
}

}  // namespace tessane::scenes
