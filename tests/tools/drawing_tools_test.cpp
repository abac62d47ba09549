// The line and sketch tools driven as the work manager drives them: pointer moves over the default
// top view (1000 x 800 pixels, 4 mm to the pixel, the origin at pixel (500, 400)), left and right
// presses and value-box texts. After every step the document's bookkeeping must agree with a
// recount from scratch.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>

#include "document/document_fixture.h"
#include "geometry/tolerance.h"
#include "platform/headless_gl.h"
#include "scene/app_options.h"
#include "tools/line_tool.h"
#include "tools/sketch_tool.h"
#include "tools/tool_factory.h"

namespace tessane {
namespace {

constexpr float kMetresPerPixel = 0.004f;

class DrawingToolsTest : public DocumentFixture {
 protected:
  void SetUp() override {
    root->Camera().SetViewportWidth(1000);
    root->Camera().SetViewportHeight(800);
    root->Camera().SetupProjection(96.0);
    AppOptions() = TAppOptions{};
    InstallToolFactory(*root);
  }
  void TearDown() override {
    root->SetToolId(0);
    root->RecreateTool();
    PickTolerance = kInitialPickTolerance;
    AppOptions() = TAppOptions{};
  }

  template <class T>
  T& Use(std::uint8_t id) {
    root->SetToolId(id);
    root->RecreateTool();
    auto* tool = dynamic_cast<T*>(root->Tool());
    EXPECT_NE(tool, nullptr);
    return *tool;
  }

  static int Px(float wx) { return int(std::lround(500.0f + wx / kMetresPerPixel)); }
  static int Py(float wy) { return int(std::lround(400.0f - wy / kMetresPerPixel)); }

  void Move(float wx, float wy) { Event(TEventKind::Move, wx, wy, 0); }
  void Left(float wx, float wy) {
    Move(wx, wy);
    Event(TEventKind::Press, wx, wy, kLeftButton);
  }
  void Right() { Event(TEventKind::Press, 0, 0, kRightButton); }
  void Type(const std::string& text) {
    TInputEvent e;
    e.Kind = TEventKind::Text;
    e.Text = text;
    root->Tool()->HandleEvent(e);
  }
  void Event(TEventKind kind, float wx, float wy, std::uint8_t shift) {
    TInputEvent e;
    e.Kind = kind;
    e.X = Px(wx);
    e.Y = Py(wy);
    e.Shift = shift;
    root->Tool()->HandleEvent(e);
  }

