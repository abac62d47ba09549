#include "scene/object_base.h"

#include <gtest/gtest.h>

#include "scene/object_factory.h"
#include "scene_fixture.h"

namespace tessane {
namespace {

using ObjectBase = SceneFixture;

// Every setter of the change protocol: an equal value leaves no trace at all; a different value
// sets the right bit and notifies while the object still holds the old value.
TEST_F(ObjectBase, ChangeProtocolOfEverySetter) {
  TVertexGL* a = Node(1, 2, 3);
  TVertexGL* b = Node(4, 5, 6);
  TVertexGL* c = Node(7, 8, 9);
  TLineGL* line = AddLine({a, b, c});
  TCircleGL* circle = AddLine<TCircleGL>({Node(1, 0), Node(0, 1), Node(-1, 0), Node(0, -1)});
  circle->SetShape(4, {0, 0, 0});

  struct Case {
    const char* name;
    TPickAbleObject* object;
    std::uint8_t flag;
    std::function<void()> same;
    std::function<void()> different;
    std::function<std::string()> value;  // the observable state the setter changes
  };
  auto pos = [](TVertexGL* n) {
    return std::to_string(n->GetX()) + "/" + std::to_string(n->GetY()) + "/" +
           std::to_string(n->GetZ());
  };
  const Case cases[] = {
      {"SetX", a, cfGeometry, [&] { a->SetX(1); }, [&] { a->SetX(10); }, [&] { return pos(a); }},
      {"SetY", a, cfGeometry, [&] { a->SetY(2); }, [&] { a->SetY(20); }, [&] { return pos(a); }},
      {"SetZ", a, cfGeometry, [&] { a->SetZ(3); }, [&] { a->SetZ(30); }, [&] { return pos(a); }},
      {"SetPosition", b, cfGeometry,
       [&] {
         b->SetPosition({4, 5, 6});
       },
       [&] {
         b->SetPosition({4, 5, 7});
       },
       [&] { return pos(b); }},
      {"SetName", b, cfName, [&] { b->SetName(b->NameText()); }, [&] { b->SetName("甲"); },
       [&] { return b->NameText(); }},
      {"SetVisible", line, cfAttribute, [&] { line->SetVisible(true); },
       [&] { line->SetVisible(false); }, [&] { return std::to_string(line->IsVisible()); }},
      {"SetColour", line, cfAttribute,
       [&] {
         line->SetColour({0, 0, 0});
       },
       [&] {
         line->SetColour({1, 2, 3});
       },
       [&] { return std::to_string(line->Colour().b); }},
      {"SetWidth", line, cfAttribute, [&] { line->SetWidth(1); }, [&] { line->SetWidth(3); },
       [&] { return std::to_string(line->Width()); }},
      {"SetStyleScale", line, cfAttribute, [&] { line->SetStyleScale(1); },
       [&] { line->SetStyleScale(5); }, [&] { return std::to_string(line->StyleScale()); }},
      {"SetStylePattern", line, cfAttribute, [&] { line->SetStylePattern(-1); },
       [&] { line->SetStylePattern(0x0F0F); },
       [&] { return std::to_string(line->StylePattern()); }},
      {"SetKind", line, cfGeometry, [&] { line->SetKind(okOpenLine); },
       [&] { line->SetKind(okClosedLine); }, [&] { return std::to_string(line->Kind); }},
      {"SetCentre", circle, cfGeometry,
       [&] {
         circle->SetCentre({0, 0, 0});
       },
       [&] {
         circle->SetCentre({1, 1, 0});
       },
       [&] { return std::to_string(circle->Centre().x); }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    item.object->ChangeFlags = 0;
    reports.clear();
    const std::string before = item.value();
    item.same();
    EXPECT_EQ(item.object->ChangeFlags, 0);
    EXPECT_EQ(Count('C'), 0u);
    EXPECT_EQ(item.value(), before);

    std::string seen;
    onChanged = [&](TPickAbleObject& o) {
      if (&o == item.object && seen.empty()) seen = item.value();
    };
    item.different();
    onChanged = nullptr;
    EXPECT_TRUE(item.object->ChangeFlags & item.flag);
    EXPECT_GE(Count('C'), 1u);
    EXPECT_EQ(seen, before) << "notified after storing";
    EXPECT_NE(item.value(), before);
    ExpectConsistent();
  }
}

// A detached object and a member of a container stay silent.
TEST_F(ObjectBase, OnlyObjectsOfACollectionNotify) {
  TVertexGL loose({0, 0, 0});
  loose.SetX(5);
  TVertexGL member({0, 0, 0});
  auto parent = std::make_unique<TVertexGL>();
  member.SetOwner(TOwnerRef(static_cast<TBaseObject*>(parent.get())));
  member.SetX(5);
  EXPECT_EQ(Count('C'), 0u);
  EXPECT_EQ(member.Owner().Parent(), parent.get());
  EXPECT_EQ(member.OwnerCollection(), nullptr);
  // A parent is named by its handle in the object pool: an object on the stack has none.
  EXPECT_THROW(TOwnerRef(static_cast<TBaseObject*>(&loose)), std::logic_error);
}

// Names are UTF-8; the 7-byte limit counts GBK bytes and never cuts a character.
TEST_F(ObjectBase, NamesAreCutToSevenGbkBytesOnCharacterBoundaries) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"abcdefgh", "abcdefg"},  // 8 single bytes: the eighth goes
      {"节点1234", "节点123"},  // 4 + 4 GBK bytes
      {"abcdef节", "abcdef"},   // the Chinese character would straddle the limit
      {"一二三四", "一二三"},   // 8 GBK bytes, 12 UTF-8 bytes
      {"门a窗b", "门a窗b"},     // 6 GBK bytes fit although UTF-8 needs 8
      {"", ""},
  };
  TVertexGL* node = Node(0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    node->SetName(c.in);
    EXPECT_EQ(node->NameText(), c.out);
    EXPECT_TRUE(node->Name().Equals(c.out));
  }
}

