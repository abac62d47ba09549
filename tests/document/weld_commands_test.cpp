// Weld selection and auto-weld: which nodes merge, which lines close, join or go, what regions
// keep, the undo step each makes, and a failure part-way that leaves the document untouched.
#include <random>

#include "command_fixture.h"
#include "document/weld_commands.h"

namespace tessane {
namespace {

class WeldTest : public CommandFixture {
 protected:
  TLineGL* Square(float x, float y, float size) {
    return Draw({{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}},
                okClosedLine);
  }
  // A node that one line holds 65535 times: no further line slot can take it.
  TVertexGL* SaturatedNode(const TV3f& at) {
    TVertexGL* node = LooseNode(at.x, at.y, at.z);
    auto line = TLineGL::New();
    for (std::uint32_t k = 0; k < TVertexGL::kMaxUses; ++k) line->AddNode(node);
    Lines().Add(std::move(line));
    return node;
  }
};

// ---- weld selection ----

TEST_F(WeldTest, WeldingTheEndsOfOneOpenLineClosesIt) {
  TLineGL* line = Draw({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4.002f, 0}});
  Commit();
  const std::string before = Picture();
  TVertexGL* first = line->NodeAt(0);
  TVertexGL* last = line->NodeAt(3);
  Select({first, last});

  ASSERT_TRUE(WeldSelection(*root));
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::WeldSelection));
  // The node selected last keeps its place in the document, at the average of both.
  EXPECT_FALSE(InDocument(first));
  ASSERT_TRUE(InDocument(last));
  EXPECT_TRUE(SamePoint(last->Position(), {0, 2.001f, 0}));
  EXPECT_EQ(line->Kind, okClosedLine);
  EXPECT_EQ(line->NodeSlots(), 3u);
  EXPECT_EQ(line->NodeAt(0), last);
  EXPECT_TRUE(root->Selection().empty());
  ExpectUndoRedo(before);
}

TEST_F(WeldTest, WeldingTheEndOfOneLineToTheStartOfAnotherJoinsThem) {
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* b = Draw({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  Commit();
  const std::string before = Picture();
  Select({a, b, a->NodeAt(1), b->NodeAt(0)});

  ASSERT_TRUE(WeldSelection(*root));
  // One line through all four places, walked from the first line's start.
  ASSERT_EQ(Lines().Count(), 1u);
  TLineGL* joined = Lines().Items(0);
  EXPECT_EQ(joined->Kind, okOpenLine);
  const std::vector<TV3f> want{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const std::vector<TV3f> got = PositionsOf(joined);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_TRUE(SamePoint(got[k], want[k])) << k;
  // The absorbed line left the document and the selection.
  EXPECT_FALSE(InDocument(joined == a ? b : a));
  EXPECT_TRUE(root->Selection().empty());
  EXPECT_EQ(Nodes().Count(), 4u);
  ExpectUndoRedo(before);
}

TEST_F(WeldTest, ARectangleThatSharesANodeBecomesAClosedLineWithItsNameAndStyle) {
  TRectGL* rect = DrawRect(0, 0, 2, 1);
  rect->SetColour({200, 10, 10});
  rect->SetName("墙");
  TLineGL* line = Draw({{2, 1, 0}, {5, 5, 0}});
  Commit();
  const std::string before = Picture();
  Select({rect, line, line->NodeAt(0), rect->NodeAt(2)});

  ASSERT_TRUE(WeldSelection(*root));
  EXPECT_FALSE(InDocument(rect));
  TLineGL* closed = nullptr;
  Lines().ForEach([&](TPickAbleObject& o) {
    if (o.Kind == okClosedLine) closed = static_cast<TLineGL*>(&o);
  });
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->NameText(), "墙");
  EXPECT_EQ(closed->Colour(), (TColourRGB{200, 10, 10}));
  EXPECT_EQ(closed->NodeSlots(), 4u);
  EXPECT_EQ(closed->NodeAt(2), line->NodeAt(0));
  ExpectUndoRedo(before);
}

TEST_F(WeldTest, NeighbouringNodesOfOneLineMergeWithoutARepeatedNode) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {1.001f, 0, 0}, {2, 0, 0}});
  Commit();
  const std::string before = Picture();
  Select({line->NodeAt(1), line->NodeAt(2)});
  TVertexGL* keeper = line->NodeAt(2);

  ASSERT_TRUE(WeldSelection(*root));
  ASSERT_EQ(line->NodeSlots(), 3u);
  EXPECT_EQ(line->NodeAt(1), keeper);
  EXPECT_EQ(keeper->RefCount, 1);
  ExpectUndoRedo(before);
}

