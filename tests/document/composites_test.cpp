// Groups, models and copies in a document: joining and leaving with what they hold, copy counts,
// transforms, explode, the group command, and undo of each.
#include "document/command_scope.h"
#include "document/explode_command.h"
#include "document/group_command.h"
#include "document_fixture.h"
#include "geometry/matrices.h"
#include "scene/object_factory.h"
#include "scene/solids.h"

namespace tessane {

namespace {

// A translation whose offset sits in m[3][0..2], the slot that Origin reads back.
TM44f Shift(float x, float y, float z = 0) {
  TM44f m = TM44f::Identity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

TV3f Origin(const TM44f& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

class CompositesTest : public DocumentFixture {
 protected:
  // Add takes the new model and returns the stored object, which is cast back to its known type.
  TGhostGL* Model(const TM44f& placement = TM44f::Identity()) {
    auto model = TGhostGL::New();
    model->Matrix = placement;
    model->Resource = "chair.lim";
    return static_cast<TGhostGL*>(root->Solids().Add(std::move(model)));
  }
  TProxyGL* CopyOf(TPickAbleObject& master, const TM44f& matrix = TM44f::Identity()) {
    auto copy = TProxyGL::New();
    copy->SetMaster(&master);
    // No matrix is set for a copy of a copy: SetMaster resolves it to the first master with the
    // first copy's placement, as the copy-of-copy case checks.
    if (master.Kind != okCopy) copy->Matrix = matrix;
    return static_cast<TProxyGL*>(root->Solids().Add(std::move(copy)));
  }
  TGroupGL* GroupOf(TGLObjectList members) {
    auto group = TGroupGL::New();
    group->SetMembers(std::move(members));
    return static_cast<TGroupGL*>(root->Solids().Add(std::move(group)));
  }
  // A closed square with its region.
  std::pair<TLineGL*, TContourGL*> Square(float x, float y) {
    TLineGL* line =
        Draw({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}, okClosedLine);
    // The region is built from the closed line, so the pair is the drawn outline plus its region.
    return {line, root->Meshes().MakeRegionFromLine(*line)};
  }
  // Adds to the selection without clearing it; cases that reselect call ClearSelection first.
  void Select(const TGLObjectList& objects) { root->SelectManager().AddObjects(objects); }
  void TransformSelected(const TM44f& m, int mode) {
    // The scope wraps the transform as one tool operation, so a single Undo reverses it.
    TCommandScope scope(*root, TLastCommand::ToolOperation);
    root->SelectManager().TransformSelection(m, mode);
  }
  // An object taken out of the document has no owner collection.
  bool Holds(const TPickAbleObject* o) { return o->OwnerCollection() != nullptr; }
  // Composite state undo must give back: kinds, counts, flags, matrices, members and masters
  // (by creation serial: undo puts objects back at the end of their block).
  std::string Composites() const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    root->Solids().ForEach([&](const TPickAbleObject& o) {
      std::string out;
      out += std::to_string(o.Serial()) + "k" + std::to_string(o.Kind) + "r" +
             std::to_string(o.RefCount) + "g" + std::to_string(o.GroupBits);
      // Only solids print a position, and only the x and y of their origin; z is not compared.
      if (const auto* s = dynamic_cast<const TSolidGL*>(&o)) {
        const TV3f t = Origin(s->GetMatrix());
        out += "@" + std::to_string(t.x) + "," + std::to_string(t.y);
      }
      if (const auto* g = dynamic_cast<const TGroupGL*>(&o)) {
        out += "[";
        for (const TPickAbleObject* m : g->Members()) out += std::to_string(m->Serial()) + ",";
        out += "]";
      }
      if (const auto* c = dynamic_cast<const TProxyGL*>(&o))
        out += "m" + std::to_string(c->Master() ? c->Master()->Serial() : 0);
      items.push_back({o.Serial(), out});
    });
    // Sorting by serial makes the string independent of the order in which ForEach visits objects.
    std::sort(items.begin(), items.end());
    std::string out;
    for (const auto& [serial, text] : items) out += text + " ";
    return out;
  }
};

}  // namespace

TEST_F(CompositesTest, GroupCommandGroupsTheSelectionInOneStepAndUndoUngroups) {
  auto [line, region] = Square(0, 0);
  TLineGL* other = Draw({{3, 0, 0}, {4, 0, 0}});
  Commit();
  const std::string before = Picture();
  Select({line, region, other});
  // Returns the new group, or null when nothing selected can be grouped.
  TGroupGL* group = GroupSelection(*root);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Members().size(), 3u);
  // rfind from position 0 checks that the name begins with 组.
  EXPECT_EQ(group->NameText().rfind("组", 0), 0u);
  for (TPickAbleObject* m : group->Members()) EXPECT_TRUE(m->IsGrouped());
  // Nodes go with their lines, not as members of their own.
  EXPECT_FALSE(line->NodeAt(0)->IsGrouped());
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  // Undo removes the group itself; the lines and region remain but are not solids.
  EXPECT_EQ(root->Solids().Count(), 0u);
  EXPECT_FALSE(line->IsGrouped());
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
  ASSERT_TRUE(root->Redo());
  EXPECT_TRUE(line->IsGrouped() && region->IsGrouped() && other->IsGrouped());
  ExpectConsistent();
}

TEST_F(CompositesTest, GroupCommandWithNothingGroupableSaysSo) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  Select({line->NodeAt(0)});
  // Only a node is selected, and nodes never become members of their own, so no group is added.
  EXPECT_EQ(GroupSelection(*root), nullptr);
  EXPECT_EQ(root->Solids().Count(), 0u);
  EXPECT_EQ(HostText(), kNothingToGroupText);
}

