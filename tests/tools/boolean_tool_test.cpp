// The boolean tool and the drawing tools' operation on finishing, on outlines built here: A gives
// way to the result lines as one undo step, B leaves, regions over A keep their surface; whatever
// cannot be combined leaves the document exactly as it was and says so in the status bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/host_contract.h"
#include "geometry/tolerance.h"
#include "scene/app_options.h"
#include "scene/meshes.h"
#include "tool_document_fixture.h"
#include "tools/boolean_tool.h"
#include "tools/circle_tool.h"
#include "tools/line_tool.h"
#include "tools/rect_tool.h"
#include "tools/sketch_tool.h"

namespace tessane {
namespace {

constexpr float kMetresPerPixel = 0.004f;

class BooleanToolTest : public ToolDocumentFixture {
 protected:
  void SetUp() override {
    ToolDocumentFixture::SetUp();
    SetHostCallbacks({[](HostRequest, HostArgument) { return false; },
                      [this](HostMessage code) {
                        messages.push_back(code);
                        if (code == HostMessage::Notice) notices.push_back(HostText());
                      }});
  }

  // The boolean tool with `a` picked as target A (it was selected when the tool started).
  TBoolTool& ToolWithA(TLineGL& a, std::uint8_t method) {
    AppOptions().BooleanOperation = method;
    root->SelectManager().AddObjects({&a});
    root->SetToolId(kToolBoolean);
    root->RecreateTool();
    auto* tool = dynamic_cast<TBoolTool*>(root->Tool());
    EXPECT_NE(tool, nullptr);
    EXPECT_EQ(tool->TargetA(), &a);
    EXPECT_TRUE(root->Selection().empty());
    Commit();
    return *tool;
  }
  TLineGL* Square(float x, float y, float side) {
    return Draw({{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}},
                okClosedLine);
  }
  // The closed outlines of the document with their areas, in collection order.
  std::vector<double> Areas() {
    std::vector<double> out;
    for (std::size_t i = 0; i < Lines().Count(); ++i)
      if (Lines().Items(i)->IsClosedKind())
        out.push_back(std::round(Lines().Items(i)->Area() * 1e4) / 1e4);
    return out;
  }

  static int Px(float wx) { return int(std::lround(500.0f + wx / kMetresPerPixel)); }
  static int Py(float wy) { return int(std::lround(400.0f - wy / kMetresPerPixel)); }
  void Move(float wx, float wy) {
    TInputEvent e;
    e.Kind = TEventKind::Move;
    e.X = Px(wx);
    e.Y = Py(wy);
    root->Tool()->HandleEvent(e);
  }
  void Left(float wx, float wy) {
    Move(wx, wy);
    TInputEvent e;
    e.X = Px(wx);
    e.Y = Py(wy);
    e.Kind = TEventKind::Press;
    e.Shift = kLeftButton;
    root->Tool()->HandleEvent(e);
  }
  void Enter() {
    TInputEvent e;
    e.Kind = TEventKind::Text;
    root->Tool()->HandleEvent(e);
  }

