#include "document/undo.h"

#include <gtest/gtest.h>

#include <random>

#include "document_fixture.h"
#include "scene/object_factory.h"

namespace tessane {
namespace {

// ---- the transition table of one step, on the undo manager alone ----

struct TableHost : TRecycleHost {
  std::unique_ptr<TPickAbleObject> WithdrawObject(TPickAbleObject&) override { return nullptr; }
  void ReinsertObject(std::unique_ptr<TPickAbleObject>) override {}
  void RecordAnomaly(std::uint8_t reason) override { reasons.push_back(reason); }
  void AnnounceAvailability(std::uint8_t message) override { messages.push_back(message); }
  std::vector<std::uint8_t> reasons;
  std::vector<std::uint8_t> messages;
};

TEST(RecycleTable, EveryStateAndAction) {
  using R = TRecordType;
  const struct {
    const char* name;
    std::vector<R> actions;
    std::uint8_t state;
    std::vector<std::uint8_t> reasons;
    std::size_t liveEntries;
    bool clone;  // the entry keeps a clone
  } cases[] = {
      {"changed twice: one snapshot", {R::Changed, R::Changed}, usSnapshot, {}, 1, true},
      {"added", {R::Added, R::Changed}, usAdded, {}, 1, false},
      {"added twice", {R::Added, R::Added}, usAdded, {1}, 1, false},
      {"changed then added", {R::Changed, R::Added}, usSnapshot, {3}, 1, true},
      {"added then removed: no trace", {R::Added, R::Removed}, usNone, {}, 0, false},
      {"changed then removed", {R::Changed, R::Removed}, usRemoved, {}, 1, true},
      {"removed then changed", {R::Removed, R::Changed}, usRemoved, {5}, 1, false},
      {"removed then added again", {R::Removed, R::Added}, usNone, {}, 0, false},
      {"removed then removed", {R::Removed, R::Removed}, usRemoved, {6}, 1, false},
      {"changed, removed, back", {R::Changed, R::Removed, R::Added}, usSnapshot, {}, 1, true},
      {"removed then added twice", {R::Removed, R::Added, R::Added}, usAdded, {}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TableHost host;
    TRecycleManager undo(host);
    TVertexGL node({1, 2, 3});
    for (R action : c.actions) undo.Record(node, action);
    EXPECT_EQ(node.UndoState, c.state);
    EXPECT_EQ(host.reasons, c.reasons);
    ASSERT_EQ(undo.StepCount(), 1u);
    EXPECT_EQ(undo.Step(0).LiveEntries(), c.liveEntries);
    for (const TRecycleEntry& e : undo.Step(0).Entries()) {
      if (e.EntryType != TRecycleEntry::Dropped) {
        EXPECT_EQ(e.Clone != nullptr, c.clone);
      }
    }
    undo.CommitStep();
    EXPECT_EQ(node.UndoState, usNone);
    EXPECT_EQ(undo.Position(), 1);
    EXPECT_EQ(host.messages, std::vector<std::uint8_t>{9});
  }
}

// Nothing is recorded while recording is off, and a commit without records changes nothing.
TEST(RecycleTable, RecordingOffAndEmptyCommits) {
  TableHost host;
  TRecycleManager undo(host);
  TVertexGL node;
  undo.SetRecording(false);
  undo.Record(node, TRecordType::Changed);
  undo.SetRecording(true);
  undo.CommitStep();
  EXPECT_EQ(undo.StepCount(), 0u);
  EXPECT_EQ(undo.Position(), 0);
  EXPECT_FALSE(undo.Undo());
  EXPECT_FALSE(undo.Redo());
  EXPECT_TRUE(host.messages.empty());
}

// ---- undo and redo through the document ----

using Undo = DocumentFixture;

// Eleven steps: only the last ten can be undone; availability follows every move; a new action
// after an undo loses the redo history.
TEST_F(Undo, TenStepsAndTheirAvailability) {
  std::vector<std::string> pictures{Picture()};
  for (int i = 0; i < 11; ++i) {
    Draw({{float(i), 0, 0}, {float(i), 1, 0}});
    Commit();
    pictures.push_back(Picture());
    ExpectConsistent();
  }
  EXPECT_EQ(root->Recycle().StepCount(), 10u);
  EXPECT_EQ(messages.back(), HostMessage::UndoOnly);
  for (int i = 10; i >= 1; --i) {
    ASSERT_TRUE(root->Undo());
    EXPECT_EQ(Picture(), pictures[static_cast<std::size_t>(i)]);
    EXPECT_EQ(messages.back(), i > 1 ? HostMessage::UndoRedo : HostMessage::RedoOnly);
    ExpectConsistent();
  }
  EXPECT_FALSE(root->Undo());
  EXPECT_EQ(Lines().Count(), 1u);  // the first line is beyond the depth
  for (int i = 2; i <= 11; ++i) {
    ASSERT_TRUE(root->Redo());
    EXPECT_EQ(Picture(), pictures[static_cast<std::size_t>(i)]);
    ExpectConsistent();
  }
  EXPECT_FALSE(root->Redo());
  EXPECT_EQ(messages.back(), HostMessage::UndoOnly);

  root->Undo();
  root->Undo();
  Draw({{50, 0, 0}, {50, 1, 0}});
  Commit();
  EXPECT_FALSE(root->Recycle().CanRedo());
  EXPECT_EQ(messages.back(), HostMessage::UndoOnly);
  EXPECT_EQ(root->Recycle().StepCount(), 9u);
  EXPECT_TRUE(logLines.empty());
  ExpectConsistent();
}

// Fifteen steps of additions, removals and changes of every kind: undo walks back through the
// last ten exactly, redo forward again, and the books stay clean at every step.
TEST_F(Undo, MixedStepsUndoAndRedoExactly) {
  std::vector<std::string> pictures{Picture()};
  TLineGL* path = nullptr;
  TRectGL* rect = nullptr;
  TCircleGL* circle = nullptr;
  const std::vector<std::function<void()>> steps = {
      [&] {
        path = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, okClosedLine);
      },
      [&] { rect = DrawRect(5, 0, 2, 1); },
      [&] { circle = DrawCircle(10, 0, 1, 8); },
      [&] {
        Through({path->NodeAt(2), rect->NodeAt(0)});
      },
      [&] {  // a drag: the same node moved twice in one step
        path->NodeAt(1)->SetPosition({2, 0, 0});
        path->NodeAt(1)->SetPosition({3, 0, 0});
      },
      [&] {
        path->SetColour({255, 0, 0});
      },
      [&] { rect->SetRectWidth(4); },
      [&] {
        circle->SetCentre({10, 5, 0});
      },
      [&] { Nodes().Remove(*path->NodeAt(2)); },  // shared: the connector leaves too
      [&] { circle->SetSegmentCount(12); },
      [&] { path->SetVisible(false); },
      [&] { Nodes().Remove(*rect->NodeAt(1)); },  // the rectangle leaves whole
      [&] { path->ReverseLine(); },
      [&] { path->SetKind(okOpenLine); },
      [&] { Lines().Remove(*circle); },
  };
  for (const auto& step : steps) {
    step();
    Commit();
    pictures.push_back(Picture());
    ExpectConsistent();
  }
  for (std::size_t i = pictures.size() - 1; i > pictures.size() - 11; --i) {
    ASSERT_TRUE(root->Undo());
    EXPECT_EQ(Picture(), pictures[i - 1]) << "undo to after step " << i - 1;
    ExpectConsistent();
  }
  EXPECT_FALSE(root->Undo());
  for (std::size_t i = pictures.size() - 10; i < pictures.size(); ++i) {
    ASSERT_TRUE(root->Redo());
    EXPECT_EQ(Picture(), pictures[i]) << "redo to after step " << i;
    ExpectConsistent();
  }
  EXPECT_TRUE(logLines.empty());
}

// The centre of a circle follows the change protocol, so undo restores it with the nodes.
TEST_F(Undo, CircleCentreIsRestored) {
  TCircleGL* c = DrawCircle(0, 0, 2, 6);
  Commit();
  const TV3f node0 = c->NodePos(0);
  c->SetCentre({5, 5, 0});
  Commit();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(c->Centre(), (TV3f{0, 0, 0}));
  EXPECT_EQ(c->NodePos(0), node0);
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(c->Centre(), (TV3f{5, 5, 0}));
  ExpectConsistent();
}

// Equal values leave no trace: no snapshot, no step.
TEST_F(Undo, EqualValuesTakeNoStep) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  const auto steps = root->Recycle().StepCount();
  line->NodeAt(0)->SetX(0);
  line->SetColour(line->Colour());
  line->SetWidth(line->Width());
  line->SetName(line->NameText());
  line->SetKind(okOpenLine);
  EXPECT_FALSE(root->Recycle().StepOpen());
  Commit();
  EXPECT_EQ(root->Recycle().StepCount(), steps);
}

// Ctrl+Z in the middle of a drag: the open step is closed first and undone whole; redo stays
// within the list.
TEST_F(Undo, UndoDuringADragClosesTheStepFirst) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  line->NodeAt(1)->SetX(5);  // the drag has moved it, no paint yet
  line->NodeAt(1)->SetX(6);
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(line->NodePos(1).x, 1.0f);
  ExpectConsistent();
  line->NodeAt(1)->SetX(7);  // the drag goes on: a new step, the redo is gone
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(line->NodePos(1).x, 1.0f);
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(line->NodePos(1).x, 7.0f);
  EXPECT_FALSE(root->Redo());
  EXPECT_EQ(root->Recycle().Position(), static_cast<std::int32_t>(root->Recycle().StepCount()));
  ExpectConsistent();
}