TEST_F(CompositesTest, DeletingAModelTakesItsCopiesAndUndoBringsAllBack) {
  TGhostGL* model = Model();
  TProxyGL* copies[3] = {CopyOf(*model, Shift(1, 0)), CopyOf(*model, Shift(2, 0)),
                         CopyOf(*model, Shift(3, 0))};
  Commit();
  // RefCount counts the copies showing the model: three here.
  EXPECT_EQ(model->RefCount, 3u);
  const std::string before = Composites();
  Select({model});
  root->DeleteSelection();
  // Deleting the model takes its three copies too, leaving no solids.
  EXPECT_EQ(root->Solids().Count(), 0u);
  for (TProxyGL* c : copies) EXPECT_FALSE(Holds(c));
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(root->Solids().Count(), 4u);
  EXPECT_EQ(model->RefCount, 3u);
  // Composites compares kinds, counts and matrices, so undo must restore each copy's placement and
  // the model's count of 3.
  EXPECT_EQ(Composites(), before);
  ExpectConsistent();
}

TEST_F(CompositesTest, MovingAMasterLeavesItsCopiesWhereTheyAre) {
  // Where a copy shows the point p of its master: p * master * copy.
  auto shown = [](const TGhostGL& m, const TProxyGL& c) {
    // With this order the master's matrix applies first, then the copy's.
    return TransformPoint({0.5f, 0.5f, 0.5f}, m.Matrix * c.Matrix);
  };
  TGhostGL* model = Model(Shift(1, 1));
  TProxyGL* copy = CopyOf(*model, Shift(5, 0));
  Commit();
  const TV3f before = shown(*model, *copy);
  Select({model});
  // Mode 0 is a plain move: the master's origin y goes from 1 to 4.
  TransformSelected(Shift(0, 3), 0);
  EXPECT_FLOAT_EQ(Origin(model->Matrix).y, 4.0f);
  const TV3f after = shown(*model, *copy);
  // Before the move, p = (0.5,0.5,0.5) shows at (6.5, 1.5). It must stay there, so the copy
  // absorbs the master's move.
  EXPECT_NEAR(after.x, before.x, 1e-5);
  EXPECT_NEAR(after.y, before.y, 1e-5);
  // Both selected: both move.
  root->ClearSelection();
  Select({model, copy});
  TransformSelected(Shift(0, 1), 0);
  const TV3f both = shown(*model, *copy);
  // With both selected, the shown point moves by the shift once, not twice.
  EXPECT_NEAR(both.y, before.y + 1.0f, 1e-5);
  ExpectConsistent();
}

