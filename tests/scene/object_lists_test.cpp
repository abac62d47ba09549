#include "scene/object_lists.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>

#include "scene/lines.h"
#include "scene/nodes.h"
#include "scene_fixture.h"

namespace tessane {
namespace {

using ObjectLists = SceneFixture;

// Repeats meet and the order is the creation order, whatever the addresses.
TEST(ObjectListUtilities, UniqueSortByCreationOrder) {
  // Allocate in one order, create (serial) in another: the later objects get lower addresses
  // when taken from a reserved array in reverse.
  std::vector<std::unique_ptr<TVertexGL>> made;
  for (int i = 0; i < 3; ++i) made.push_back(std::make_unique<TVertexGL>());
  TPickAbleObject* a = made[0].get();
  TPickAbleObject* b = made[1].get();
  TPickAbleObject* c = made[2].get();
  TGLObjectList list = {c, a, c, b, a};
  UniqueSortByAddress(list);
  EXPECT_EQ(list, (TGLObjectList{a, b, c}));

  TGLObjectList single = {b};
  UniqueSortByAddress(single);
  EXPECT_EQ(single, TGLObjectList{b});
}

TEST(ObjectListUtilities, KeepCommonKeepsOrder) {
  TVertexGL a, b, c, d;
  TGLObjectList list = {&a, &b, &c, &d, &b};
  KeepCommon(list, {&d, &b});
  EXPECT_EQ(list, (TGLObjectList{&b, &d, &b}));
}

class FakeLegend : public TPickAbleObject {
 public:
  explicit FakeLegend(int type) : type_(type) { Kind = okLegend; }
  int LegendType() const override { return type_; }

 private:
  int type_;
};

TEST(ObjectListUtilities, SortModes) {
  TVertexGL node;
  TLineGL open, closed;
  closed.Kind = okClosedLine;
  FakeLegend l1(1), l5(5), l3(3);
  node.Tag = 7;
  open.Tag = -2;
  closed.Tag = 3;
  node.SetMark(2);
  open.SetMark(9);
  closed.SetMark(1);

  TGLObjectList list = {&closed, &node, &open};
  SortObjects(list, SortMode::ByTag);
  EXPECT_EQ(list, (TGLObjectList{&open, &closed, &node}));
  SortObjects(list, SortMode::ByKind);
  EXPECT_EQ(list, (TGLObjectList{&node, &open, &closed}));
  SortObjects(list, SortMode::ByKindDescending);
  EXPECT_EQ(list, (TGLObjectList{&closed, &open, &node}));
  SortObjects(list, SortMode::ByMark);
  EXPECT_EQ(list, (TGLObjectList{&closed, &node, &open}));

  // Mode 4 orders the legends among themselves; the other objects keep their places.
  TGLObjectList mixed = {&l1, &node, &l3, &open, &l5};
  SortObjects(mixed, SortMode::ByLegendType);
  EXPECT_EQ(mixed, (TGLObjectList{&l5, &node, &l3, &open, &l1}));
}

// Nearest first, with objects that have no centre at the end; the key is the float -1 - d^2.
TEST(ObjectListUtilities, NearestFirst) {
  TVertexGL far({10, 0, 0}), near({1, 0, 0}), mid({0, 3, 0});
  TPickAbleObject noCentre;
  TLineGL emptyLine;  // a line without nodes has no centre either
  TGLObjectList list = {&noCentre, &far, &emptyLine, &near, &mid};
  SortNearestFirst(list, {0, 0, 0});
  EXPECT_EQ(list, (TGLObjectList{&near, &mid, &far, &noCentre, &emptyLine}));
  EXPECT_EQ(near.Tag, std::bit_cast<std::int32_t>(-2.0f));
}

TEST(ObjectListUtilities, ColourListItemsAndValues) {
  const std::string list = ObjectColourList({{1, 2, 3}});
  // Items are "name\0<4 bytes>\0"; the last one has no value.
  std::vector<std::string> names;
  std::vector<std::uint32_t> values;
  std::size_t at = 0;
  while (true) {
    const std::size_t nul = list.find('\0', at);
    names.push_back(list.substr(at, nul == std::string::npos ? std::string::npos : nul - at));
    if (nul == std::string::npos) break;
    std::uint32_t v;
    std::memcpy(&v, list.data() + nul + 1, 4);
    values.push_back(v);
    at = nul + 6;
  }
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], "黑色");
  EXPECT_EQ(names[1], "品色");
  EXPECT_EQ(names[7], "白色");
  EXPECT_EQ(names[8], "颜色1");
  EXPECT_EQ(names[9], "自定义...");
  EXPECT_EQ(values[1], 0x02FF00FFu);
  EXPECT_EQ(values[7], 0x02FFFFFFu);
  EXPECT_EQ(values[8], 0x02030201u);
}