TEST_F(WeldTest, FewerThanTwoSelectedNodesDoNothing) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  const std::string before = Picture();
  const std::size_t steps = root->Recycle().StepCount();
  Select({line, line->NodeAt(0)});
  SelectPart(line->NodeAt(1));  // a node of a selected line does not count

  EXPECT_FALSE(WeldSelection(*root));
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(root->Recycle().StepCount(), steps);
  EXPECT_EQ(root->Selection().size(), 3u);
}

TEST_F(WeldTest, AWeldThatFailsPartWayLeavesTheDocumentAsItWas) {
  TVertexGL* keeper = SaturatedNode({5, 5, 0});
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  const std::string before = Picture();
  const std::size_t steps = root->Recycle().StepCount();
  const bool couldUndo = root->Recycle().CanUndo();
  // The keeper moves first; no line slot can take it afterwards.
  Select({line->NodeAt(0), keeper});

  EXPECT_FALSE(WeldSelection(*root));
  EXPECT_EQ(Picture(), before);
  EXPECT_TRUE(SamePoint(keeper->Position(), {5, 5, 0}));
  EXPECT_EQ(root->Recycle().StepCount(), steps);
  EXPECT_EQ(root->Recycle().CanUndo(), couldUndo);
  EXPECT_FALSE(root->Recycle().CanRedo());
  EXPECT_TRUE(root->Selection().empty());
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), kCommandFailedText);
  ExpectConsistent();
}

// ---- auto-weld ----

TEST_F(WeldTest, TheThresholdIsAPositiveNumberOfMillimetres) {
  struct Case {
    const char* text;
    std::optional<double> metres;
  } cases[] = {{"1", 0.001},          {"2.5", 0.0025},      {"+.5", 0.0005},
               {"0", std::nullopt},   {"-1", std::nullopt}, {"", std::nullopt},
               {"1e3", std::nullopt}, {" 1", std::nullopt}, {"abc", std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<double> got = WeldThresholdOf(c.text);
    ASSERT_EQ(got.has_value(), c.metres.has_value()) << c.text;
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.metres) << c.text;
    }
  }
}

TEST_F(WeldTest, AutoWeldMergesNodesCloserThanTheThresholdThenJoinsTheLines) {
  Draw({{0, 0, 0}, {1, 0, 0}});
  Draw({{1.0005f, 0, 0}, {2, 0, 0}});
  // 2 mm apart: stays apart.
  TLineGL* apart = Draw({{2.002f, 0, 0}, {3, 0, 0}});
  Commit();
  const std::string before = Picture();

  const auto result = AutoWeld(*root, 0.001);
  ASSERT_TRUE(result);
  EXPECT_EQ(root->LastCommand(), std::uint8_t(TLastCommand::AutoWeld));
  EXPECT_EQ(result->NodesMerged, 1u);
  EXPECT_EQ(result->LinesJoined, 1u);
  ASSERT_EQ(Lines().Count(), 2u);
  EXPECT_TRUE(InDocument(apart));
  EXPECT_EQ(apart->NodeSlots(), 2u);
  const TLineGL* joined = Lines().Items(0) == apart ? Lines().Items(1) : Lines().Items(0);
  const std::vector<TV3f> got = PositionsOf(joined);
  ASSERT_EQ(got.size(), 3u);
  // The keeper is the node earlier in the collection, where it was.
  EXPECT_TRUE(SamePoint(got[1], {1, 0, 0}));
  // Progress runs from 0 to 100 between the begin and end of the long operation.
  EXPECT_EQ(CountRequests(HostRequest::BeginLongOperation), 1u);
  EXPECT_EQ(CountRequests(HostRequest::EndLongOperation), 1u);
  ASSERT_FALSE(progress.empty());
  for (std::int32_t p : progress) EXPECT_TRUE(p >= 0 && p <= 100) << p;
  ExpectUndoRedo(before);
}