// A line drawn and deleted before the step closes leaves an empty step, writes no anomaly and is
// freed when the step closes (ASan reports any leak).
TEST_F(Undo, AddedAndRemovedInOneStepIsFreed) {
  Draw({{5, 5, 0}, {6, 5, 0}});
  Commit();
  const std::string before = Picture();
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Lines().Remove(*line);
  EXPECT_EQ(root->Unowned().size(), 4u);  // the line and its three nodes, until the step closes
  ExpectConsistent();
  Commit();
  EXPECT_TRUE(root->Unowned().empty());
  EXPECT_TRUE(logLines.empty());
  EXPECT_EQ(Picture(), before);
  ASSERT_TRUE(root->Undo());  // the empty step: only the position moves
  EXPECT_EQ(Picture(), before);
  ExpectConsistent();
}

// A line split in one step: the old line leaves, its nodes leave with it and come back with the
// two new lines. No anomaly; undo gives the old line back; a node moved earlier in the step keeps
// its new place while it is out and back.
TEST_F(Undo, NodesThatLeaveAndReturnInOneStep) {
  TLineGL* old = Draw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Commit();
  const std::string before = Picture();
  TVertexGL* a = old->NodeAt(0);
  TVertexGL* b = old->NodeAt(1);
  TVertexGL* c = old->NodeAt(2);
  b->SetY(1);
  Lines().Remove(*old);
  EXPECT_TRUE(Nodes().Empty());
  TLineGL* left = Through({a, b});
  TLineGL* right = Through({b, c});
  EXPECT_EQ(Nodes().Count(), 3u);
  EXPECT_EQ(b->RefCount, 2);
  EXPECT_EQ(b->Position(), (TV3f{1, 1, 0}));
  ExpectConsistent();
  Commit();
  const std::string after = Picture();
  EXPECT_TRUE(logLines.empty());

  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
  EXPECT_FALSE(Lines().Holds(*left));
  EXPECT_EQ(b->Position(), (TV3f{1, 0, 0}));
  ExpectConsistent();
  ASSERT_TRUE(root->Redo());
  EXPECT_EQ(Picture(), after);
  EXPECT_TRUE(Lines().Holds(*right));
  ExpectConsistent();
}