  // The positions of a line's nodes, to 1 mm.
  static std::vector<std::array<int, 2>> Millimetres(const TLineGL& line) {
    std::vector<std::array<int, 2>> out;
    for (const TVertexGL* n : line.Nodes())
      out.push_back(
          {int(std::lround(n->Position().x * 1000)), int(std::lround(n->Position().y * 1000))});
    return out;
  }
};

TEST_F(DrawingToolsTest, FourClicksAndEnterDrawAClosedLine) {
  TLineTool& tool = Use<TLineTool>(kToolLine);
  EXPECT_EQ(tool.GetPrompt().rfind("第一点", 0), 0u);
  Left(0, 0);
  EXPECT_EQ(tool.PointCount(), 1);
  EXPECT_EQ(Lines().Count(), 0u);  // one point makes no line yet
  EXPECT_EQ(tool.GetPrompt().rfind("下一点<上一点:0/0/0>", 0), 0u) << tool.GetPrompt();
  Left(1, 0);
  ASSERT_EQ(Lines().Count(), 1u);
  Left(1, 1);
  Left(0, 1);
  EXPECT_NE(tool.GetPrompt().find("<[Enter]闭合线>"), std::string::npos);
  ExpectConsistent();
  Type("");  // Enter with more than two nodes closes
  const TLineGL& line = *Lines().Items(0);
  EXPECT_EQ(line.Kind, okClosedLine);
  EXPECT_EQ(Millimetres(line),
            (std::vector<std::array<int, 2>>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
  EXPECT_EQ(tool.PointCount(), 0);
  EXPECT_FALSE(root->Tracer().HasBase());
  EXPECT_EQ(Nodes().Count(), 4u);
  ExpectConsistent();
}

TEST_F(DrawingToolsTest, EnterWithTwoNodesAddsThePointAndTheSegmentMethodStopsAtTwo) {
  TLineTool& tool = Use<TLineTool>(kToolLine);
  Left(0, 0);
  Left(1, 0);
  Move(2, 0);
  Type("");  // two nodes: the current point is placed instead of closing
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Lines().Items(0)->NodeCount(), 3u);
  EXPECT_EQ(Lines().Items(0)->Kind, okOpenLine);
  Right();
  Right();
  EXPECT_EQ(tool.PointCount(), 0);

  AppOptions().LineMethod = 1;  // segments
  Left(0, 2);
  Left(1, 2);
  EXPECT_EQ(tool.PointCount(), 0);
  ASSERT_EQ(Lines().Count(), 2u);
  EXPECT_EQ(Lines().Items(1)->NodeCount(), 2u);
  ExpectConsistent();
}

TEST_F(DrawingToolsTest, ValueBoxPointsAndDistances) {
  TLineTool& tool = Use<TLineTool>(kToolLine);
  // Points are numbers; an axis letter is a direction, never a point, so it goes on to the
  // shortcut lookup ("x" then Enter once placed a point at 1/0/0 mm).
  for (const char* text : {"x", "X", "y", "z", "x/0", "1/x", "L", "/"})
    EXPECT_FALSE(tool.TDrawTool::AcceptsText(text)) << text;
  for (const char* text : {"1000/0", "1/2/3", "-5/2.5", "2000", "1000+500"})
    EXPECT_TRUE(tool.AcceptsText(text)) << text;
  Type("x");
  EXPECT_EQ(tool.PointCount(), 0);
  Type("1000/500");  // millimetres
  Move(3, 0.5f);     // the direction from the base follows the pointer: +X
  Type("2000");      // 2 m along it
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Millimetres(*Lines().Items(0)),
            (std::vector<std::array<int, 2>>{{1000, 500}, {3000, 500}}));
  // A distance with no point placed and no base has nothing to start from.
  Right();
  Right();
  EXPECT_FALSE(root->Tracer().HasBase());
  Type("500");
  EXPECT_EQ(tool.PointCount(), 0);
  Type("abc");  // neither a point nor a number: nothing happens
  EXPECT_EQ(tool.PointCount(), 0);
  Type("4/0");  // two numbers are a point (4 mm, 0), not a division by zero
  EXPECT_EQ(tool.PointCount(), 1);
}

TEST_F(DrawingToolsTest, RightClickFirstReturnsAMovedBaseThenEndsTheLine) {
  TLineTool& tool = Use<TLineTool>(kToolLine);
  Left(0, 0);
  Left(1, 0);
  root->Tracer().SetBase({5, 5, 0});  // a dwell moved the tracking base elsewhere
  Right();
  EXPECT_EQ(tool.PointCount(), 2);
  EXPECT_EQ(root->Tracer().Base(), (TV3f{1, 0, 0}));
  Right();
  EXPECT_EQ(tool.PointCount(), 0);
  // With nothing placed, Esc first drops a tracking base, then leaves the tool.
  root->Tracer().SetBase({1, 1, 0});
  root->Tracer().SetHasBase(true);
  messages.clear();
  tool.Cancel();
  EXPECT_FALSE(root->Tracer().HasBase());
  EXPECT_TRUE(messages.empty());
  tool.Cancel();
  EXPECT_EQ(messages, std::vector<HostMessage>{HostMessage::SelectionTool});
}

TEST_F(DrawingToolsTest, UndoWhileDrawingShortensTheLineAndDrawingGoesOn) {
  TLineTool& tool = Use<TLineTool>(kToolLine);
  Left(0, 0);
  Left(1, 0);
  Commit();
  Left(1, 1);
  Commit();
  ASSERT_TRUE(root->Undo());
  tool.AfterUndo();
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Lines().Items(0)->NodeCount(), 2u);
  EXPECT_EQ(tool.PointCount(), 2);
  EXPECT_EQ(root->Tracer().Base(), (TV3f{1, 0, 0}));
  Left(2, 0);
  EXPECT_EQ(Millimetres(*Lines().Items(0)),
            (std::vector<std::array<int, 2>>{{0, 0}, {1000, 0}, {2000, 0}}));
  ExpectConsistent();
  // Undo of the whole line: the tool starts afresh.
  Commit();
  while (root->Undo()) {
  }
  tool.AfterUndo();
  EXPECT_EQ(tool.PointCount(), 0);
  EXPECT_EQ(Lines().Count(), 0u);
  ExpectConsistent();
}

TEST_F(DrawingToolsTest, SketchRecordsOneNodePerStepOfTravelAndClosesAtItsStart) {
  TSketchTool& tool = Use<TSketchTool>(kToolSketch);
  EXPECT_EQ(tool.GetPrompt().rfind("笔提", 0), 0u);
  Left(0, 0);
  EXPECT_EQ(tool.GetPrompt().rfind("笔落", 0), 0u);
  // 8 mm per move along X: a node every 50 mm of travel from the last node, not per move.
  for (int i = 1; i <= 25; ++i) Move(0.008f * float(i), 0);
  ASSERT_NE(tool.Sketch(), nullptr);
  EXPECT_EQ(tool.Sketch()->NodeCount(), 1u + 3u);  // at 56, 112 and 168 mm
  EXPECT_EQ(Lines().Count(), 0u);                  // not in the document while recording
  // Up, back and home: the sketch closes itself within one step of its start.
  for (int i = 1; i <= 25; ++i) Move(0.2f, 0.008f * float(i));
  for (int i = 1; i <= 25; ++i) Move(0.2f - 0.008f * float(i), 0.2f);
  for (int i = 1; i <= 25 && tool.PointCount() > 0; ++i) Move(0, 0.2f - 0.008f * float(i));
  EXPECT_EQ(tool.PointCount(), 0);
  ASSERT_EQ(Lines().Count(), 1u);
  const TLineGL& line = *Lines().Items(0);
  EXPECT_EQ(line.Kind, okClosedLine);
  // The straight runs lost their inner nodes: what is left are corners.
  EXPECT_LE(line.NodeCount(), 8u);
  EXPECT_EQ(Nodes().Count(), line.NodeCount());
  ExpectConsistent();
}

TEST_F(DrawingToolsTest, SketchFinishesOnTheSecondPressAndCancelDiscards) {
  TSketchTool& tool = Use<TSketchTool>(kToolSketch);
  Left(0, 0);
  for (int i = 1; i <= 10; ++i) Move(0.02f * float(i), 0.01f * float(i * i % 7));
  Left(0.2f, 0.05f);
  EXPECT_EQ(tool.PointCount(), 0);
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Lines().Items(0)->Kind, okOpenLine);
  ExpectConsistent();

