// The selection on the property bar: the deepest common class of the chosen objects decides the
// options and the prompt word; values that differ become a list of the objects' values; an edit
// goes to every chosen object as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/group_command.h"
#include "input/selection_marks.h"
#include "scene/solids.h"
#include "selection_tool_fixture.h"
#include "tools/option_bar.h"
#include "tools/selection_options.h"

namespace tessane {
namespace {

class SelectionOptionsTest : public SelectionToolFixture {
 protected:
  void Choose(const std::vector<TPickAbleObject*>& objects) {
    root->SelectManager().ClearSelection();
    root->SelectManager().AddObjects(TGLObjectList(objects.begin(), objects.end()));
    bar.ShowObject(nullptr);
    bar.ShowObject(&root->SelectManager());
  }
  // The bar's control with that caption; null when there is none.
  const TOptionControl* Control(const std::string& caption) const {
    for (const TOptionControl& c : bar.Controls())
      if (c.Caption == caption) return &c;
    return nullptr;
  }
  std::size_t Position(const std::string& caption) const {
    for (std::size_t k = 0; k < bar.Controls().size(); ++k)
      if (bar.Controls()[k].Caption == caption) return k;
    return bar.Controls().size();
  }

  TOptionBar bar;
};

TEST(SelectionClasses, TheDeepestCommonClass) {
  struct Case {
    std::vector<std::uint8_t> kinds;
    TSelClass common;
  };
  const Case cases[] = {
      {{okOpenLine, okClosedLine}, TSelClass::Line},
      {{okRect, okRect}, TSelClass::Rect},
      {{okRect, okCircle}, TSelClass::Line},
      {{okRegion, okSweep}, TSelClass::Mesh},
      {{okGroup, okCopy}, TSelClass::Solid},
      {{okNode, okOpenLine}, TSelClass::PickAble},
      {{okRegion, okGroup, okNode}, TSelClass::PickAble},
  };
  for (const Case& k : cases) {
    std::vector<std::unique_ptr<TPickAbleObject>> owned;
    TGLObjectList list;
    for (std::uint8_t kind : k.kinds) {
      owned.push_back(std::make_unique<TPickAbleObject>());
      owned.back()->Kind = kind;
      owned.back()->SelMode = 0x80;
      list.push_back(owned.back().get());
    }
    EXPECT_EQ(CommonClassAt(list, 7), k.common);
    // Entries of another level, and group members, do not count.
    owned.front()->SelMode = 0x08;
    owned.back()->SetGrouped(true);
    if (k.kinds.size() == 2) {
      EXPECT_EQ(CommonClassAt(list, 7), TSelClass::None);
    }
  }
  EXPECT_EQ(CommonClassAt(TGLObjectList{}, 7), TSelClass::None);
}

// Three lines, two of width 2 and one of width 3: the width is a list of the three values (the
// repeated one included) with none chosen; picking the third sets all three to 3 in one undo
// step, and the bar shows an ordinary field again.
TEST_F(SelectionOptionsTest, DifferingValuesBecomeAListAndAPickedValueGoesToAll) {
  TLineGL* second = Draw({{1, 2, 0}, {2, 2, 0}});
  TLineGL* third = Draw({{1, 3, 0}, {2, 3, 0}});
  line->SetWidth(2);
  second->SetWidth(2);
  third->SetWidth(3);
  Commit();
  Choose({line, second, third});
  EXPECT_EQ(bar.Prompt(), "<线(3)>");
  const TOptionControl* width = Control("线宽");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->Kind, TOptionKind::List);
  EXPECT_EQ(width->Items, (std::vector<std::string>{"2", "2", "3"}));
  EXPECT_EQ(width->Selected, -1);

  ASSERT_TRUE(bar.ApplyChoice(Position("线宽"), 2));
  EXPECT_EQ(line->Width(), 3);
  EXPECT_EQ(second->Width(), 3);
  EXPECT_EQ(third->Width(), 3);
  bar.Refresh();
  ASSERT_NE(Control("线宽"), nullptr);
  EXPECT_EQ(Control("线宽")->Kind, TOptionKind::Int);
  EXPECT_EQ(Control("线宽")->Text, "3");
  ExpectConsistent();

  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(line->Width(), 2);
  EXPECT_EQ(second->Width(), 2);
  EXPECT_EQ(third->Width(), 3);
}

// An edit typed into a field of equal values goes to every chosen object as one undo step.
TEST_F(SelectionOptionsTest, AnEditGoesToEveryChosenObject) {
  TLineGL* second = Draw({{1, 2, 0}, {2, 2, 0}});
  Commit();
  Choose({line, second});
  ASSERT_NE(Control("线宽"), nullptr);
  ASSERT_EQ(Control("线宽")->Kind, TOptionKind::Int);
  ASSERT_TRUE(bar.ApplyText(Position("线宽"), "4"));
  EXPECT_EQ(line->Width(), 4);
  EXPECT_EQ(second->Width(), 4);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(line->Width(), 1);
  EXPECT_EQ(second->Width(), 1);
}

// Two nodes with different X: "X" lists both values; picking the second moves both there.
TEST_F(SelectionOptionsTest, NodesWithDifferentXShareThePickedX) {
  TVertexGL* a = line->NodeAt(0);    // (1, 1)
  TVertexGL* b = square->NodeAt(1);  // (-0.5, -1.5)
  Choose({a, b});
  EXPECT_EQ(bar.Prompt(), "<节点(2)>");
  const TOptionControl* x = Control("X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->Kind, TOptionKind::List);
  // One value per node, in selection order.
  std::vector<std::string> items = x->Items;
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"-500", "1000"}));
  const std::size_t second = x->Items[0] == "-500" ? 0 : 1;
  const TOptionControl* y = Control("Y");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->Kind, TOptionKind::List);
  // Z is 0 for both: an ordinary field.
  ASSERT_NE(Control("Z"), nullptr);
  EXPECT_EQ(Control("Z")->Kind, TOptionKind::Length);

  ASSERT_TRUE(bar.ApplyChoice(Position("X"), int(second)));
  EXPECT_FLOAT_EQ(a->Position().x, -0.5f);
  EXPECT_FLOAT_EQ(b->Position().x, -0.5f);
  EXPECT_FLOAT_EQ(a->Position().y, 1.0f);
  ExpectConsistent();
}

