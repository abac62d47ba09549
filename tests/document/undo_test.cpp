#include "document/undo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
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
  std::vector<TPickAbleObject*>& HideSlots() override { return slots; }
  std::vector<TPickAbleObject*> slots;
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
      // A removal keeps the object as it was, so whatever happens to it while it is out, its
      // return within the step is a change undo can take back.
      {"removed then changed", {R::Removed, R::Changed}, usRemoved, {5}, 1, true},
      {"removed then added again", {R::Removed, R::Added}, usSnapshot, {}, 1, true},
      {"removed then removed", {R::Removed, R::Removed}, usRemoved, {6}, 1, true},
      {"changed, removed, back", {R::Changed, R::Removed, R::Added}, usSnapshot, {}, 1, true},
      {"removed then added twice", {R::Removed, R::Added, R::Added}, usSnapshot, {3}, 1, true},
      {"removed, back, removed", {R::Removed, R::Added, R::Removed}, usRemoved, {}, 1, true},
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

// Two commands with no paint between them are two steps: undo takes back only the second, and
// an edit left open before a command is a step of its own too.
TEST_F(Undo, EveryCommandIsAStepOfItsOwn) {
  TLineGL* first = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* second = Draw({{0, 2, 0}, {1, 2, 0}});
  TLineGL* third = Draw({{0, 4, 0}, {1, 4, 0}});
  Commit();
  const std::string drawn = Picture();
  auto deleteOnly = [&](TLineGL* line) {
    line->SelMode = smWhole;
    root->Selection() = {line};
    root->DeleteSelection();
  };
  deleteOnly(first);
  const std::string afterFirst = Picture();
  deleteOnly(second);
  const std::string afterSecond = Picture();
  third->NodeAt(0)->SetX(-3);  // a drag, still open
  const std::string moved = Picture();
  deleteOnly(third);
  EXPECT_FALSE(root->Recycle().StepOpen());
  EXPECT_EQ(root->Recycle().Position(), 5);  // the drawing, three deletions, the drag

  const std::string* expected[] = {&moved, &afterSecond, &afterFirst, &drawn};
  for (const std::string* picture : expected) {
    ASSERT_TRUE(root->Undo());
    EXPECT_EQ(Picture(), *picture);
    ExpectConsistent();
  }
  EXPECT_EQ(root->Recycle().Position(), 1);
  EXPECT_EQ(root->LastCommand(), static_cast<std::uint8_t>(TLastCommand::Undo));
}