TEST_F(WeldTest, AnInvalidThresholdDoesNothing) {
  Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  const std::string before = Picture();
  for (double t : {0.0, -1.0, std::nan("")}) EXPECT_FALSE(AutoWeld(*root, t)) << t;
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(CountRequests(HostRequest::BeginLongOperation), 0u);
}

TEST_F(WeldTest, AutoWeldDropsDuplicateContainedAndFoldedLines) {
  struct Case {
    const char* name;
    std::vector<std::vector<TV3f>> lines;
    std::size_t linesLeft;
    std::vector<std::size_t> nodesLeft;  // node counts of the lines left, in collection order
  };
  const std::vector<Case> cases = {
      {"the same two nodes drawn twice", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}}, 1, {2}},
      {"a segment inside a longer line",
       {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}},
       1,
       {3}},
      {"a line that folds back on itself", {{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}}, 0, {}},
      {"a repeated node", {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}}, 1, {3}},
      {"lines that share only a node stay",
       {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}},
       1,
       {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->Clear();
    for (const auto& points : c.lines) Draw(points);
    Commit();
    const std::string before = Picture();
    ASSERT_TRUE(AutoWeld(*root, 0.001));
    ASSERT_EQ(Lines().Count(), c.linesLeft);
    for (std::size_t k = 0; k < c.linesLeft; ++k)
      EXPECT_EQ(Lines().Items(k)->NodeSlots(), c.nodesLeft[k]);
    ExpectUndoRedo(before);
  }
}

// Two regions over coincident squares: the square that goes hands its region to the one that
// stays, so both regions are kept (they deleted themselves before).
TEST_F(WeldTest, ARegionOverADroppedDuplicateLineKeepsItsOutline) {
  TLineGL* first = Square(0, 0, 1);
  TLineGL* second = Square(0, 0, 1);
  TContourGL* a = root->Meshes().MakeRegion({first});
  TContourGL* b = root->Meshes().MakeRegion({second});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Commit();
  const std::string before = Picture();

  const auto result = AutoWeld(*root, 0.001);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->LinesDropped, 1u);
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Lines().Items(0), first);
  ASSERT_EQ(root->Meshes().Count(), 2u);
  EXPECT_EQ(a->Line(0), first);
  EXPECT_EQ(b->Line(0), first);
  EXPECT_EQ(first->RefCount, 2);
  EXPECT_GT(b->FaceCount(), 0u);
  ExpectUndoRedo(before);
}

TEST_F(WeldTest, OfEqualLinesTheOneARegionUsesStays) {
  TLineGL* plain = Square(0, 0, 1);
  TLineGL* used = Square(0, 0, 1);
  TLineGL* later = Square(0, 0, 1);
  TContourGL* region = root->Meshes().MakeRegion({used});
  ASSERT_NE(region, nullptr);
  Commit();
  ASSERT_TRUE(AutoWeld(*root, 0.001));
  ASSERT_EQ(Lines().Count(), 1u);
  EXPECT_EQ(Lines().Items(0), used);
  EXPECT_FALSE(InDocument(plain));
  EXPECT_FALSE(InDocument(later));
  EXPECT_EQ(region->Line(0), used);
}