// A node changed and then deleted within one step comes back by undo as it was before the step.
TEST_F(Undo, ChangedThenRemovedReturnsAsBefore) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, okClosedLine);
  Commit();
  const std::string before = Picture();
  TVertexGL* n = line->NodeAt(2);
  n->SetPosition({4, 4, 4});
  line->SetWidth(5);
  Nodes().Remove(*n);
  EXPECT_EQ(line->Kind, okOpenLine);
  Commit();
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(n->Position(), (TV3f{1, 1, 0}));
  ExpectConsistent();
  ASSERT_TRUE(root->Redo());
  EXPECT_FALSE(Nodes().Holds(*n));
  EXPECT_EQ(line->Width(), 5);
  ExpectConsistent();
}

// Loading records nothing: right after it neither undo nor redo is available.
TEST_F(Undo, LoadingRecordsNothing) {
  Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  root->Clear();
  EXPECT_EQ(CountMessages(HostMessage::UndoNone), 1u);
  messages.clear();
  root->SetRecording(false);
  Draw({{0, 0, 0}, {1, 0, 0}});
  root->Purge();
  root->SetRecording(true);
  Commit();
  EXPECT_FALSE(root->Recycle().CanUndo());
  EXPECT_FALSE(root->Recycle().CanRedo());
  EXPECT_EQ(CountMessages(HostMessage::UndoOnly), 0u);
  ExpectConsistent();
}

