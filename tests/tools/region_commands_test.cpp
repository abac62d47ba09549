// The region commands as the editor runs them, through the work manager and the property bar's
// model, over an off-screen paint of the default top view (1000 x 800 pixels, 4 mm to the pixel,
// the origin at pixel (500, 400)): the pick mode with nothing selected, the selection at once,
// and the made region on the property bar with its edits as undo steps.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "document/work_manager.h"
#include "geometry/tolerance.h"
#include "platform/headless_gl.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "tools/mesh_options.h"
#include "tools/option_bar.h"
#include "tools/region_pick_tool.h"
#include "tools/tool_factory.h"

namespace tessane {
namespace {

constexpr float kMetresPerPixel = 0.004f;

class RegionCommandsTest : public DocumentFixture {
 protected:
  void SetUp() override {
    SetTimerFactory({});
    SetHostCallbacks({[](HostRequest, HostArgument) { return false; },
                      [this](HostMessage code) {
                        messages.push_back(code);
                        if (code == HostMessage::Notice) notices.push_back(HostText());
                      }});
    root->Camera().SetViewportWidth(1000);
    root->Camera().SetViewportHeight(800);
    root->Camera().SetupProjection(96.0);
    AppOptions() = TAppOptions{};
    InstallToolFactory(*root);
    std::string error;
    gl_ = HeadlessGL::Create(1000, 800, &error);
    ASSERT_NE(gl_, nullptr) << error;
    glViewport(0, 0, 1000, 800);
    root->PickTable().ReadColourDepth();
    work = std::make_unique<TWorkManager>(*root);
    work->ToolChanged = [this](TOptionSource* shown) { bar.ShowObject(shown); };
    root->OnOptionsChanged = [this](TOptionSource& source) { bar.NotifyChanged(source); };
    work->SetTool(kToolSelection);
  }
  void TearDown() override {
    bar.ShowObject(nullptr);
    root->OnOptionsChanged = nullptr;
    work.reset();
    root->ReleasePaintResources();
    root->SetToolId(0);
    root->RecreateTool();
    PickTolerance = kInitialPickTolerance;
    AppOptions() = TAppOptions{};
  }

  // A settled full paint: the scene drawn and the pick buffer built from it.
  void Paint() {
    Commit();
    root->RenderFull(96.0);
    root->BuildPickTable();
  }
  static int Px(float wx) { return int(std::lround(500.0f + wx / kMetresPerPixel)); }
  static int Py(float wy) { return int(std::lround(400.0f - wy / kMetresPerPixel)); }
  void Left(float wx, float wy) { work->Press(Px(wx), Py(wy), 0, kLeftButton); }
  void Right(float wx, float wy) { work->Press(Px(wx), Py(wy), 0, kRightButton); }

  TLineGL* Square(float x, float y, float size) {
    return Draw({{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}},
                okClosedLine);
  }
  TContourGL* RegionAt(std::size_t i) { return static_cast<TContourGL*>(root->Meshes().Items(i)); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const TOptionControl& c : bar.Controls()) out.push_back(c.Caption);
    return out;
  }
  std::size_t ControlOf(const std::string& caption) const {
    for (std::size_t k = 0; k < bar.Controls().size(); ++k)
      if (bar.Controls()[k].Caption == caption) return k;
    ADD_FAILURE() << "no control " << caption;
    return 0;
  }

  std::vector<std::string> notices;
  TOptionBar bar;
  std::unique_ptr<TWorkManager> work;

 private:
  std::unique_ptr<HeadlessGL> gl_;
};

TEST_F(RegionCommandsTest, WithNothingSelectedAClickOnAClosedLineMakesTheRegion) {
  TLineGL* square = Square(0, 0, 1);
  Draw({{-1.5f, 0, 0}, {-1, 0, 0}, {-1, 1, 0}});  // open
  Paint();

  RunRegionCommand(*work, false);
  ASSERT_NE(dynamic_cast<TRegionPickTool*>(work->Mode()), nullptr);
  EXPECT_EQ(work->ToolId(), kToolSelection);
  EXPECT_EQ(bar.Current(), work->Mode());
  EXPECT_EQ(bar.Prompt(), "请点选闭合线");

  // Nothing there, then an open line: each says so and the mode stays.
  Left(0.5f, -1.0f);
  Left(-1.0f, 0.5f);
  EXPECT_EQ(notices, (std::vector<std::string>{"此处没有闭合线", "这条线不是闭合线"}));
  EXPECT_NE(work->Mode(), nullptr);
  EXPECT_EQ(root->Meshes().Count(), 0u);

  const std::size_t steps = root->Recycle().StepCount();
  Left(0.5f, 0.0f);  // on the square's lower side
  ASSERT_EQ(root->Meshes().Count(), 1u);
  EXPECT_EQ(RegionAt(0)->Line(0), square);
  EXPECT_EQ(RegionAt(0)->LineCount(), 1u);
  EXPECT_EQ(root->Recycle().StepCount(), steps + 1);
  // Back to the selection tool; the property bar shows the region.
  EXPECT_EQ(work->Mode(), nullptr);
  EXPECT_EQ(work->ToolId(), kToolSelection);
  auto* shown = dynamic_cast<TMeshOptions*>(work->ShownInstead());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Mesh(), RegionAt(0));
  EXPECT_EQ(bar.Current(), shown);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"名称", "颜色", "透明度", "自发光", "光滑",
                                                  "双面", "翻转", "明暗", "主轮廓"}));
  ExpectConsistent();
}