TEST_F(CompositesTest, MirroringACopyTogglesOnlyItsBitAndUndoAndClonesKeepIt) {
  TGhostGL* model = Model();
  TProxyGL* copy = CopyOf(*model, Shift(2, 0));
  Commit();
  Select({copy});
  // Mode 4 is the mirror; only the copy's flag turns on, and the model's stays 0.
  TransformSelected(MirrorMatrix({3, 0, 0}, {1, 0, 0}), 4);
  EXPECT_TRUE(copy->Mirrored());
  EXPECT_EQ(model->Mirrored, 0);
  // A clone (paste, undo snapshots) carries the flags kept in the count's field.
  EXPECT_EQ(CloneObject(*copy)->RefCount & kCopyFlagMask, kCopyMirrored);
  // Deleted and brought back, the copy is still mirrored.
  root->ClearSelection();
  Select({copy});
  root->DeleteSelection();
  ASSERT_TRUE(root->Undo());
  EXPECT_TRUE(Holds(copy));
  EXPECT_TRUE(copy->Mirrored());
  // This second undo reverses the mirror itself.
  ASSERT_TRUE(root->Undo());
  EXPECT_FALSE(copy->Mirrored());
  ASSERT_TRUE(root->Redo());
  EXPECT_TRUE(copy->Mirrored());
  ExpectConsistent();
}

TEST_F(CompositesTest, DeletingTheOnlyMemberOfAGroupRemovesTheGroup) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  TGroupGL* group = GroupOf({line});
  Commit();
  Select({line});
  root->DeleteSelection();
  // The group is removed along with its last member, and undo restores both.
  EXPECT_FALSE(Holds(group));
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_TRUE(Holds(group) && line->IsGrouped());
  ExpectConsistent();
}

TEST_F(CompositesTest, DeletingAGroupTakesItsMembersAndCopies) {
  auto [line, region] = Square(0, 0);
  TGroupGL* group = GroupOf({line, region});
  TProxyGL* copy = CopyOf(*group, Shift(3, 0));
  Commit();
  const std::string before = Picture() + Composites();
  Select({group});
  root->DeleteSelection();
  EXPECT_EQ(root->Solids().Count(), 0u);
  // The group's members and the copy of the group go with it.
  EXPECT_FALSE(Holds(line) || Holds(region) || Holds(copy));
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture() + Composites(), before);
  ExpectConsistent();
}

TEST_F(CompositesTest, ExplodingAGroupKeepsMembersAndTurnsItsCopiesIntoGroups) {
  auto [line, region] = Square(0, 0);
  TGroupGL* group = GroupOf({line, region});
  TProxyGL* copy = CopyOf(*group, Shift(5, 0));
  Commit();
  const std::string before = Picture() + Composites();
  const std::size_t lines = Lines().Count();
  Select({group});
  const TExplodeResult result = ExplodeSelection(*root);
  EXPECT_EQ(result.CompositesExploded, 1u);
  EXPECT_FALSE(Holds(group) || Holds(copy));
  EXPECT_TRUE(Holds(line) && Holds(region));
  EXPECT_FALSE(line->IsGrouped() || region->IsGrouped());
  // The copy became a group of its own geometry at its place: a square and its region at x 5..6.
  ASSERT_EQ(root->Solids().Count(), 1u);
  auto* made = dynamic_cast<TGroupGL*>(root->Solids().Items(0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Members().size(), 2u);
  // The new group holds fresh geometry, so there is one more line than before.
  EXPECT_EQ(Lines().Count(), lines + 1);
  TBoundingBox box;
  made->AddToBounds(box);
  // The square spans x 0..1; shifted by the copy's 5, its box is 5..6.
  EXPECT_FLOAT_EQ(box.min.x, 5.0f);
  EXPECT_FLOAT_EQ(box.max.x, 6.0f);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture() + Composites(), before);
  ExpectConsistent();
}