  std::vector<std::string> notices;
};

TEST_F(BooleanToolTest, UnionReplacesAWithOneLineAndIsOneUndoStep) {
  TLineGL* a = Square(0, 0, 2);
  a->SetName("甲");
  TCircleGL* b = DrawCircle(2, 2, 1, 24);
  Commit();
  const std::string before = Picture();
  TBoolTool& tool = ToolWithA(*a, 1);
  ASSERT_TRUE(tool.Combine(*b));
  ASSERT_EQ(Lines().Count(), 1u);
  const TLineGL& result = *Lines().Items(0);
  EXPECT_EQ(result.Kind, okClosedLine);
  EXPECT_EQ(result.NameText(), "甲");
  EXPECT_EQ(tool.TargetA(), &result);  // the result is the new A
  // A square of 4 plus three quarters of a circle of radius 1 (24 sides).
  const double circle = 0.5 * 24 * std::sin(2 * M_PI / 24);
  EXPECT_NEAR(result.Area(), 4 + 0.75 * circle, 0.02);
  ExpectConsistent();
  const std::string after = Picture();
  Commit();
  ASSERT_TRUE(root->Undo());
  tool.AfterUndo();
  EXPECT_EQ(tool.TargetA(), nullptr);
  EXPECT_EQ(Picture(), before);
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(Picture(), after);
  ExpectConsistent();
}

TEST_F(BooleanToolTest, AFurtherBCombinesWithTheLastResult) {
  TLineGL* a = Square(0, 0, 2);
  TLineGL* b = Square(1, 1, 2);
  TLineGL* c = Square(-1, -1, 2);
  TBoolTool& tool = ToolWithA(*a, 1);
  ASSERT_TRUE(tool.Combine(*b));
  Commit();
  ASSERT_TRUE(tool.Combine(*c));
  Commit();
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_NEAR(tool.TargetA()->Area(), 10.0, 1e-4);
  // Each operation is its own step.
  ASSERT_TRUE(root->Undo());
  tool.AfterUndo();
  EXPECT_EQ(Areas(), (std::vector<double>{4.0, 7.0}));
  ExpectConsistent();
}

TEST_F(BooleanToolTest, MethodsGiveTheirAnswersAndTheOrderOfPicksMatters) {
  struct Case {
    const char* name;
    std::uint8_t method;
    bool swap;
    std::vector<double> areas;
  };
  // Two 2 x 2 squares overlapping in a 1 x 1 corner.
  const std::vector<Case> cases = {
      {"union", 1, false, {7.0}},
      {"difference", 2, false, {3.0}},
      {"difference swapped", 2, true, {3.0}},
      {"intersection", 3, false, {1.0}},
      {"cut", 4, false, {1.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->Clear();
    TLineGL* first = Square(0, 0, 2);
    TLineGL* second = Square(1, 1, 2);
    TLineGL* a = c.swap ? second : first;
    TLineGL* b = c.swap ? first : second;
    TBoolTool& tool = ToolWithA(*a, c.method);
    ASSERT_TRUE(tool.Combine(*b));
    std::vector<double> areas = Areas();
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, c.areas);
    // A minus B keeps A's far corner, B minus A keeps B's.
    if (c.method == 2) {
      const TV3f far = c.swap ? TV3f{3, 3, 0} : TV3f{0, 0, 0};
      bool found = false;
      for (const TVertexGL* n : Lines().Items(0)->Nodes()) found |= n->Position() == far;
      EXPECT_TRUE(found);
    }
    ExpectConsistent();
  }
}

TEST_F(BooleanToolTest, NothingToCombineLeavesTheDocumentAsItWasAndSaysSo) {
  struct Case {
    const char* name;
    std::uint8_t method;
    std::vector<TV3f> a, b;
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"apart",
       1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}},
       "两个对象没有相交，集合运算未执行"},
      {"one corner",
       1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}},
       "两个对象没有相交，集合运算未执行"},
      // A inside B: nothing is left of A; the operands stay rather than A vanishing.
      {"empty difference",
       2,
       {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}},
       {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}},
       nullptr},
      {"identical",
       1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->Clear();
    notices.clear();
    TLineGL* a = Draw(c.a, okClosedLine);
    TLineGL* b = Draw(c.b, okClosedLine);
    Commit();
    const std::string before = Picture();
    TBoolTool& tool = ToolWithA(*a, c.method);
    EXPECT_FALSE(tool.Combine(*b));
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(tool.TargetA(), a);
    ASSERT_EQ(notices.size(), 1u);
    if (c.notice != nullptr) {
      EXPECT_EQ(notices[0], c.notice);
    }
    ExpectConsistent();
  }
}