// Every order of removal, change and return of an object within one step: undo gives back the
// document exactly as it was before the step and redo exactly as the step left it, whatever
// happened to an object while it was out of the document.
TEST_F(Undo, ObjectsChangedWhileOutOfTheDocument) {
  struct Scene {
    TLineGL* line;   // a-b-c
    TLineGL* other;  // d-e
    TVertexGL *a, *b, *c, *d;
  };
  const struct {
    const char* name;
    std::function<void(Scene&)> act;
  } cases[] = {
      {"removed, a node moved while out, a new line through it",
       [&](Scene& s) {
         Lines().Remove(*s.line);
         s.a->SetPosition({5, 5, 0});
         Through({s.a, s.d});
       }},
      {"removed, restyled while out, put back",
       [&](Scene& s) {
         Lines().Remove(*s.line);
         s.line->SetColour({9, 8, 7});
         s.line->SetWidth(4);
         s.line->SetStylePattern(0x0F0F);
         s.line->SetStyleScale(3);
         s.line->SetCollection(&Lines());
       }},
      {"removed, a node added while out, put back",
       [&](Scene& s) {
         Lines().Remove(*s.line);
         s.line->AddNode(s.d);
         s.line->SetCollection(&Lines());
       }},
      {"changed, removed, changed again while out, back",
       [&](Scene& s) {
         s.a->SetPosition({1, 1, 1});
         Lines().Remove(*s.line);
         s.a->SetPosition({2, 2, 2});
         Through({s.a, s.b});
       }},
      {"removed, back, removed again, moved while out, back",
       [&](Scene& s) {
         Nodes().Remove(*s.a);
         s.a->SetCollection(&Nodes());
         Nodes().Remove(*s.a);
         s.a->SetPosition({7, 0, 0});
         s.a->SetCollection(&Nodes());
         s.line->InsertNode(0, s.a);
       }},
      {"a node removed alone, moved, back as a loose node",
       [&](Scene& s) {
         Nodes().Remove(*s.c);
         s.c->SetY(3);
         s.c->SetCollection(&Nodes());
       }},
      {"added, changed, removed",
       [&](Scene& s) {
         TLineGL* fresh = Draw({{0, 9, 0}, {1, 9, 0}});
         fresh->NodeAt(0)->SetX(-1);
         fresh->SetColour({1, 2, 3});
         fresh->AddNode(s.d);
         Lines().Remove(*fresh);
       }},
      {"added, removed, changed while out, back",
       [&](Scene& s) {
         TLineGL* fresh = Draw({{0, 9, 0}, {1, 9, 0}});
         Lines().Remove(*fresh);
         fresh->SetColour({1, 2, 3});
         fresh->NodeAt(1)->SetX(4);
         fresh->SetCollection(&Lines());
         (void)s;
       }},
      {"changed twice",
       [&](Scene& s) {
         s.a->SetPosition({1, 1, 0});
         s.a->SetPosition({2, 1, 0});
         s.line->SetColour({5, 0, 0});
         s.line->SetColour({6, 0, 0});
         s.line->ReverseLine();
         s.line->SetKind(okClosedLine);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root->Clear();
    Scene s;
    s.line = Draw({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    s.other = Draw({{0, 5, 0}, {1, 5, 0}});
    s.a = s.line->NodeAt(0);
    s.b = s.line->NodeAt(1);
    s.c = s.line->NodeAt(2);
    s.d = s.other->NodeAt(0);
    Commit();
    const std::string before = Picture();
    c.act(s);
    ExpectConsistent();
    Commit();
    const std::string after = Picture();
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(root->Undo());
      EXPECT_EQ(Picture(), before);
      ExpectConsistent();
      ASSERT_TRUE(root->Redo());
      EXPECT_EQ(Picture(), after);
      ExpectConsistent();
    }
    EXPECT_TRUE(logLines.empty());
  }
}

// The hide list keeps its slots through undo and redo: an object hidden, shown or deleted and
// brought back sits where it sat, and the empty slots a step left are there again.
TEST_F(Undo, HideListSlotsFollowTheHistory) {
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* b = Draw({{0, 1, 0}, {1, 1, 0}});
  TLineGL* c = Draw({{0, 2, 0}, {1, 2, 0}});
  Commit();
  std::vector<std::string> pictures{Picture()};
  const std::vector<std::function<void()>> steps = {
      [&] { a->SetVisible(false); },
      [&] { b->SetVisible(false); },
      [&] {
        c->SetVisible(false);
        a->SetVisible(true);
      },
      [&] { Lines().Remove(*b); },
      [&] { a->SetVisible(false); },
  };
  for (const auto& step : steps) {
    step();
    Commit();
    pictures.push_back(Picture());
  }
  for (std::size_t i = steps.size(); i-- > 0;) {
    ASSERT_TRUE(root->Undo());
    EXPECT_EQ(Picture(), pictures[i]) << "undo to " << i;
    ExpectConsistent();
  }
  for (std::size_t i = 1; i <= steps.size(); ++i) {
    ASSERT_TRUE(root->Redo());
    EXPECT_EQ(Picture(), pictures[i]) << "redo to " << i;
    ExpectConsistent();
  }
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

  // The seeds and the number of actions per seed; TESSANE_UNDO_SEED and TESSANE_UNDO_STEPS
  // choose others (one seed) for a long run outside CI.
  static std::vector<std::uint32_t> Seeds() {
    if (const char* text = std::getenv("TESSANE_UNDO_SEED"))
      return {static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10))};
    return {20261212, 1, 2, 3, 4, 5};
  }
  static int Steps() {
    if (const char* text = std::getenv("TESSANE_UNDO_STEPS")) return std::atoi(text);
    return 3000;
  }

  void RunActions(int count);

  // The end of the trail (a long run makes a long one).
  std::string Trail() const {
    return trail.size() > 4000 ? trail.substr(trail.size() - 4000) : trail;
  }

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

  // Objects out of the document that may still come back within the open step: those its
  // removals hold and those that came and went in it.
  std::vector<TPickAbleObject*> OutOfDocument() const {
    std::vector<TPickAbleObject*> out;
    const TRecycleManager& undo = root->Recycle();
    if (undo.StepOpen())
      for (const TRecycleEntry& e : undo.Step(undo.StepCount() - 1).Entries())
        if (e.EntryType == TRecycleEntry::Removed && e.Owned) out.push_back(e.Object);
    for (const auto& o : root->Unowned()) out.push_back(o.get());
    return out;
  }

  // Changes an object that is out of the document and perhaps brings it back.
  void EditOutside() {
    const std::vector<TPickAbleObject*> out = OutOfDocument();
    if (out.empty()) return;
    TPickAbleObject* o = out[Pick(out.size())];
    const bool back = Pick(2) != 0;
    trail += back ? "b " : "o ";
    if (auto* node = dynamic_cast<TVertexGL*>(o)) {
      node->SetPosition(Point());
      if (!back) return;
      if (TVertexGL* other = Any<TVertexGL>(Nodes()); other != nullptr && Pick(2))
        Through({node, other});
      else
        node->SetCollection(&Nodes());
    } else if (auto* line = dynamic_cast<TLineGL*>(o)) {
      line->SetColour({static_cast<std::uint8_t>(random()), 1, 2});
      line->SetStyleScale(1 + static_cast<int>(Pick(32)));
      // Out of the document these two are silent: nothing hears of them but the line itself.
      if (Pick(4) == 0) line->SetVisible(!line->IsVisible());
      if (TVertexGL* held = Any<TVertexGL>(Nodes()); held != nullptr && line->NodeSlots() > 0)
        line->SetNode(Pick(line->NodeSlots()), held);
      if (line->NodeSlots() > 0) line->NodeAt(Pick(line->NodeSlots()))->SetPosition(Point());
      const bool whole =
          !line->IsDegenerate() && !(line->Kind == okClosedLine && line->NodeSlots() < 3);
      if (back && whole) line->SetCollection(&Lines());
    }
  }

  void Edit() {
    TLineGL* line = Any<TLineGL>(Lines());
    TVertexGL* node = Any<TVertexGL>(Nodes());
    const std::size_t op = Pick(22);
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
        if (TPickAbleObject* board = Any(root->Solids()); board != nullptr && Pick(3)) {
          if (Pick(2))
            root->Solids().Remove(*board);
          else
            board->SetVisible(!board->IsVisible());
        } else {
          root->Solids().Add(MakeObjectOfKind(okBoard));
        }
        break;
      case 19:
        if (line != nullptr) {
          line->SetStylePattern(static_cast<std::int16_t>(1 + Pick(0x7FFE)));
          line->SetStyleScale(1 + static_cast<int>(Pick(32)));
        }
        break;
      case 20:
        if (node != nullptr) node->SetVisible(!node->IsVisible());
        break;
      case 21:
        EditOutside();
        break;
    }
  }
};

TEST_F(RandomEdits, BooksStayCleanAndHistoryIsExact) {
  for (std::uint32_t seed : Seeds()) {
    SCOPED_TRACE(seed);
    random.seed(seed);
    root->Clear();
    pictures = {Picture()};
    settled = 0;
    trail.clear();
    RunActions(Steps());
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
            << Trail();
      }
    } else {
      CloseStep();
      if (root->Recycle().CanRedo()) {
        ASSERT_TRUE(root->Redo());
        settled = root->Recycle().Position();
        trail += "r ";
        ASSERT_EQ(Picture(), pictures[static_cast<std::size_t>(root->Recycle().Position())])
            << Trail();
      }
    }
    const auto problems = CheckConsistency(*root);
    ASSERT_TRUE(problems.empty()) << problems.front() << "\n" << Trail();
  }
}

}  // namespace
}  // namespace tessane