TEST_F(CompositesTest, ExplodingACopyOfAModelLeavesAModelAtTheCopysPlace) {
  TGhostGL* model = Model(Shift(1, 0));
  model->SetTransparency(40);
  TProxyGL* copy = CopyOf(*model, Shift(0, 2));
  Commit();
  Select({copy});
  ExplodeSelection(*root);
  EXPECT_FALSE(Holds(copy));
  ASSERT_EQ(root->Solids().Count(), 2u);
  // The new model is added after the old one, at index 1.
  auto* made = dynamic_cast<TGhostGL*>(root->Solids().Items(1));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, model);
  // The placement combines the model's x of 1 with the copy's y of 2.
  EXPECT_EQ(Origin(made->Matrix).x, 1.0f);
  EXPECT_EQ(Origin(made->Matrix).y, 2.0f);
  EXPECT_EQ(made->Transparency, 40);
  // The original model lost its only copy, so its count drops to 0.
  EXPECT_EQ(model->RefCount, 0u);
  ExpectConsistent();
}

TEST_F(CompositesTest, ACopyOfACopyShowsTheFirstMasterPlacedAsTheCopyIs) {
  TGhostGL* model = Model();
  TProxyGL* first = CopyOf(*model, Shift(2, 0));
  // The mirror flag is OR-ed into the count field without changing the count of 0.
  first->RefCount |= kCopyMirrored;
  TProxyGL* second = CopyOf(*first);
  EXPECT_EQ(second->Master(), model);
  EXPECT_EQ(Origin(second->Matrix).x, 2.0f);
  EXPECT_TRUE(second->Mirrored());
  // Both copies count against the model, not against the first copy: 2.
  EXPECT_EQ(model->RefCount, 2u);
  ExpectConsistent();
}

TEST_F(CompositesTest, CopyCountsFollowMembershipThroughNestedGroups) {
  TGhostGL* model = Model();
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* other = Draw({{0, 1, 0}, {1, 1, 0}});
  TGroupGL* inner = GroupOf({model, line});
  TGroupGL* outer = GroupOf({inner, other});
  CopyOf(*outer, Shift(4, 0));
  CopyOf(*inner, Shift(8, 0));
  Commit();
  // outer has one copy. inner is shown by its own copy and by outer's, giving 2. The model is
  // shown through both copies, also 2.
  EXPECT_EQ(outer->RefCount, 1u);
  EXPECT_EQ(inner->RefCount, 2u);
  EXPECT_EQ(model->RefCount, 2u);
  ExpectConsistent();
  // The inner group leaves the outer one: the outer group's copy no longer shows the model.
  ASSERT_TRUE(ExplodeComposite(*root, *inner));
  Commit();
  EXPECT_EQ(model->RefCount, 0u);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(model->RefCount, 2u);
  EXPECT_EQ(inner->RefCount, 2u);
  ExpectConsistent();
  // Deleting a member model of a group with copies.
  Select({model});
  root->DeleteSelection();
  EXPECT_FALSE(Holds(model));
  ExpectConsistent();
}

TEST_F(CompositesTest, ConsistencyCheckCatchesADriftedCopyCount) {
  TGhostGL* model = Model();
  CopyOf(*model);
  Commit();
  ExpectConsistent();
  // A count of 5 against one real copy is the drift to report. It is set back to 1 afterwards.
  model->RefCount = 5;
  const auto problems = CheckConsistency(*root);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("shown by 1 copies"), std::string::npos) << problems[0];
  model->RefCount = 1;
}