  Left(1, 1);
  for (int i = 1; i <= 10; ++i) Move(1 + 0.02f * float(i), 1);
  Right();
  EXPECT_EQ(tool.PointCount(), 0);
  EXPECT_EQ(Lines().Count(), 1u);
  ExpectConsistent();
  // The step is clamped to 1..1000 mm.
  TOptionItem step(TOptionKind::Int, "步长", std::int32_t(5000));
  tool.SetOption(4, step);
  EXPECT_EQ(AppOptions().SketchStep, 1000);
}

TEST_F(DrawingToolsTest, AStraightOpenSketchKeepsBothEnds) {
  Use<TSketchTool>(kToolSketch);
  Left(-0.5f, 1);
  for (int i = 1; i <= 125; ++i) Move(-0.5f + 0.008f * float(i), 1);
  Left(0.5f, 1);
  // Every inner node lies on the straight run and goes; the ends are where it starts and stops.
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Millimetres(*Lines().Items(0)),
            (std::vector<std::array<int, 2>>{{-500, 1000}, {500, 1000}}));
  ExpectConsistent();
}

// Connecting needs the pick buffer of a real paint: an off-screen frame of the view's size.
class ConnectTest : public DrawingToolsTest {
 protected:
  void SetUp() override {
    DrawingToolsTest::SetUp();
    std::string error;
    gl_ = HeadlessGL::Create(1000, 800, &error);
    ASSERT_NE(gl_, nullptr) << error;
    glViewport(0, 0, 1000, 800);
    root->PickTable().ReadColourDepth();
  }
  void TearDown() override {
    root->ReleasePaintResources();
    DrawingToolsTest::TearDown();
  }
  // A settled full paint: the scene drawn and the pick buffer built from it.
  void Paint() {
    Commit();
    root->RenderFull(96.0);
    root->BuildPickTable();
  }
  std::unique_ptr<HeadlessGL> gl_;
};

TEST_F(ConnectTest, ContinuesJoinsAndClosesOpenLinesAtTheirEnds) {
  AppOptions().LineConnect = 1;
  TLineGL* existing = Draw({{0, 0, 0}, {0.5f, 0, 0}});
  Paint();
  TLineTool& tool = Use<TLineTool>(kToolLine);

  // Starting on the end of an open line continues that line.
  Left(0.5f, 0);
  EXPECT_TRUE(tool.ContinuesTarget());
  Left(1, 0);
  Right();
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Millimetres(*existing), (std::vector<std::array<int, 2>>{{0, 0}, {500, 0}, {1000, 0}}));
  ExpectConsistent();

  // A segment from elsewhere that ends on the line's first node joins in front of it.
  Paint();
  Left(0, 0.5f);
  Left(0, 0);
  EXPECT_EQ(tool.PointCount(), 0);  // joining finishes the line
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Millimetres(*existing),
            (std::vector<std::array<int, 2>>{{0, 500}, {0, 0}, {500, 0}, {1000, 0}}));
  ExpectConsistent();

  // Continuing at one end and clicking the other closes the line.
  Paint();
  Left(1, 0);
  Left(1, 0.5f);
  Paint();  // the pick buffer now shows the new node too
  Move(1, 0.5f);
  Left(0, 0.5f);
  EXPECT_EQ(existing->Kind, okClosedLine);
  EXPECT_EQ(existing->NodeCount(), 5u);
  EXPECT_EQ(Lines().Count(), 1u);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