// Mixed kinds: no options and the word "多种"; nothing selected: "<无选择>"; a region alone:
// the region's word and options.
TEST_F(SelectionOptionsTest, PromptWordsAndOptionCounts) {
  Choose({line->NodeAt(0), line});
  EXPECT_EQ(root->SelectManager().OptionCount(), 0);
  EXPECT_TRUE(bar.Controls().empty());
  EXPECT_EQ(bar.Prompt(), "<多种(2)>");

  Choose({region});
  EXPECT_EQ(bar.Prompt(), "<面域(1)>");
  EXPECT_EQ(root->SelectManager().OptionCount(), 9);
  EXPECT_FALSE(bar.Controls().empty());

  root->SelectManager().ClearSelection();
  bar.Refresh();
  EXPECT_EQ(bar.Prompt(), "<无选择>");
  EXPECT_EQ(root->SelectManager().OptionCount(), 0);
}

// More segments for a selected circle: its new nodes join the selection, so a box drag moves
// the whole circle.
TEST_F(SelectionOptionsTest, NewCircleNodesJoinTheSelection) {
  TCircleGL* circle = DrawCircle(1.5f, -1.0f, 0.3f, 8);
  Commit();
  Choose({circle});
  EXPECT_EQ(bar.Prompt(), "<圆(1)>");
  const std::size_t k = Position("段数");
  ASSERT_LT(k, bar.Controls().size());
  ASSERT_TRUE(bar.ApplyText(k, "16"));
  ASSERT_EQ(circle->NodeCount(), 16u);
  for (const TVertexGL* n : circle->Nodes()) EXPECT_TRUE(HasSelectedHalf(n->SelMode));
  EXPECT_EQ(circle->SelMode, 0x80);
  TM44f up = TM44f::Identity();
  up.m[3][1] = 1.0f;
  root->SelectManager().TransformSelection(up, 0);
  for (const TVertexGL* n : circle->Nodes()) EXPECT_GT(n->Position().y, -0.75f);
  ExpectConsistent();
}

// Composites on the bar: a group shows its name and its members' names, a copy its master's name
// (renaming it from there renames the master), a mixed selection the name alone, a model its
// seven rows with the transparency editable in one undo step.
TEST_F(SelectionOptionsTest, GroupsCopiesAndModelsShowTheirRows) {
  Choose({square, region, line});
  TGroupGL* group = GroupSelection(*root);
  ASSERT_NE(group, nullptr);
  Commit();
  Choose({group});
  EXPECT_EQ(bar.Prompt(), "<组(1)>");
  ASSERT_NE(Control("子对象"), nullptr);
  std::vector<std::string> members = Control("子对象")->Items;
  std::vector<std::string> names = {square->NameText(), region->NameText(), line->NameText()};
  std::sort(members.begin(), members.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(members, names);
  EXPECT_EQ(Control("名称")->Text, group->NameText());

  auto made = TProxyGL::New();
  made->SetMaster(group);
  auto* copy = static_cast<TProxyGL*>(root->Solids().Add(std::move(made)));
  Commit();
  Choose({copy});
  EXPECT_EQ(bar.Prompt(), "<副本(1)>");
  ASSERT_NE(Control("源对象"), nullptr);
  EXPECT_EQ(Control("源对象")->Text, group->NameText());
  ASSERT_TRUE(bar.ApplyText(Position("源对象"), "门框"));
  EXPECT_EQ(group->NameText(), "门框");
  EXPECT_NE(copy->NameText(), "门框");

  auto made2 = TGhostGL::New();
  made2->Resource = "chair.lim";
  made2->Size[0] = 600;
  made2->Size[1] = 400;
  made2->Size[2] = 800;
  auto* model = static_cast<TGhostGL*>(root->Solids().Add(std::move(made2)));
  Commit();
  Choose({group, copy, model});
  EXPECT_EQ(bar.Prompt(), "<组合(3)>");
  ASSERT_EQ(bar.Controls().size(), 1u);
  EXPECT_EQ(bar.Controls()[0].Caption, "名称");

  Choose({model});
  EXPECT_EQ(bar.Prompt(), "<块模型(1)>");
  EXPECT_EQ(root->SelectManager().OptionCount(), 7);
  ASSERT_NE(Control("规格"), nullptr);
  EXPECT_EQ(Control("规格")->Text, "600x400x800");
  ASSERT_TRUE(bar.ApplyText(Position("透明度"), "30"));
  EXPECT_EQ(model->Transparency, 30);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(model->Transparency, 0);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
