// The rectangle and circle tools driven as the work manager drives them: pointer moves over the
// default top view (1000 x 800 pixels, 4 mm to the pixel, the origin at pixel (500, 400)), left
// and right presses and value-box texts. Every finished shape is one undo step, and after every
// step the document's bookkeeping must agree with a recount from scratch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/host_contract.h"
#include "scene/app_options.h"
#include "tool_document_fixture.h"
#include "tools/circle_tool.h"
#include "tools/rect_tool.h"

namespace tessane {
namespace {

constexpr float kMetresPerPixel = 0.004f;
using Points = std::vector<std::array<int, 2>>;

// Option indices of the two tools.
constexpr int kRectWidth = 6;
constexpr int kRectHeight = 7;
constexpr int kCircleSegments = 6;
constexpr int kCircleRadius = 7;

class ShapeToolsTest : public ToolDocumentFixture {
 protected:
  void SetUp() override {
    ToolDocumentFixture::SetUp();
    SetHostCallbacks({[](HostRequest, HostArgument) { return false; },
                      [this](HostMessage code) {
                        messages.push_back(code);
                        if (code == HostMessage::Notice) notices.push_back(HostText());
                      }});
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
  // Sets a lockable length as the property bar does: a value locks and stores it, none toggles.
  static void Lock(TOptionSource& tool, int index, std::optional<float> value) {
    TLockedFloat typed{true, value.value_or(0.0f)};
    tool.SetOption(index, value ? TOptionItem(TOptionKind::LockedLength, "", &typed)
                                : TOptionItem(TOptionKind::LockedLength, "", std::monostate{}));
  }

  // The positions of a line's nodes, to 1 mm.
  static Points Millimetres(const TLineGL& line) {
    Points out;
    for (const TVertexGL* n : line.Nodes())
      out.push_back(
          {int(std::lround(n->Position().x * 1000)), int(std::lround(n->Position().y * 1000))});
    return out;
  }
  const TLineGL& Only() {
    EXPECT_EQ(Lines().Count(), 1u);
    return *Lines().Items(0);
  }

  std::vector<std::string> notices;
};

// ---- rectangle ----

TEST_F(ShapeToolsTest, RectangleFromTwoCornersIsOneUndoStepAndStaysSelected) {
  TRectTool& tool = Use<TRectTool>(kToolRect);
  EXPECT_EQ(tool.GetPrompt().rfind("第一点", 0), 0u);
  Left(0, 0);
  EXPECT_EQ(tool.ClickCount(), 1);
  EXPECT_EQ(tool.GetPrompt().rfind("第二点<第一点:0/0/0>", 0), 0u) << tool.GetPrompt();
  EXPECT_EQ(Lines().Count(), 0u);  // the preview is not part of the document
  Move(2, 1);
  EXPECT_EQ(Millimetres(tool.Preview()), (Points{{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}}));
  Left(2, 1);
  const TLineGL& rect = Only();
  EXPECT_EQ(rect.Kind, okRect);
  EXPECT_EQ(Millimetres(rect), (Points{{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}}));
  EXPECT_EQ(Nodes().Count(), 4u);
  EXPECT_NE(rect.SelMode & 0xAA, 0);
  EXPECT_EQ(tool.ClickCount(), 0);
  EXPECT_FALSE(root->Tracer().HasBase());
  // The side lengths were measured into the settings.
  EXPECT_NEAR(AppOptions().RectWidth.Value, 2.0f, 1e-4f);
  EXPECT_NEAR(AppOptions().RectHeight.Value, 1.0f, 1e-4f);
  ExpectConsistent();
  const std::string made = Picture();
  Commit();
  ASSERT_TRUE(root->Undo());
  tool.AfterUndo();
  EXPECT_EQ(Lines().Count(), 0u);
  EXPECT_EQ(Nodes().Count(), 0u);
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(Picture(), made);
  ExpectConsistent();
}

TEST_F(ShapeToolsTest, RectangleMethodsAndLockedSides) {
  struct Case {
    const char* name;
    std::uint8_t method;
    std::optional<float> width, height;
    std::vector<std::array<float, 2>> clicks;
    Points corners;
  };
  const std::vector<Case> cases = {
      // Both locked: one click, the first corner at the click, sides along H and H x N.
      {"both locked", 0, 2.0f, 1.0f, {{1, 1}}, {{1000, 1000}, {1000, 0}, {3000, 0}, {3000, 1000}}},
      // Width locked: the pointer on the other side of F along H flips the rectangle there.
      {"width flips",
       0,
       2.0f,
       {},
       {{0, 0}, {-1, 1}},
       {{0, 0}, {0, 1000}, {-2000, 1000}, {-2000, 0}}},
      {"height locked",
       0,
       {},
       0.5f,
       {{0, 0}, {1, -2}},
       {{0, 0}, {0, -500}, {1000, -500}, {1000, 0}}},
      // Centre: the pointer is a corner, the opposite corner its mirror image through F.
      {"centre",
       1,
       {},
       {},
       {{0, 0}, {1, 0.5f}},
       {{-1000, -500}, {-1000, 500}, {1000, 500}, {1000, -500}}},
      {"centre width",
       1,
       1.0f,
       {},
       {{0, 0}, {3, 0.5f}},
       {{-500, 500}, {-500, -500}, {500, -500}, {500, 500}}},
      // Three points, height locked: the first edge has the locked height towards the pointer,
      // the third point sets the width on either side.
      {"three height",
       2,
       {},
       1.0f,
       {{0, 0}, {2, 0}, {0.5f, 2}},
       {{0, 0}, {1000, 0}, {1000, 2000}, {0, 2000}}},
      {"three other side",
       2,
       {},
       1.0f,
       {{0, 0}, {2, 0}, {0.5f, -2}},
       {{0, 0}, {1000, 0}, {1000, -2000}, {0, -2000}}},
      {"three free",
       2,
       {},
       {},
       {{0, 0}, {0, 1}, {2, 0.5f}},
       {{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}}},
      {"three width",
       2,
       3.0f,
       {},
       {{0, 0}, {0, 1}, {2, 0.5f}},
       {{0, 0}, {2000, 0}, {2000, 3000}, {0, 3000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppOptions() = TAppOptions{};
    AppOptions().RectMethod = c.method;
    TRectTool& tool = Use<TRectTool>(kToolRect);
    if (c.width) Lock(tool, kRectWidth, c.width);
    if (c.height) Lock(tool, kRectHeight, c.height);
    const std::size_t before = Lines().Count();
    for (const auto& p : c.clicks) Left(p[0], p[1]);
    ASSERT_EQ(Lines().Count(), before + 1);
    EXPECT_EQ(Millimetres(*Lines().Last()), c.corners);
    EXPECT_EQ(Lines().Last()->Kind, okRect);
    ExpectConsistent();
  }
}

TEST_F(ShapeToolsTest, ZeroSidesAndNegativeLockedSizesAreRefusedWithANotice) {
  TRectTool& tool = Use<TRectTool>(kToolRect);
  Left(0, 0);
  Left(0, 1);  // no width
  EXPECT_EQ(Lines().Count(), 0u);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.back(), "矩形的宽或高为零，未创建");
  EXPECT_EQ(tool.ClickCount(), 1);  // the first corner stays: the next click can finish
  Left(1, 1);
  EXPECT_EQ(Lines().Count(), 1u);

  // A negative typed size is refused, the lock and the old value stay.
  Lock(tool, kRectWidth, 2.0f);
  Lock(tool, kRectWidth, -3.0f);
  EXPECT_EQ(notices.back(), "锁定的尺寸不能为负数");
  EXPECT_TRUE(AppOptions().RectWidth.Lock);
  EXPECT_EQ(AppOptions().RectWidth.Value, 2.0f);
  // 0 is ignored; locking a stored 0 starts from 1 mm.
  Lock(tool, kRectWidth, 0.0f);
  EXPECT_EQ(AppOptions().RectWidth.Value, 2.0f);
  AppOptions().RectHeight = TLockedFloat{false, 0.0f};
  Lock(tool, kRectHeight, std::nullopt);
  EXPECT_TRUE(AppOptions().RectHeight.Lock);
  EXPECT_EQ(AppOptions().RectHeight.Value, 0.001f);
  Lock(tool, kRectHeight, std::nullopt);
  EXPECT_FALSE(AppOptions().RectHeight.Lock);
  // A negative stored size (a settings file) cannot be locked.
  AppOptions().RectHeight = TLockedFloat{false, -1.0f};
  Lock(tool, kRectHeight, std::nullopt);
  EXPECT_FALSE(AppOptions().RectHeight.Lock);

  // Three points on one spot: the second click is refused as well.
  AppOptions() = TAppOptions{};
  AppOptions().RectMethod = 2;
  TRectTool& three = Use<TRectTool>(kToolRect);
  Left(3, 3);
  Left(3, 3);
  EXPECT_EQ(three.ClickCount(), 1);
  EXPECT_EQ(Lines().Count(), 1u);
  ExpectConsistent();
}

TEST_F(ShapeToolsTest, RectangleFromTheValueBoxAndCancelSteps) {
  TRectTool& tool = Use<TRectTool>(kToolRect);
  Type("1000/1000");
  EXPECT_EQ(tool.ClickCount(), 1);
  Type("3000/2000");
  EXPECT_EQ(Millimetres(Only()), (Points{{1000, 1000}, {1000, 2000}, {3000, 2000}, {3000, 1000}}));
  // Right with the base at F: the point is dropped and the base goes.
  Left(0, 0);
  Right();
  EXPECT_EQ(tool.ClickCount(), 0);
  EXPECT_FALSE(root->Tracer().HasBase());
  // Right with the base elsewhere (a dwell moved it): back to F, one point less.
  AppOptions().RectMethod = 2;
  Left(0, 0);
  Left(0, 1);
  EXPECT_EQ(tool.ClickCount(), 2);
  Right();  // the base was at S
  EXPECT_EQ(tool.ClickCount(), 1);
  EXPECT_EQ(root->Tracer().Base(), (TV3f{0, 0, 0}));
  Right();
  EXPECT_EQ(tool.ClickCount(), 0);
  // Nothing placed: the base goes first, then the tool is left.
  root->Tracer().SetBase({5, 5, 0});
  root->Tracer().SetHasBase(true);
  Right();
  EXPECT_FALSE(root->Tracer().HasBase());
  EXPECT_EQ(CountMessages(HostMessage::SelectionTool), 0u);
  Right();
  EXPECT_EQ(CountMessages(HostMessage::SelectionTool), 1u);
  ExpectConsistent();
}

TEST_F(ShapeToolsTest, ALockedPlaneFlattensTheShape) {
  root->Tracer().SetPlane({0, 0, 1, 0});
  root->Tracer().SetPlaneLock(true);
  Use<TRectTool>(kToolRect);
  Type("0/0/500");
  Type("1000/1000/-300");
  for (const TVertexGL* n : Only().Nodes()) EXPECT_EQ(n->Position().z, 0.0f);
}

// ---- circle ----

TEST_F(ShapeToolsTest, CircleFromCentreAndRadiusTurnsClockwise) {
  TCircleTool& tool = Use<TCircleTool>(kToolCircle);
  Left(0, 0);
  EXPECT_EQ(tool.GetPrompt().rfind("第二点<圆心:0/0/0>", 0), 0u) << tool.GetPrompt();
  Left(1, 0);
  const auto& circle = static_cast<const TCircleGL&>(Only());
  ASSERT_EQ(circle.Kind, okCircle);
  ASSERT_EQ(circle.NodeCount(), 24u);
  EXPECT_EQ(circle.SegmentCount(), 24);
  EXPECT_NEAR(circle.Radius(), 1.0, 1e-4);
  EXPECT_NEAR(circle.Centre().x, 0.0f, 1e-4f);
  EXPECT_NEAR(circle.Centre().y, 0.0f, 1e-4f);
  EXPECT_NEAR(circle.NodePos(0).x, 1.0f, 1e-5f);
  // Each next node turned by -15 degrees.
  EXPECT_NEAR(circle.NodePos(1).x, std::cos(-M_PI / 12), 1e-5);
  EXPECT_NEAR(circle.NodePos(1).y, std::sin(-M_PI / 12), 1e-5);
  EXPECT_NE(circle.SelMode & 0xAA, 0);
  ExpectConsistent();
  Commit();
  ASSERT_TRUE(root->Undo());
  tool.AfterUndo();
  EXPECT_EQ(Lines().Count(), 0u);
  EXPECT_EQ(Nodes().Count(), 0u);
  ExpectConsistent();
}

TEST_F(ShapeToolsTest, CircleMethodsSegmentsAndTheSmallestCircle) {
  struct Case {
    const char* name;
    std::uint8_t method;
    int segments;
    std::vector<std::array<float, 2>> clicks;
    std::array<float, 2> centre;
    double radius;
    std::size_t nodes;
  };
  const std::vector<Case> cases = {
      {"two points", 1, 24, {{0, 0}, {2, 0}}, {1, 0}, 1.0, 24},
      {"three points", 2, 24, {{1, 0}, {0, 1}, {-1, 0}}, {0, 0}, 1.0, 24},
      {"triangle", 0, 3, {{0, 0}, {0, 1}}, {0, 0}, 1.0, 3},
      {"2 gives 3", 0, 2, {{0, 0}, {0, 1}}, {0, 0}, 1.0, 3},
      {"40 gives 36", 0, 40, {{0, 0}, {0, 1}}, {0, 0}, 1.0, 36},
      // Two clicks on one point: the smallest circle, 1 mm about the point.
      {"same point", 0, 24, {{0.5f, 0.5f}, {0.5f, 0.5f}}, {0.5f, 0.5f}, 0.001, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppOptions() = TAppOptions{};
    AppOptions().CircleMethod = c.method;
    TCircleTool& tool = Use<TCircleTool>(kToolCircle);
    tool.SetOption(kCircleSegments, TOptionItem(TOptionKind::Int, "", std::int32_t(c.segments)));
    const std::size_t before = Lines().Count();
    for (const auto& p : c.clicks) Left(p[0], p[1]);
    ASSERT_EQ(Lines().Count(), before + 1);
    const auto& circle = static_cast<const TCircleGL&>(*Lines().Last());
    EXPECT_EQ(circle.NodeCount(), c.nodes);
    EXPECT_EQ(circle.SegmentCount(), c.nodes);
    EXPECT_NEAR(circle.Radius(), c.radius, 1e-4);
    // The smallest circle stands on its first node, not on the clicked point.
    const float tol = c.radius < 0.01 ? 0.0015f : 1e-4f;
    EXPECT_NEAR(circle.Centre().x, c.centre[0], tol);
    EXPECT_NEAR(circle.Centre().y, c.centre[1], tol);
    ExpectConsistent();
  }
}

TEST_F(ShapeToolsTest, LockedRadiusCreatesAtOnceAndCollinearPointsKeepThePreview) {
  TCircleTool& tool = Use<TCircleTool>(kToolCircle);
  Lock(tool, kCircleRadius, 0.5f);
  Left(2, 2);
  const auto& circle = static_cast<const TCircleGL&>(Only());
  EXPECT_NEAR(circle.Radius(), 0.5, 1e-4);
  EXPECT_NEAR(circle.Centre().x, 2.0f, 1e-4f);
  Lock(tool, kCircleRadius, -1.0f);
  EXPECT_EQ(notices.back(), "锁定的尺寸不能为负数");
  EXPECT_EQ(AppOptions().CircleRadius.Value, 0.5f);

  AppOptions() = TAppOptions{};
  AppOptions().CircleMethod = 2;
  TCircleTool& three = Use<TCircleTool>(kToolCircle);
  Left(1, 0);
  Left(0, 1);
  Move(-1, 0);
  const Points before = Millimetres(three.Preview());
  Move(-1, 2);  // on the line through the first two points: no circle
  EXPECT_EQ(Millimetres(three.Preview()), before);
  Left(-1, 2);
  ASSERT_EQ(Lines().Count(), 2u);
  EXPECT_EQ(Millimetres(*Lines().Last()), before);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