// Billboards route back to the composites: undo takes one out and puts it back, and dropping
// old steps never frees the live object.
TEST_F(Undo, BillboardsAreWithdrawnAndReinserted) {
  TPickAbleObject* board = root->Solids().Add(MakeObjectOfKind(okBoard));
  Commit();
  board->SetVisible(false);
  Commit();
  ASSERT_TRUE(root->Undo());
  EXPECT_TRUE(board->IsVisible());
  ASSERT_TRUE(root->Undo());
  EXPECT_TRUE(root->Solids().Empty());
  ExpectConsistent();
  ASSERT_TRUE(root->Redo());
  ASSERT_TRUE(root->Redo());
  EXPECT_TRUE(root->Solids().Holds(*board));
  EXPECT_FALSE(board->IsVisible());
  for (int i = 0; i < 12; ++i) {  // pushes the billboard's steps out of the history
    Draw({{float(i), 0, 0}, {float(i), 1, 0}});
    Commit();
  }
  EXPECT_TRUE(root->Solids().Holds(*board));
  EXPECT_EQ(board->Kind, okBoard);
  ExpectConsistent();
}

// Anomaly lines carry the tool, the last command and the reason.
TEST_F(Undo, AnomalyLinesCarryTheDiagnosticBytes) {
  root->SetToolId(3);
  TCommandScope weld(*root, TLastCommand::WeldSelection);
  root->RecordAnomaly(4);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0], DiagnosticCode(3, 20, 0, 4));
  root->RecordAnomaly(0);  // a failure while discarding the oldest step
  EXPECT_EQ(root->CrashSite(), TCrashSite::DiscardStep);
  EXPECT_EQ(logLines[1], DiagnosticCode(3, 20, 4, 0));
  EXPECT_FALSE(root->Crashed());
}

}  // namespace
}  // namespace tessane

namespace tessane {
namespace {

// Random edits of every kind, several to a step or one, with undo and redo between them: the
// books stay clean after every action and every undo and redo gives back exactly the document
// of that position.
class RandomEdits : public DocumentFixture {
 protected:
  std::mt19937 random{20261212};
  std::vector<std::string> pictures;  // the document at each undo position
  std::string trail;                  // what happened, for the failure message
  std::int32_t settled = 0;           // the undo position after the last closed step
  static constexpr std::uint32_t kSeeds[] = {20261212, 1, 2, 3, 4, 5};

  void RunActions(int count);

  std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
  float Coordinate() { return static_cast<float>(random() % 200) / 10.0f; }
  TV3f Point() { return {Coordinate(), Coordinate(), 0}; }
  template <class T = TPickAbleObject>
  T* Any(const TbaseColl& coll) {
    if (coll.Empty()) return nullptr;
    return static_cast<T*>(coll.Objects()[Pick(coll.Count())]);
  }

  // Closes the step and keeps the picture of the new position.
  void CloseStep() {
    const bool open = root->Recycle().StepOpen();
    trail += open ? "c " : "";
    Commit();
    if (open) KeepPicture();
    settled = root->Recycle().Position();
  }

  // A step was just closed: the picture of the new position replaces what lay beyond it.
  void KeepPicture() {
    // The position before the step opened (opening it may already have dropped the oldest).
    const std::int32_t before = settled;
    const auto p = static_cast<std::size_t>(before);
    if (root->Recycle().Position() == before) pictures.erase(pictures.begin());  // oldest dropped
    pictures.resize(std::min(pictures.size(), p + 1));
    if (root->Recycle().Position() == before) pictures.resize(p);
    pictures.push_back(Picture());
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(root->Recycle().Position()) + 1);
  }