TEST_F(WeldTest, AutoWeldTurnsSharingShapesIntoClosedLines) {
  TRectGL* rect = DrawRect(0, 0, 1, 1);
  TCircleGL* circle = DrawCircle(10, 10, 1, 8);
  Draw({{1.0002f, 1, 0}, {3, 3, 0}});
  Commit();
  const std::string before = Picture();
  const auto result = AutoWeld(*root, 0.001);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ShapesOpened, 1u);
  EXPECT_FALSE(InDocument(rect));
  EXPECT_TRUE(InDocument(circle));
  ExpectUndoRedo(before);
}

TEST_F(WeldTest, AnAutoWeldThatFailsPartWayLeavesTheDocumentAsItWas) {
  // The first pair merges; the second cannot (its keeper takes no further slot).
  Draw({{0, 0, 0}, {1, 0, 0}});
  Draw({{1.0001f, 0, 0}, {2, 0, 0}});
  SaturatedNode({7, 7, 0});
  Draw({{7.0001f, 7, 0}, {8, 8, 0}});
  Commit();
  const std::string before = Picture();
  const std::size_t steps = root->Recycle().StepCount();

  EXPECT_FALSE(AutoWeld(*root, 0.001));
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(root->Recycle().StepCount(), steps);
  EXPECT_FALSE(root->Recycle().CanRedo());
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), kCommandFailedText);
  // The progress bar went away again.
  EXPECT_EQ(CountRequests(HostRequest::EndLongOperation), 1u);
  ExpectConsistent();
}

// The grid finds exactly the pairs the plain rule finds: every node, in collection order, takes
// over every later node closer than the threshold that no earlier node took.
TEST_F(WeldTest, MergingMatchesTheRuleOverAllPairs) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(0.0f, 0.05f);
  std::vector<TV3f> points;
  for (int k = 0; k < 400; ++k) points.push_back({coordinate(random), coordinate(random), 0});
  const double threshold = 0.004;
  // The rule over all pairs, on the nodes in the order the lines below make them.
  std::vector<std::size_t> keeperOf(points.size());
  std::vector<bool> taken(points.size(), false);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (taken[i]) continue;
    keeperOf[i] = i;
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (taken[j]) continue;
      const double dx = double(points[j].x) - points[i].x, dy = double(points[j].y) - points[i].y;
      if (dx * dx + dy * dy < threshold * threshold) {
        taken[j] = true;
        keeperOf[j] = i;
      }
    }
  }
  // Every point ends a two-node line from a far-off node of its own.
  std::vector<TLineGL*> lines;
  for (std::size_t k = 0; k < points.size(); ++k)
    lines.push_back(Draw({points[k], {100.0f + float(k), 0, 0}}));
  // Nodes in collection order are the points in order, each followed by its far-off partner.
  ASSERT_TRUE(AutoWeld(*root, threshold));
  std::size_t keepers = 0;
  for (std::size_t k = 0; k < points.size(); ++k) keepers += keeperOf[k] == k ? 1 : 0;
  // Far-off partners all stay; of the points only the keepers do.
  EXPECT_EQ(Nodes().Count(), points.size() + keepers);
  for (std::size_t k = 0; k < points.size(); ++k) {
    // Every far-off node still has its point's keeper next to it.
    bool found = false;
    Lines().ForEach([&](TPickAbleObject& o) {
      const auto& line = static_cast<const TLineGL&>(o);
      for (const TVertexGL* n : line.Nodes())
        if (SamePoint(n->Position(), {100.0f + float(k), 0, 0})) {
          found = true;
          // Lines that now share a keeper joined: the far-off node is an end either way.
          const TVertexGL* other =
              line.NodeAt(0) == n ? line.NodeAt(1) : line.NodeAt(line.NodeSlots() - 2);
          EXPECT_TRUE(SamePoint(other->Position(), points[keeperOf[k]])) << k;
        }
    });
    EXPECT_TRUE(found) << k;
  }
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