TEST_F(RegionCommandsTest, NestedPickTakesTheClosedLinesInsideAsHoles) {
  TLineGL* outline = Square(0, 0, 2);
  TLineGL* hole = Square(0.5f, 0.5f, 0.5f);
  Square(3, 0, 0.5f);  // outside
  Paint();
  RunRegionCommand(*work, true);
  Left(0, 1);  // the outline's left side
  ASSERT_EQ(root->Meshes().Count(), 1u);
  const TContourGL& region = *RegionAt(0);
  ASSERT_EQ(region.LineCount(), 2u);
  EXPECT_EQ(region.Line(0), outline);
  EXPECT_EQ(region.Line(1), hole);
  ExpectConsistent();
}

TEST_F(RegionCommandsTest, EscOrTheRightButtonLeaveThePickModeWithoutARegion) {
  Square(0, 0, 1);
  Paint();
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Esc" : "right button");
    RunRegionCommand(*work, false);
    ASSERT_NE(work->Mode(), nullptr);
    if (escape)
      work->Escape();
    else
      Right(0.5f, 0);  // over the line: still no region
    EXPECT_EQ(work->Mode(), nullptr);
    EXPECT_EQ(work->ToolId(), kToolSelection);
    EXPECT_EQ(bar.Current(), &root->SelectManager());
    EXPECT_EQ(root->Meshes().Count(), 0u);
  }
}

TEST_F(RegionCommandsTest, ASelectionIsUsedAtOnceAndThePropertyBarEditsTheRegion) {
  TLineGL* square = Square(0, 0, 1);
  Paint();
  square->SelMode = smWhole;
  root->Selection() = {square};
  RunRegionCommand(*work, false);
  EXPECT_EQ(work->Mode(), nullptr);
  ASSERT_EQ(root->Meshes().Count(), 1u);
  TContourGL* region = RegionAt(0);
  ASSERT_EQ(bar.Current(), work->ShownInstead());
  const std::string made = Picture();

  // Each edit is one undo step; the bar follows undo.
  const std::size_t steps = root->Recycle().StepCount();
  EXPECT_TRUE(bar.ApplyText(ControlOf("透明度"), "30"));
  EXPECT_EQ(region->Transparency(), 30);
  EXPECT_TRUE(bar.ToggleSwitch(ControlOf("双面")));
  EXPECT_EQ(region->IsDoubleSided(), !MeshSettings().NewDoubleSided);
  EXPECT_TRUE(bar.ApplyText(ControlOf("透明度"), "250"));  // clamped
  EXPECT_EQ(region->Transparency(), 100);
  Commit();
  EXPECT_EQ(root->Recycle().StepCount(), steps + 3);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  bar.Refresh();
  EXPECT_EQ(bar.Controls()[ControlOf("透明度")].Text, "30");
  ASSERT_TRUE(root->Undo());
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), made);

  // The colour list reads its items by their layout: colour bytes that are 0 split nothing.
  const TOptionControl colour = bar.Controls()[ControlOf("颜色")];
  ASSERT_GE(colour.Items.size(), 9u);
  EXPECT_EQ(colour.Items[0], "黑色");
  EXPECT_EQ(colour.Items.back(), "自定义...");
  ASSERT_GE(colour.Selected, 0);
  EXPECT_EQ(colour.Items[std::size_t(colour.Selected)], "黄色");
  EXPECT_TRUE(bar.ApplyChoice(ControlOf("颜色"), 6));  // 红色
  EXPECT_EQ(region->Colour(), (TColourRGB{255, 0, 0}));
  region->DefaultColour() = {255, 255, 0};  // the sticky default the choice wrote
  Commit();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), made);

  // A name is an attribute the document does not keep in its history: renaming makes no step
  // (once a paint has let go of the region's earlier change bits, as in the editor).
  Paint();
  const std::int32_t position = root->Recycle().Position();
  EXPECT_TRUE(bar.ApplyText(ControlOf("名称"), "地面"));
  EXPECT_EQ(region->NameText(), "地面");
  EXPECT_TRUE(bar.ApplyText(ControlOf("主轮廓"), "外框"));
  EXPECT_EQ(square->NameText(), "外框");
  Commit();
  EXPECT_EQ(root->Recycle().Position(), position);
  // Undoing the region itself empties the bar, which lets go of it.
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(root->Meshes().Count(), 0u);
  EXPECT_TRUE(bar.RefreshPending());
  bar.Refresh();
  EXPECT_TRUE(bar.Controls().empty());
  EXPECT_FALSE(bar.ApplyText(0, "10"));
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
