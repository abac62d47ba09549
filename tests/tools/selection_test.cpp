// The selection as the editor makes it, over an off-screen paint of the default top view (1000 x
// 800 pixels, 4 mm to the pixel, the origin at pixel (500, 400)): clicks, windows and crossing
// windows through the selection tool, the levels every object ends at, Ctrl and Shift, selection
// by name, the hot object and the hover list, the highlight, and objects that leave.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "document/work_manager.h"
#include "input/selection_marks.h"
#include "platform/headless_gl.h"
#include "platform/timer.h"
#include "scene/app_options.h"
#include "tools/off_screen_top_view.h"
#include "tools/tool_factory.h"
#include "tools/transform_tool.h"

namespace tessane {
namespace {

// A group as the selection sees one: it holds its members.
class TTestGroup : public TPickAbleObject {
 public:
  explicit TTestGroup(std::vector<TPickAbleObject*> members) : members_(std::move(members)) {
    Kind = okGroup;
    for (TPickAbleObject* m : members_) m->SetGrouped(true);
  }
  void VisitHeld(void (*visit)(TPickAbleObject&, void*), void* context) const override {
    for (TPickAbleObject* m : members_) visit(*m, context);
  }

 private:
  std::vector<TPickAbleObject*> members_;
};

class SelectionTest : public OffScreenTopView {
 protected:
  void SetUp() override {
    OffScreenTopView::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(dynamic_cast<TTransformTool*>(root->Tool()), nullptr);

    // Two lines sharing the node (1, 0); a square region over a closed line beside them.
    a = Draw({{0, 0, 0}, {1, 0, 0}});
    b = Through({a->NodeAt(1), Draw({{1, 1, 0}, {1.5f, 1.5f, 0}})->NodeAt(0)});
    c = static_cast<TLineGL*>(root->Lines().Items(1));  // the short line b goes on to
    square = Draw({{-1.5f, -1.5f, 0}, {-0.5f, -1.5f, 0}, {-0.5f, -0.5f, 0}, {-1.5f, -0.5f, 0}},
                  okClosedLine);
    region = root->Meshes().MakeRegion({square});
    ASSERT_NE(region, nullptr);
    Paint();
  }
  void Press(float wx, float wy, std::uint8_t keys = 0) {
    work->Press(Px(wx), Py(wy), keys, kLeftButton);
  }
  TSelectManager& Manager() { return root->SelectManager(); }
  // Every object of the document with a selection byte, by name.
  std::map<std::string, int> Marks() {
    std::map<std::string, int> out;
    for (TSceneSection s : {TSceneSection::Nodes, TSceneSection::Lines, TSceneSection::Meshes,
                            TSceneSection::Composites})
      root->CollectionOf(s)->ForEach([&](TPickAbleObject& o) {
        if (o.SelMode != 0) out[Label(o)] = o.SelMode;
      });
    return out;
  }
  std::string Label(const TPickAbleObject& o) {
    if (&o == a) return "a";
    if (&o == b) return "b";
    if (&o == c) return "c";
    if (&o == square) return "square";
    if (&o == region) return "region";
    if (o.Kind == okNode) {
      const TV3f p = static_cast<const TVertexGL&>(o).Position();
      return "n" + std::to_string(int(p.x * 10)) + "," + std::to_string(int(p.y * 10));
    }
    return o.NameText();
  }
  // The selection list as labels, in list order.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (TPickAbleObject* o : Manager().Selection()) out.push_back(Label(*o));
    return out;
  }