TEST_F(CompositesTest, TransformingAGroupMovesItsMembersOnceAndItsCopiesStay) {
  auto [line, region] = Square(0, 0);
  // A diagonal through two corners of the square, sharing those nodes with line; the shared nodes
  // must still move only once.
  TLineGL* shared = Through({line->NodeAt(0), line->NodeAt(2)});
  TGroupGL* group = GroupOf({line, region, shared});
  TProxyGL* copy = CopyOf(*group, Shift(3, 0));
  Commit();
  Select({group});
  TransformSelected(Shift(0, 2), 0);
  EXPECT_FLOAT_EQ(line->NodePos(0).y, 2.0f);
  // Node 1 of shared is corner (1,1); moved once by 2, it lands at y 3.
  EXPECT_FLOAT_EQ(shared->NodePos(1).y, 3.0f);
  // The copy shows the members where they were: its matrix took the inverse move.
  EXPECT_FLOAT_EQ(Origin(copy->Matrix).y, -2.0f);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  EXPECT_FLOAT_EQ(line->NodePos(0).y, 0.0f);
  EXPECT_FLOAT_EQ(Origin(copy->Matrix).y, 0.0f);
  ExpectConsistent();
}

TEST_F(CompositesTest, IdentityTransformsAndUnknownModesChangeNothingSpecial) {
  TGhostGL* model = Model();
  TProxyGL* copy = CopyOf(*model);
  Commit();
  const std::size_t steps = root->Recycle().StepCount();
  // An identity transform records no undo step.
  model->Transform(TM44f::Identity(), 0);
  Commit();
  EXPECT_EQ(root->Recycle().StepCount(), steps);
  // Mode 5 is no transform mode: it counts as a move (no renormalising, no mirror).
  model->Transform(Shift(1, 0), 5);
  EXPECT_EQ(model->NeedsNormalize, 0);
  EXPECT_FALSE(copy->Renormalises());
  EXPECT_FALSE(copy->Mirrored());
}

TEST_F(CompositesTest, ModelPropertiesClampAndTheTextureSwitchStoresOneBit) {
  TGhostGL* model = Model();
  Commit();
  TPropertyScratch scratch;
  TOptionItem item;
  // Option 4 is the texture switch.
  GetModelOption(*model, 4, item, scratch);
  EXPECT_EQ(item.Kind, TOptionKind::Switch);
  struct Case {
    int index;
    TOptionKind kind;
    std::variant<std::int32_t, bool> value;
    int texturesOff, transparency, selfIllum;
  };
  // Each row's effects carry into the next row. false sets TexturesOff to 1 and true clears it. An
  // int 0 on the switch counts as false. Transparency 250 clamps to 100, and a self-illumination
  // of -4 clamps to 0 from its starting 33.
  const Case cases[] = {
      {4, TOptionKind::Switch, false, 1, 0, 33},
      {4, TOptionKind::Switch, true, 0, 0, 33},
      {4, TOptionKind::Switch, std::int32_t{0}, 1, 0, 33},
      {6, TOptionKind::Int, std::int32_t{250}, 1, 100, 33},
      {7, TOptionKind::Int, std::int32_t{-4}, 1, 100, 0},
  };
  for (const Case& c : cases) {
    TOptionInput input;
    input.Kind = c.kind;
    // The value held in the variant is assigned to input.Value, so the switch rows can pass either
    // a bool or an int.
    std::visit([&](auto v) { input.Value = v; }, c.value);
    EXPECT_TRUE(SetModelOption(*model, c.index, input));
    EXPECT_EQ(model->TexturesOff, c.texturesOff);
    EXPECT_EQ(model->Transparency, c.transparency);
    EXPECT_EQ(model->SelfIllum, c.selfIllum);
  }
}

}  // namespace tessane