// The three stored forms of a name read back and copy as the text they hold.
TEST(ObjectName, InlineGeneratedAndHeapFormsRoundTrip) {
  for (const char* text :
       {"", "a", "1234567", "线12", "节点999", "节点007", "副本65535", "一二三a", "αβγδ"}) {
    SCOPED_TRACE(text);
    const TObjectName name = TObjectName::FromText(text);
    EXPECT_EQ(name.Text(), text);
    TObjectName copy = name;
    EXPECT_EQ(copy, name);
    copy = TObjectName::FromText("x");
    EXPECT_EQ(name.Text(), text);
  }
  EXPECT_EQ(TObjectName::Generated(TObjectName::Copy, 17).Text(), "副本17");
  EXPECT_EQ(TObjectName::Generated(TObjectName::Node, 5), TObjectName::FromText("节点5"));
}

// Names that are not a kind word and a number live in a table beside the objects: an object's
// copy has its own entry, a move hands the entry over, and every entry goes with its last holder.
TEST(ObjectName, SpelledOutNamesLeaveWithTheirObjects) {
  const std::size_t before = TObjectName::SpelledOutCount();
  {
    auto node = std::make_unique<TVertexGL>();
    node->SetName("门a窗b");
    auto line = TLineGL::New();
    EXPECT_EQ(TObjectName::SpelledOutCount(), before + 1) << "a generated name took an entry";
    auto clone = CloneObject(*node);
    EXPECT_EQ(TObjectName::SpelledOutCount(), before + 2);
    node->SetName("甲");
    EXPECT_EQ(clone->NameText(), "门a窗b");
    EXPECT_EQ(TObjectName::SpelledOutCount(), before + 2);

    TObjectName moved = TObjectName::FromText("a much longer name than seven");
    TObjectName target(std::move(moved));
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(target.Text(), "a much longer name than seven");
    moved = std::move(target);
    EXPECT_EQ(moved.Text(), "a much longer name than seven");
    EXPECT_EQ(TObjectName::SpelledOutCount(), before + 3);
    node->SetName("节点12");  // the shape of a generated name: back to the compact form
    EXPECT_EQ(TObjectName::SpelledOutCount(), before + 2);
    EXPECT_EQ(node->Name(), TObjectName::Generated(TObjectName::Node, 12));
  }
  EXPECT_EQ(TObjectName::SpelledOutCount(), before);
  static_assert(sizeof(TObjectName) == 4 && sizeof(TOwnerRef) == 4);
}

// New objects get a kind word and a number within the range of their kind.
TEST_F(ObjectBase, DefaultNames) {
  for (int i = 0; i < 50; ++i) {
    TVertexGL plain;
    const std::string text = plain.NameText();
    ASSERT_EQ(text.rfind("节点", 0), 0u);
    EXPECT_LE(std::stoi(text.substr(6)), 254);
  }
  EXPECT_EQ(TLineGL::New()->NameText().rfind("线", 0), 0u);
  EXPECT_EQ(TRectGL::New()->NameText().rfind("矩形", 0), 0u);
  EXPECT_EQ(TCircleGL::New()->NameText().rfind("圆", 0), 0u);
  EXPECT_TRUE(TLineGL().NameText().empty());
}