  TLineGL *a = nullptr, *b = nullptr, *c = nullptr, *square = nullptr;
  TContourGL* region = nullptr;
};

using M = std::map<std::string, int>;

// A click picks one object and completes it: a line brings its nodes in as parts and the lines
// sharing them as related; a node on two lines is chosen alone; a region brings its line and
// nodes in; the one line of a region makes the region complete.
TEST_F(SelectionTest, AClickSelectsTheObjectUnderThePointerWithWhatDependsOnIt) {
  struct Case {
    const char* what;
    float x, y;
    M marks;
  };
  const Case cases[] = {
      {"middle of a line", 0.5f, 0, M{{"a", 0x80}, {"n0,0", 0x08}, {"n10,0", 0x08}, {"b", 0x02}}},
      {"the shared node", 1, 0, M{{"n10,0", 0x80}, {"a", 0x02}, {"b", 0x02}}},
      {"inside the region", -1, -1,
       M{{"region", 0x80},
         {"square", 0x08},
         {"n-15,-15", 0x08},
         {"n-5,-15", 0x08},
         {"n-5,-5", 0x08},
         {"n-15,-5", 0x08}}},
      {"the region's outline", -0.5f, -1,
       M{{"square", 0x80},
         {"region", 0x20},
         {"n-15,-15", 0x08},
         {"n-5,-15", 0x08},
         {"n-5,-5", 0x08},
         {"n-15,-5", 0x08}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    work->Escape();
    ASSERT_TRUE(Manager().Selection().empty());
    Press(k.x, k.y);
    EXPECT_EQ(Marks(), k.marks);
    EXPECT_FALSE(root->Tool() == nullptr);
    EXPECT_FALSE(static_cast<TTransformTool*>(root->Tool())->SelectRect().Active());
  }
  // The list keeps its sections: meshes, lines, nodes (each node of a line went to the front).
  EXPECT_EQ(Listed(), (std::vector<std::string>{"region", "square", "n-15,-5", "n-5,-5", "n-5,-15",
                                                "n-15,-15"}));
  EXPECT_EQ(Manager().LineStart(), 1u);
  EXPECT_EQ(Manager().NodeStart(), 2u);

  // Empty space picks nothing: the selection stays and a window starts.
  Press(1.8f, -1.4f);
  EXPECT_EQ(Manager().Selection().size(), 6u);
  EXPECT_TRUE(static_cast<TTransformTool*>(root->Tool())->SelectRect().Active());
}

// Left to right only what lies wholly inside; right to left everything touched. The window ends
// with the next press or with the release of a drag.
TEST_F(SelectionTest, WindowSelectsWhatIsInsideAndCrossingWhatItTouches) {
  // Around a, with b reaching out of the window at the top.
  Press(-0.3f, -0.3f);
  work->Move(Px(1.2f), Py(0.3f), kLeftButton);
  work->MoveTimer().Stop();
  work->Release(Px(1.2f), Py(0.3f), 0, kLeftButton);
  EXPECT_EQ(Marks(), (M{{"a", 0x80}, {"n0,0", 0x80}, {"n10,0", 0x80}, {"b", 0x02}}));

  // The same rectangle from right to left (two presses) takes b and its far node too.
  work->Escape();
  Press(1.2f, 0.3f);  // nothing there: the window starts
  Press(-0.3f, -0.3f);
  EXPECT_EQ(Marks(), (M{{"a", 0x80},
                        {"b", 0x80},
                        {"c", 0x02},
                        {"n0,0", 0x80},
                        {"n10,0", 0x80},
                        {"n10,10", 0x08}}));
  // Lines in creation order, nodes after them.
  EXPECT_EQ(Listed()[0], "a");
  EXPECT_EQ(Listed()[1], "b");
  EXPECT_EQ(Manager().LineStart(), 0u);
}

// Ctrl adds, Shift removes and the parts of what remains are computed again.
TEST_F(SelectionTest, CtrlAddsAndShiftRemoves) {
  Press(0.5f, 0);
  Press(1, 0.5f, kCtrlKey);
  EXPECT_EQ(Marks(), (M{{"a", 0x80},
                        {"b", 0x80},
                        {"c", 0x02},
                        {"n0,0", 0x08},
                        {"n10,0", 0x08},
                        {"n10,10", 0x08}}));
  Press(0.5f, 0, kShiftKey);
  EXPECT_EQ(Marks(), (M{{"b", 0x80}, {"a", 0x02}, {"c", 0x02}, {"n10,0", 0x08}, {"n10,10", 0x08}}));
  EXPECT_EQ(Manager().Selection().ChosenCount(), 1);
  // Ctrl on a selected object leaves it selected; Shift on an unselected one changes nothing.
  Press(-1, -1, kShiftKey);
  EXPECT_EQ(Manager().Selection().ChosenCount(), 1);
  EXPECT_EQ(region->SelMode, 0);
}

// Typed text selects the shown objects whose names contain it; members of nested groups come
// in once each; hidden objects stay out.
TEST_F(SelectionTest, SelectByTextTakesNamesAndWholeGroupsOnce) {
  a->SetName("墙甲");
  b->SetName("墙乙");
  square->SetName("墙丙");
  square->SetVisible(false);
  // outer holds inner and c; inner holds c again and the region.
  auto* inner = static_cast<TTestGroup*>(
      root->Solids().Add(std::make_unique<TTestGroup>(std::vector<TPickAbleObject*>{c, region})));
  inner->SetNameSilently(TObjectName::FromText("内"));
  auto* outer =
      root->Solids().Add(std::make_unique<TTestGroup>(std::vector<TPickAbleObject*>{inner, c}));
  outer->SetNameSilently(TObjectName::FromText("房间"));
  Paint();

  work->Text("墙");
  EXPECT_EQ(Manager().Selection().ChosenCount(), 2);
  EXPECT_EQ(a->SelMode, 0x80);
  EXPECT_EQ(b->SelMode, 0x80);
  EXPECT_EQ(square->SelMode, 0);

  work->Text("内");  // a member's own name does not count
  EXPECT_EQ(Manager().Selection().ChosenCount(), 2);

  work->Text("房");
  std::size_t cCount = 0, regionCount = 0;
  for (TPickAbleObject* o : Manager().Selection()) {
    cCount += o == c;
    regionCount += o == region;
  }
  EXPECT_EQ(cCount, 1u);
  EXPECT_EQ(regionCount, 1u);
  EXPECT_EQ(outer->SelMode, 0x80);
  EXPECT_EQ(inner->SelMode, 0x80);
  EXPECT_EQ(c->SelMode, 0x80);
  EXPECT_EQ(region->SelMode, 0x80);
  EXPECT_EQ(Manager().Selection().ChosenCount(), 1);  // members are not counted
  root->Solids().Remove(*outer);
  root->Solids().Remove(*inner);
}

// The hot object follows the pointer after it rests; nothing is left marked on objects the
// pointer left, and none of the references outlives its object.
TEST_F(SelectionTest, HotObjectAndHoverListLetGoOfWhatLeaves) {
  auto& timer = static_cast<TManualTimer&>(Manager().HoverTimer());
  Manager().Hover(Px(0.5f), Py(0));
  EXPECT_EQ(Manager().HotObject(), nullptr);  // not yet rested
  EXPECT_TRUE(timer.Fire());
  EXPECT_EQ(Manager().HotObject(), a);
  EXPECT_EQ(a->SelMode, 0) << "hover marks stay behind";

  Manager().Hover(Px(1.8f), Py(-1.4f));  // nothing there
  EXPECT_EQ(Manager().HotObject(), nullptr);
  Manager().Hover(Px(1), Py(0.5f));
  timer.Fire();
  ASSERT_EQ(Manager().HotObject(), b);
  Manager().SetHot(nullptr);
  EXPECT_EQ(Manager().HotObject(), nullptr);

  // Hot, hovered and selected objects are dropped when they leave the document.
  Manager().Hover(Px(1), Py(0.5f));
  timer.Fire();
  Press(0.5f, 0);
  Press(1, 0.5f, kCtrlKey);
  ASSERT_EQ(Manager().HotObject(), b);
  root->Lines().Remove(*b);
  EXPECT_EQ(Manager().HotObject(), nullptr);
  EXPECT_TRUE(Manager().HoverList().empty());
  for (TPickAbleObject* o : Manager().Selection()) EXPECT_NE(o, b);
  Commit();
  for (TPickAbleObject* o : Manager().Selection()) EXPECT_TRUE(o->Owner().IsSet());
  EXPECT_TRUE(root->Undo());
  EXPECT_TRUE(Manager().Selection().empty());
  EXPECT_EQ(Marks(), M{});
}

// A clicked line is drawn in the selection colour, Delete removes it, undo brings it back.
TEST_F(SelectionTest, TheSelectedLineIsHighlightedAndDeleteRemovesIt) {
  const std::size_t lines = root->Lines().Count();
  Press(0.5f, 0);
  ASSERT_EQ(Manager().Selection().ChosenCount(), 1);
  Paint();
  glFinish();
  const std::vector<std::uint8_t> pixels = gl_->ReadPixelsRGBA();
  const std::size_t at = (std::size_t(799 - Py(0)) * 1000 + std::size_t(Px(0.5f))) * 4;
  const TColourRGB selected = root->DrawSettings().Selected;
  EXPECT_EQ(TColourRGB({pixels[at], pixels[at + 1], pixels[at + 2]}), selected);

  root->DeleteSelection();
  EXPECT_EQ(root->Lines().Count(), lines - 1);
  EXPECT_FALSE(root->Lines().Holds(*a));
  ExpectConsistent();
  EXPECT_TRUE(root->Undo());
  EXPECT_EQ(root->Lines().Count(), lines);
  EXPECT_TRUE(Manager().Selection().empty());
}

// One matrix moves the whole selection; a region on the moved line follows it.
TEST_F(SelectionTest, TransformSelectionMovesTheSelectionOnce) {
  Press(-0.5f, -1);  // the square's outline
  TM44f up = TM44f::Identity();
  up.m[3][1] = 2.0f;
  Manager().TransformSelection(up, 0);
  Commit();
  for (TVertexGL* n : square->Nodes()) EXPECT_GE(n->Position().y, 0.5f);
  EXPECT_FLOAT_EQ(square->NodeAt(0)->Position().y, 0.5f);
  EXPECT_EQ(a->NodeAt(0)->Position().y, 0.0f);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