TEST_F(BooleanToolTest, TheHoveredObjectProposedFollowsThePickRules) {
  TLineGL* square = Square(0, 0, 2);
  TLineGL* crossing = Square(1, 1, 2);
  TLineGL* apart = Square(5, 5, 1);
  TLineGL* open = Draw({{1, -1, 0}, {1, 3, 0}});
  root->SetToolId(kToolBoolean);
  root->RecreateTool();
  auto& tool = dynamic_cast<TBoolTool&>(*root->Tool());
  auto proposed = [&tool](TGLObjectList hovered) {
    TSelectNotify args{TSelectNotifyCode::Hovered, &hovered, false, false, nullptr};
    tool.SelectionNotify(args);
    EXPECT_TRUE(args.Replaced);
    return args.Candidate;
  };
  // Without A: the first outline, but never an open line.
  EXPECT_EQ(proposed({apart, square}), apart);
  EXPECT_EQ(proposed({open, square}), nullptr);
  // With A: A itself is skipped, and only an outline that crosses A is proposed.
  root->SelectManager().AddObjects({square});
  root->RecreateTool();
  auto& withA = dynamic_cast<TBoolTool&>(*root->Tool());
  ASSERT_EQ(withA.TargetA(), square);
  auto proposedB = [&withA](TGLObjectList hovered) {
    TSelectNotify args{TSelectNotifyCode::Hovered, &hovered, false, false, nullptr};
    withA.SelectionNotify(args);
    return args.Candidate;
  };
  EXPECT_EQ(proposedB({square, apart, crossing}), crossing);
  // An open line only for a cut.
  EXPECT_EQ(proposedB({open}), nullptr);
  EXPECT_FALSE(withA.Combine(*open));
  EXPECT_EQ(notices.back(), "集合运算失败，对象保持不变");
  AppOptions().BooleanOperation = 4;
  EXPECT_EQ(proposedB({open}), open);
  ASSERT_TRUE(withA.Combine(*open));
  EXPECT_EQ(Lines().Count(), 4u);  // two halves of the square, the other square, the far one
  ExpectConsistent();
}

// Degenerate contacts: each must either give sound outlines or leave everything as it was.
TEST_F(BooleanToolTest, DegenerateContacts) {
  struct Case {
    const char* name;
    std::uint8_t method;
    std::vector<TV3f> a, b;
    bool shareNodes;                           // B's corners are A's own nodes where they meet
    std::optional<std::vector<double>> areas;  // none: nothing changes
  };
  const std::vector<Case> cases = {
      {"touching at one node",
       1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}},
       true,
       std::nullopt},
      {"sharing an edge, union",
       1,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
       true,
       std::vector<double>{2.0}},
      {"sharing an edge, intersection",
       3,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
       true,
       std::nullopt},
      {"one inside the other",
       1,
       {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}},
       {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}},
       false,
       std::nullopt},
      {"identical outlines",
       3,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       true,
       std::nullopt},
      {"collinear overlap, union",
       1,
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
       {{1, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}},
       false,
       std::vector<double>{3.0}},
      {"collinear overlap, difference",
       2,
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
       {{1, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}},
       false,
       std::vector<double>{1.0}},
      {"collinear overlap, intersection",
       3,
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
       {{1, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}},
       false,
       std::vector<double>{1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->Clear();
    TLineGL* a = Draw(c.a, okClosedLine);
    // B through A's nodes where they meet, as the editor's snapping makes them.
    std::vector<TVertexGL*> through;
    std::vector<TV3f> own;
    for (const TV3f& p : c.b) {
      TVertexGL* shared = nullptr;
      if (c.shareNodes)
        for (TVertexGL* n : a->Nodes())
          if (n->Position() == p) shared = n;
      through.push_back(shared != nullptr ? shared : Nodes().Add(std::make_unique<TVertexGL>(p)));
    }
    TLineGL* b = Through(through, okClosedLine);
    Commit();
    const std::string before = Picture();
    TBoolTool& tool = ToolWithA(*a, c.method);
    const bool done = tool.Combine(*b);
    if (!c.areas) {
      EXPECT_FALSE(done);
      EXPECT_EQ(Picture(), before);
    } else {
      ASSERT_TRUE(done);
      std::vector<double> areas = Areas();
      std::sort(areas.begin(), areas.end());
      EXPECT_EQ(areas, *c.areas);
    }
    ExpectConsistent();
  }
}