TEST(ObjectListUtilities, IntegerList) {
  TIntegerList cells;
  for (int i = 0; i < 5; ++i) cells.Add(i);
  cells.DeleteRange(1, 2);
  EXPECT_EQ(cells.Cells(), (std::vector<std::int32_t>{0, 3, 4}));
  cells.DeleteRange(2, 10);
  cells.DeleteRange(9, 1);
  EXPECT_EQ(cells.Cells(), (std::vector<std::int32_t>{0, 3}));
  const std::int32_t block[] = {7, 8};
  cells.InsertBlock(1, block, 2);
  cells.PutAt(5, 9);
  EXPECT_EQ(cells.Cells(), (std::vector<std::int32_t>{0, 7, 8, 3, 0, 9}));
  TIntegerList more;
  more.Add(1);
  cells.AddList(more);
  EXPECT_EQ(cells.Count(), 7u);
  TDynByteList bytes;
  bytes.SetSize(3);
  EXPECT_EQ(bytes.Size(), 3u);
}

// Taking objects out anywhere keeps the order, the positions and the count right, also while
// the storage still has holes and while a backward walk removes as it goes.
TEST_F(ObjectLists, CollectionOrderSurvivesRemovals) {
  std::vector<TVertexGL*> made;
  for (int i = 0; i < 20; ++i) made.push_back(Node(float(i), 0));
  for (int i : {3, 7, 8, 19, 0}) nodes.Remove(*made[static_cast<std::size_t>(i)]);
  EXPECT_EQ(nodes.Count(), 15u);
  EXPECT_EQ(nodes.Items(0), made[1]);
  EXPECT_EQ(nodes.IndexOf(made[9]), 5);
  EXPECT_EQ(nodes.IndexOf(made[3]), -1);
  EXPECT_EQ(nodes.Last(), made[18]);
  ExpectConsistent();

  nodes.ForEachBackward([&](TPickAbleObject& o) {
    if (static_cast<TVertexGL&>(o).GetX() > 10) nodes.Remove(static_cast<TVertexGL&>(o));
  });
  EXPECT_EQ(nodes.Count(), 7u);
  TVertexGL* extra = Node(99, 0);
  EXPECT_EQ(nodes.Items(7), extra);
  EXPECT_EQ(nodes.IndexOf(extra), 7);
  EXPECT_EQ(released.size(), 13u);
  ExpectConsistent();
}

// Silent add and remove move ownership without reports; a hooked remove hands the object to
// the document; without a document the collection keeps it until it goes.
TEST_F(ObjectLists, OwnershipOfSilentAndHookedRemoval) {
  TVertexGL* n = Node(1, 1);
  reports.clear();
  std::unique_ptr<TPickAbleObject> taken = nodes.RemoveSilent(*n);
  ASSERT_EQ(taken.get(), n);
  EXPECT_EQ(n->OwnerCollection(), nullptr);
  EXPECT_TRUE(reports.empty());
  nodes.AddSilent(std::move(taken));
  EXPECT_TRUE(nodes.Holds(*n));
  EXPECT_TRUE(reports.empty());

  nodes.Remove(*n);
  EXPECT_TRUE(Released(n));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].what, 'R');

  SetSceneHooks(nullptr);
  TPointsGl alone;
  TVertexGL* kept = alone.Add(std::make_unique<TVertexGL>(TV3f{0, 0, 0}));
  alone.Remove(*kept);  // kept by the collection, freed with it (the leak check would tell)
  EXPECT_EQ(alone.Count(), 0u);
  SetSceneHooks(this);
}

// Owner references name collections by number: a collection made where an earlier one was
// freed gets its number but none of its objects, and each object answers with its own collection.
TEST(CollectionNumbers, OwnersResolveWhileCollectionsComeAndGo) {
  auto first = std::make_unique<TPointsGl>();
  TVertexGL* early = first->Add(std::make_unique<TVertexGL>(TV3f{0, 0, 0}));
  std::unique_ptr<TPickAbleObject> kept = first->RemoveSilent(*early);
  first.reset();
  TPointsGl second;
  TLinesGL third;
  EXPECT_FALSE(second.Holds(*kept));
  EXPECT_EQ(kept->OwnerCollection(), nullptr);
  TVertexGL* a = second.Add(std::make_unique<TVertexGL>(TV3f{1, 0, 0}));
  second.AddSilent(std::move(kept));
  auto line = TLineGL::New();
  line->AddNode(a);
  line->AddNode(early);
  TLineGL* l = third.Add(std::move(line));
  EXPECT_EQ(a->OwnerCollection(), &second);
  EXPECT_EQ(early->OwnerCollection(), &second);
  EXPECT_EQ(l->OwnerCollection(), &third);
  EXPECT_FALSE(third.Holds(*a));
  EXPECT_EQ(TOwnerRef(&third), l->Owner());
  EXPECT_EQ(TOwnerRef(static_cast<TbaseColl*>(nullptr)), TOwnerRef());
}

TEST_F(ObjectLists, ShowingACollectionTellsTheWindow) {
  lines.SetShown(false);
  lines.SetShown(false);
  EXPECT_FALSE(lines.Shown());
  ASSERT_EQ(Count('E'), 1u);
  EXPECT_EQ(reports[0].flags, static_cast<std::uint8_t>(SceneEvent::CollectionShown));
}

}  // namespace
}  // namespace tessane