  void Edit() {
    TLineGL* line = Any<TLineGL>(Lines());
    TVertexGL* node = Any<TVertexGL>(Nodes());
    const std::size_t op = Pick(19);
    trail += "e" + std::to_string(op) + " ";
    switch (op) {
      case 0:
        Draw({Point(), Point(), Point()}, Pick(2) ? okOpenLine : okClosedLine);
        break;
      case 1:
        DrawRect(Coordinate(), Coordinate(), 1 + Coordinate(), 1 + Coordinate());
        break;
      case 2:
        DrawCircle(Coordinate(), Coordinate(), 1, 3 + static_cast<int>(Pick(6)));
        break;
      case 3:
        if (node != nullptr) Through({node, Any<TVertexGL>(Nodes())});
        break;
      case 4:
        if (node != nullptr) node->SetPosition(Point());
        break;
      case 5:
        if (node != nullptr) Nodes().Remove(*node);
        break;
      case 6:
        if (line != nullptr) Lines().Remove(*line);
        break;
      case 7:
        if (line != nullptr) {
          line->SetColour({static_cast<std::uint8_t>(random()), 0, 0});
          line->SetWidth(1 + static_cast<int>(Pick(8)));
        }
        break;
      case 8:
        if (line != nullptr) line->SetVisible(!line->IsVisible());
        break;
      case 9:
        if (auto* c = dynamic_cast<TCircleGL*>(line)) {
          c->SetCentre(Point());
          c->SetRadius(1 + Coordinate());
          c->SetSegmentCount(3 + static_cast<int>(Pick(10)));
        } else if (auto* r = dynamic_cast<TRectGL*>(line)) {
          r->SetRectWidth(1 + Coordinate());
        }
        break;
      case 10:
        if (line != nullptr && node != nullptr && !dynamic_cast<TRectGL*>(line) &&
            !dynamic_cast<TCircleGL*>(line))
          line->InsertNode(Pick(line->NodeSlots() + 1), node);
        break;
      case 11:
        if (line != nullptr) line->DeleteNodeAt(Pick(line->NodeSlots()));
        break;
      case 12:
        if (line != nullptr && node != nullptr) line->SetNode(Pick(line->NodeSlots()), node);
        break;
      case 13: {
        root->Selection().clear();
        for (int k = 0; k < 3; ++k)
          if (TPickAbleObject* o = Pick(2) ? Any(Lines()) : Any(Nodes())) {
            o->SelMode = Pick(3) ? smWhole : smPart;
            root->Selection().push_back(o);
          }
        // Delete is a command that closes the steps before and after it; inside an outer
        // scope the test closes its step itself and keeps the picture.
        CloseStep();
        {
          TCommandScope command(*root, TLastCommand::Delete);
          root->DeleteSelection();
          CloseStep();
        }
        for (TPickAbleObject* o : root->Selection()) o->SelMode = 0;
        root->Selection().clear();
        break;
      }
      case 14:
        if (line != nullptr) line->SetKind(Pick(2) ? okOpenLine : okClosedLine);
        break;
      case 15:
        if (line != nullptr) line->ReverseLine();
        break;
      case 16:
        if (line != nullptr) line->SetStartNode(line->NodeAt(Pick(line->NodeSlots())));
        break;
      case 17:
        if (line != nullptr) line->RemoveNode(line->NodeAt(Pick(line->NodeSlots())));
        break;
      case 18:
        if (TPickAbleObject* board = Any(root->Solids()); board != nullptr && Pick(2))
          root->Solids().Remove(*board);
        else
          root->Solids().Add(MakeObjectOfKind(okBoard));
        break;
    }
  }
};

TEST_F(RandomEdits, BooksStayCleanAndHistoryIsExact) {
  for (std::uint32_t seed : kSeeds) {
    SCOPED_TRACE(seed);
    random.seed(seed);
    root->Clear();
    pictures = {Picture()};
    settled = 0;
    trail.clear();
    RunActions(3000);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(logLines.empty());
}

void RandomEdits::RunActions(int count) {
  for (int action = 0; action < count; ++action) {
    SCOPED_TRACE(action);
    const std::size_t what = Pick(10);
    if (what < 6) {
      Edit();
      if (Pick(3) != 0) CloseStep();
    } else if (what < 8) {
      CloseStep();
      if (root->Recycle().CanUndo()) {
        ASSERT_TRUE(root->Undo());
        settled = root->Recycle().Position();
        trail += "u ";
        ASSERT_EQ(Picture(), pictures[static_cast<std::size_t>(root->Recycle().Position())])
            << trail;
      }
    } else {
      CloseStep();
      if (root->Recycle().CanRedo()) {
        ASSERT_TRUE(root->Redo());
        settled = root->Recycle().Position();
        trail += "r ";
        ASSERT_EQ(Picture(), pictures[static_cast<std::size_t>(root->Recycle().Position())])
            << trail;
      }
    }
    const auto problems = CheckConsistency(*root);
    ASSERT_TRUE(problems.empty()) << problems.front() << "\n" << trail;
  }
}

}  // namespace
}  // namespace tessane