TEST_F(BooleanToolTest, ARegionOverAKeepsItsSurfaceOnTheResult) {
  TLineGL* a = Square(0, 0, 2);
  TContourGL* region = root->Meshes().MakeRegion({a});
  ASSERT_NE(region, nullptr);
  TLineGL* b = Square(1, 1, 2);
  Commit();
  const std::string before = Picture();
  TBoolTool& tool = ToolWithA(*a, 2);
  ASSERT_TRUE(tool.Combine(*b));
  Commit();
  ASSERT_EQ(root->Meshes().Count(), 1u);
  ASSERT_EQ(region->LineCount(), 1u);
  EXPECT_EQ(region->Line(0), tool.TargetA());
  EXPECT_NEAR(region->Area(), 3.0, 1e-4);  // the L-shaped rest of A
  ExpectConsistent();
  const std::string after = Picture();
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(region->Line(0), a);
  EXPECT_NEAR(region->Area(), 4.0, 1e-4);
  ExpectConsistent();
  ASSERT_TRUE(root->Redo());
  Commit();
  EXPECT_EQ(Picture(), after);
  ExpectConsistent();
}

TEST_F(BooleanToolTest, TheAnswerDoesNotDependOnTheZoom) {
  // B's corner lies 10 mm beside A's edge: a zoomed-out view's pick tolerance is larger than
  // that, the model's is not.
  auto run = [this](float pickTolerance) {
    root->Clear();
    PickTolerance = pickTolerance;
    TLineGL* a = Square(0, 0, 2);
    TLineGL* b = Draw({{1, 1, 0}, {2.01f, 1.5f, 0}, {3, 3, 0}, {1, 3, 0}}, okClosedLine);
    TBoolTool& tool = ToolWithA(*a, 1);
    EXPECT_TRUE(tool.Combine(*b));
    std::string nodes;
    for (const TVertexGL* n : tool.TargetA()->Nodes())
      nodes += std::to_string(std::lround(n->Position().x * 1e4)) + "/" +
               std::to_string(std::lround(n->Position().y * 1e4)) + " ";
    return nodes;
  };
  const std::string nearView = run(kInitialPickTolerance);
  EXPECT_EQ(run(0.05f), nearView);
  EXPECT_EQ(run(1e-6f), nearView);
}

// ---- the operation on finishing ----

TEST_F(BooleanToolTest, ARectangleDrawnWithDifferenceCutsIntoTheSelectedOutline) {
  TLineGL* a = Square(0, 0, 2);
  a->SetName("底");
  TContourGL* region = root->Meshes().MakeRegion({a});
  ASSERT_NE(region, nullptr);
  root->SelectManager().AddObjects({a});
  Commit();
  const std::string before = Picture();
  AppOptions().RectOperation = 2;
  root->SetToolId(kToolRect);
  root->RecreateTool();
  Left(1, 1);
  Left(3, 3);
  Commit();
  // The rectangle was consumed: one outline named like A, an L of area 3, selected.
  ASSERT_EQ(Lines().Count(), 1u);
  const TLineGL& result = *Lines().Items(0);
  EXPECT_EQ(result.Kind, okClosedLine);
  EXPECT_EQ(result.NameText(), "底");
  EXPECT_NEAR(result.Area(), 3.0, 1e-4);
  EXPECT_NE(result.SelMode & 0xAA, 0);
  EXPECT_EQ(region->Line(0), &result);
  EXPECT_NEAR(region->Area(), 3.0, 1e-4);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());  // one step takes back the rectangle and the operation
  root->Tool()->AfterUndo();
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
}