// Visibility and state bits: only bit 0 is the visibility; bits 1-2 also exclude from drawing;
// the grouped flag leaves the mark alone.
TEST_F(ObjectBase, StateAndGroupBits) {
  TLineGL* line = AddLine({Node(0, 0), Node(1, 0)});
  line->SetVisible(false);
  EXPECT_FALSE(line->IsVisible());
  EXPECT_FALSE(line->IsPlain());
  ASSERT_EQ(reports.back().what, 'E');
  EXPECT_EQ(reports.back().flags, static_cast<std::uint8_t>(SceneEvent::VisibilityChanged));
  line->SetVisible(true);
  line->StateBits = 0x04;
  EXPECT_TRUE(line->IsVisible());
  EXPECT_FALSE(line->IsPlain());
  line->StateBits = 0;
  line->SetTag5(21);
  EXPECT_EQ(line->Tag5(), 21);
  EXPECT_TRUE(line->IsPlain());

  line->SetMark(100);
  line->SetGrouped(true);
  EXPECT_TRUE(line->IsGrouped());
  EXPECT_EQ(line->Mark(), 100);
  line->SetGrouped(true);  // unchanged
  EXPECT_EQ(line->GroupBits, (100 << 1) | 1);
  line->SetGrouped(false);
  EXPECT_EQ(line->Mark(), 100);
  EXPECT_FALSE(line->IsGrouped());
}

// Making a line visible makes its nodes visible too.
TEST_F(ObjectBase, ShowingALineShowsItsNodes) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TLineGL* line = AddLine({a, b});
  line->SetVisible(false);
  a->SetVisible(false);
  b->SetVisible(false);
  line->SetVisible(true);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_TRUE(b->IsVisible());
  ExpectConsistent();
}

class Legend : public TLineGL {
 public:
  explicit Legend(int type) : type_(type) { Kind = okLegend; }
  int LegendType() const override { return type_; }

 private:
  int type_;
};

TEST(ObjectFactory, MakesTheClassOfEachKind) {
  const struct {
    std::uint8_t kind;
    TObjectKind expectKind;
    bool line, rect, circle, node;
  } cases[] = {
      {2, okNode, false, false, false, true},     {0x82, okNode, false, false, false, true},
      {3, okOpenLine, true, false, false, false}, {0x83, okOpenLine, true, false, false, false},
      {4, okOpenLine, true, false, false, false}, {5, okRect, true, true, false, false},
      {6, okCircle, true, false, true, false},    {20, okBoard, false, false, false, false},
      {13, okRegion, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const auto o = MakeObjectOfKind(c.kind);
    EXPECT_EQ(o->Kind, c.expectKind);
    EXPECT_EQ(dynamic_cast<TLineGL*>(o.get()) != nullptr, c.line);
    EXPECT_EQ(dynamic_cast<TRectGL*>(o.get()) != nullptr, c.rect);
    EXPECT_EQ(dynamic_cast<TCircleGL*>(o.get()) != nullptr, c.circle);
    EXPECT_EQ(dynamic_cast<TVertexGL*>(o.get()) != nullptr, c.node);
    EXPECT_EQ(o->OwnerCollection(), nullptr);
  }
  RegisterObjectKind(7, [] { return std::make_unique<Legend>(3); });
  EXPECT_EQ(MakeObjectOfKind(7)->LegendType(), 3);
  RegisterObjectKind(7, nullptr);
  EXPECT_EQ(MakeObjectOfKind(7)->LegendType(), -1);
}

// A clone has the source's state and name, refers to the same nodes and counts none of them.
TEST_F(ObjectBase, CloneCopiesStateNotCounts) {
  TVertexGL* a = Node(0, 0);
  TVertexGL* b = Node(1, 0);
  TVertexGL* c = Node(1, 1);
  TCircleGL* circle = AddLine<TCircleGL>({a, b, c});
  circle->SetShape(3, {0.5f, 0.5f, 0});
  circle->SetWidth(4);
  circle->SetName("圈");
  circle->SetVisible(false);
  const auto clone = CloneObject(*circle);
  auto* copy = dynamic_cast<TCircleGL*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->NameText(), "圈");
  EXPECT_EQ(copy->Width(), 4);
  EXPECT_FALSE(copy->IsVisible());
  EXPECT_EQ(copy->Nodes(), circle->Nodes());
  EXPECT_EQ(copy->SegmentCount(), 3);
  EXPECT_EQ(copy->Centre(), circle->Centre());
  EXPECT_EQ(a->RefCount, 1);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