TEST_F(BooleanToolTest, EveryDrawingToolRunsItsOwnOperationOnFinishing) {
  struct Case {
    const char* name;
    std::uint8_t tool;
    std::uint8_t TAppOptions::*operation;
    std::uint8_t value;
    std::function<void()> draw;
    std::vector<double> areas;  // of the closed outlines afterwards
  };
  // Over the selected 2 x 2 square at the origin.
  const std::vector<Case> cases = {
      {"line, union",
       kToolLine,
       &TAppOptions::LineOperation,
       1,
       [this] {
         Left(1, 1);
         Left(3, 1);
         Left(3, 3);
         Left(1, 3);
         Enter();
       },
       {7.0}},
      {"circle, intersection",
       kToolCircle,
       &TAppOptions::CircleOperation,
       3,
       [this] {
         Left(2, 2);
         Left(3, 2);
       },
       {0.25 * 12 * std::sin(2 * M_PI / 24)}},
      {"rectangle, cut",
       kToolRect,
       &TAppOptions::RectOperation,
       4,
       [this] {
         Left(1, -1);
         Left(3, 1);
       },
       {1.0, 3.0}},
      {"sketch, cut",
       kToolSketch,
       &TAppOptions::SketchOperation,
       4,
       [this] {
         Left(-0.5f, 1);
         for (int i = 1; i <= 375; ++i) {
           Move(-0.5f + 0.008f * float(i), 1);
         }
         Left(2.5f, 1);
       },
       {2.0, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->Clear();
    AppOptions() = TAppOptions{};
    AppOptions().*c.operation = c.value;
    TLineGL* a = Square(0, 0, 2);
    root->SelectManager().AddObjects({a});
    root->SetToolId(c.tool);
    root->RecreateTool();
    c.draw();
    std::vector<double> areas = Areas();
    std::sort(areas.begin(), areas.end());
    ASSERT_EQ(areas.size(), c.areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.areas[i], 2e-4);
    // The drawn object was consumed: only results are left, and they are selected.
    for (std::size_t i = 0; i < Lines().Count(); ++i) {
      EXPECT_EQ(Lines().Items(i)->Kind, okClosedLine);
      EXPECT_NE(Lines().Items(i)->SelMode & 0xAA, 0);
    }
    ExpectConsistent();
  }
}

TEST_F(BooleanToolTest, ARectangleThatMeetsNothingStaysAsDrawn) {
  TLineGL* a = Square(0, 0, 1);
  root->SelectManager().AddObjects({a});
  AppOptions().RectOperation = 1;
  root->SetToolId(kToolRect);
  root->RecreateTool();
  Left(3, 3);
  Left(4, 4);
  EXPECT_EQ(Lines().Count(), 2u);
  EXPECT_EQ(Lines().Last()->Kind, okRect);
  EXPECT_TRUE(notices.empty());  // outlines that do not meet are no fault
  ExpectConsistent();
}

TEST_F(BooleanToolTest, ALineDrawnWithTheCutOptionSplitsOutlinesAndRegions) {
  // Across a selected closed line: two closed lines, each using the cut once.
  TLineGL* a = Square(0, 0, 2);
  root->SelectManager().AddObjects({a});
  AppOptions().LineOperation = 4;
  root->SetToolId(kToolLine);
  root->RecreateTool();
  Left(1, -1);
  Left(1, 3);
  root->Tool()->Cancel();  // ends the open line: the cut runs
  std::vector<double> areas = Areas();
  std::sort(areas.begin(), areas.end());
  EXPECT_EQ(areas, (std::vector<double>{2.0, 2.0}));
  EXPECT_EQ(Lines().Count(), 2u);  // the cutting line was consumed
  ExpectConsistent();

  // A closed line inside a selected region: the region gets it as a hole and a new region fills
  // it with the same colour.
  root->Clear();
  TLineGL* outline = Square(0, 0, 4);
  TContourGL* region = root->Meshes().MakeRegion({outline});
  ASSERT_NE(region, nullptr);
  region->SetColour({10, 200, 30});
  root->SelectManager().AddObjects({region});
  Commit();
  root->SetToolId(kToolLine);
  root->RecreateTool();
  Left(1, 1);
  Left(2, 1);
  Left(2, 2);
  Left(1, 2);
  Enter();  // closes and finishes
  Commit();
  ASSERT_EQ(root->Meshes().Count(), 2u);
  EXPECT_EQ(region->LineCount(), 2u);
  EXPECT_NEAR(region->Area(), 15.0, 1e-4);
  auto* piece = static_cast<TContourGL*>(root->Meshes().Items(1));
  EXPECT_NEAR(piece->Area(), 1.0, 1e-4);
  EXPECT_EQ(piece->Colour(), (TColourRGB{10, 200, 30}));
  ExpectConsistent();
  // The split and the line that made it go back in one step.
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(root->Meshes().Count(), 1u);
  EXPECT_EQ(region->LineCount(), 1u);
  EXPECT_NEAR(region->Area(), 16.0, 1e-4);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
