#include "document/root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/text_encoding.h"

#include "document_fixture.h"

namespace tessane {
namespace {

using Root = DocumentFixture;

TEST_F(Root, ConstructionInstallsAndDestructionRemovesTheHooks) {
  EXPECT_EQ(SceneHooks(), root.get());
  EXPECT_TRUE(Nodes().Empty());
  EXPECT_EQ(root->RedrawFlags(), 0);
  EXPECT_FALSE(root->Modified());
  EXPECT_EQ(root->Options(), TAppOptions{});  // no "App.opt": the defaults
  Draw({{0, 0, 0}, {1, 0, 0}});
  root.reset();
  EXPECT_EQ(SceneHooks(), nullptr);
  EXPECT_FALSE(RequestHost(HostRequest::HideList));  // the host callbacks are gone too
}

// A node shared by several lines leaves every one of them in one removal: a closed line of three
// falls to an open line of two, an open line of two leaves with its other node, a rectangle and a
// circle that lose the node leave whole. Undo brings all of it back.
TEST_F(Root, RemovingASharedNodeCascades) {
  TLineGL* triangle = Draw({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, okClosedLine);
  TVertexGL* shared = triangle->NodeAt(0);
  TVertexGL* far = LooseNode(9, 9);
  TLineGL* spoke = Through({shared, far});
  TRectGL* rect = DrawRect(0, 0, 2, 1);
  rect->SetNode(0, shared);  // the rectangle's own corner leaves, the shared node takes its place
  TCircleGL* circle = DrawCircle(5, 5, 1, 6);
  circle->SetNode(2, shared);
  Commit();
  ExpectConsistent();
  const std::string before = Picture();
  const std::size_t nodesBefore = Nodes().Count();
  EXPECT_EQ(shared->RefCount, 4);

  Nodes().Remove(*shared);
  ExpectConsistent();
  EXPECT_EQ(triangle->Kind, okOpenLine);
  EXPECT_EQ(triangle->NodeSlots(), 2u);
  EXPECT_TRUE(Lines().Holds(*triangle));
  EXPECT_FALSE(Lines().Holds(*spoke));
  EXPECT_FALSE(Lines().Holds(*rect));
  EXPECT_FALSE(Lines().Holds(*circle));
  EXPECT_FALSE(Nodes().Holds(*far));  // its only line left
  // The shapes' other nodes went with them.
  EXPECT_EQ(Nodes().Count(), 2u);
  EXPECT_EQ(Lines().Count(), 1u);
  Commit();

  EXPECT_TRUE(root->Undo());
  ExpectConsistent();
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(Nodes().Count(), nodesBefore);
  EXPECT_EQ(shared->RefCount, 4);
  EXPECT_TRUE(root->Redo());
  ExpectConsistent();
  EXPECT_EQ(Lines().Count(), 1u);
  EXPECT_TRUE(logLines.empty());
}

// Modified, redraw flags and the view: a rename marks the document modified but does not ask
// for a full paint; a geometry change invalidates once; a fast repaint is asked only while no
// full paint is due and none is pending.
TEST_F(Root, ModifiedAndRedrawFlags) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(root->Modified());
  EXPECT_EQ(CountMessages(HostMessage::ModifiedChanged), 1u);
  EXPECT_EQ(viewer.invalidations, 1);
  EXPECT_TRUE(root->FullRedrawPending());

  root->ClearRedrawFlags();
  root->SetModified(false);
  line->ChangeFlags = 0;  // as a paint leaves it
  line->SetName("墙");
  EXPECT_TRUE(root->Modified());
  EXPECT_EQ(root->RedrawFlags(), 1);
  EXPECT_EQ(viewer.invalidations, 1);
  root->RequestRedraw();
  root->RequestRedraw();
  EXPECT_EQ(viewer.repaints, 1);
  EXPECT_TRUE(root->RedrawRequested());

  line->SetWidth(3);
  EXPECT_EQ(viewer.invalidations, 2);
  EXPECT_FALSE(root->RedrawRequested());
  line->NodeAt(0)->SetX(2);
  EXPECT_EQ(viewer.invalidations, 2);  // already due
  root->RequestRedraw();
  EXPECT_EQ(viewer.repaints, 1);  // the full paint covers it
  EXPECT_TRUE(root->LinesDirty());
  EXPECT_EQ(CountMessages(HostMessage::ModifiedChanged), 3u);  // on, off, on
  ExpectConsistent();
}

// After a load: degenerate objects go, a closed line of two stays as an open line, nodes no
// line holds go; sound objects stay.
TEST_F(Root, PurgeRemovesDegenerateObjects) {
  root->SetRecording(false);  // as while loading
  TLineGL* sound = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, okClosedLine);
  TLineGL* twoClosed = Draw({{5, 0, 0}, {6, 0, 0}}, okClosedLine);
  Draw({{7, 0, 0}});                                 // one node
  Draw<TRectGL>({{0, 5, 0}, {1, 5, 0}, {1, 6, 0}});  // three corners
  TCircleGL* shortCircle = DrawCircle(20, 0, 1, 6);
  shortCircle->SetShape(8, {20, 0, 0});  // 6 nodes for 8 segments
  TCircleGL* goodCircle = DrawCircle(30, 0, 1, 6);
  LooseNode(50, 50);
  root->SetRecording(true);
  const std::size_t nodesBefore = Nodes().Count();

  root->Purge();
  ExpectConsistent();
  // The purged objects are freed: only the survivors are looked at.
  EXPECT_EQ(Lines().Objects(), (TGLObjectList{sound, twoClosed, goodCircle}));
  EXPECT_EQ(twoClosed->Kind, okOpenLine);
  EXPECT_EQ(Nodes().Count(), nodesBefore - 1 - 3 - 6 - 1);
}

// Delete walks the selection from its end; objects an earlier cascade took out are skipped, and
// a hidden line that stays hides the nodes only it used.
TEST_F(Root, DeleteSelectionSkipsWhatACascadeRemoved) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  TRectGL* rect = DrawRect(5, 5, 2, 2);
  TLineGL* hidden = Draw({{0, 9, 0}, {1, 9, 0}, {2, 9, 0}});
  hidden->SetVisible(false);
  TVertexGL* keep = Draw({{8, 8, 0}, {9, 8, 0}})->NodeAt(0);
  hidden->SetNode(1, keep);  // `keep` is also used by a visible line
  Commit();
  const std::string before = Picture();

  for (TPickAbleObject* o : std::initializer_list<TPickAbleObject*>{
           line, rect, rect->NodeAt(2), line->NodeAt(1), hidden->NodeAt(2)})
    o->SelMode = smWhole;
  hidden->SelMode = smPart;
  root->Selection() = {line, rect, hidden, rect->NodeAt(2), line->NodeAt(1), hidden->NodeAt(2)};
  TVertexGL* hiddenFirst = hidden->NodeAt(0);
  root->DeleteSelection();
  ExpectConsistent();
  EXPECT_FALSE(Lines().Holds(*line));
  EXPECT_FALSE(Lines().Holds(*rect));
  ASSERT_TRUE(Lines().Holds(*hidden));
  EXPECT_EQ(hidden->NodeSlots(), 2u);
  EXPECT_FALSE(hiddenFirst->IsVisible());  // only the hidden line uses it
  EXPECT_TRUE(keep->IsVisible());
  EXPECT_EQ(root->Selection(), TGLObjectList{hidden});
  EXPECT_TRUE(logLines.empty());
  Commit();

  root->Selection().clear();
  EXPECT_TRUE(root->Undo());
  ExpectConsistent();
  EXPECT_EQ(Picture(), before);
}

// A hidden object that leaves the document leaves the hide list; when undo brings it back it
// returns to the list.
TEST_F(Root, HideListFollowsRemovalAndUndo) {
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  TLineGL* b = Draw({{0, 1, 0}, {1, 1, 0}});
  Commit();
  a->SetVisible(false);
  b->SetVisible(false);
  EXPECT_EQ(root->HideList().Count(), 2u);
  EXPECT_EQ(CountRequests(HostRequest::VisibilityChanged), 2u);
  Commit();

  Lines().Remove(*a);
  EXPECT_EQ(root->HideList().Count(), 1u);
  EXPECT_FALSE(root->HideList().Contains(a));
  EXPECT_EQ(CountRequests(HostRequest::HideListLeave), 1u);
  ExpectConsistent();
  Commit();
  root->Undo();
  EXPECT_TRUE(root->HideList().Contains(a));
  EXPECT_EQ(root->HideList().Count(), 2u);
  EXPECT_EQ(CountRequests(HostRequest::HideListReturn), 1u);
  ExpectConsistent();
  // Undoing the hiding itself shows the lines again and empties the list.
  root->Undo();
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(root->HideList().Count(), 0u);
  ExpectConsistent();
}

TEST_F(Root, ClearEmptiesEverything) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  line->SetVisible(false);
  Commit();
  Lines().Remove(*line);  // now held by the undo step
  Draw({{3, 0, 0}, {4, 0, 0}});
  root->Note() = "说明";
  root->Clear();
  EXPECT_TRUE(Nodes().Empty());
  EXPECT_TRUE(Lines().Empty());
  EXPECT_FALSE(root->Recycle().CanUndo());
  EXPECT_FALSE(root->Recycle().CanRedo());
  EXPECT_EQ(messages.back(), HostMessage::ModifiedChanged);
  EXPECT_EQ(CountMessages(HostMessage::UndoNone), 1u);
  EXPECT_EQ(CountMessages(HostMessage::ClearHideList), 1u);
  EXPECT_FALSE(root->Modified());
  EXPECT_TRUE(root->Note().empty());
  EXPECT_EQ(root->HideList().Count(), 0u);
  ExpectConsistent();
}

// Snap points: every node of a visible line once, plain nodes when nodes are shown, nothing of
// hidden or excluded objects, nothing of a hidden kind.
TEST_F(Root, CollectSnapPoints) {
  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  Through({a->NodeAt(1), LooseNode(2, 0)});
  TLineGL* hidden = Draw({{0, 5, 0}, {1, 5, 0}});
  hidden->SetVisible(false);
  TLineGL* excluded = Draw({{0, 7, 0}, {1, 7, 0}});
  excluded->StateBits |= 0x02;
  excluded->NodeAt(0)->StateBits |= 0x02;
  excluded->NodeAt(1)->StateBits |= 0x02;
  hidden->NodeAt(0)->SetVisible(false);

  std::vector<TV3f> points{{99, 99, 99}};
  EXPECT_TRUE(root->CollectSnapPoints(points));
  // The one point already there, the three nodes of the visible lines, and the visible node of
  // the hidden line (nodes are shown).
  EXPECT_EQ(points.size(), 5u);
  EXPECT_EQ(std::count(points.begin(), points.end(), TV3f{1, 0, 0}), 1);

  Nodes().SetShown(false);
  points.clear();
  EXPECT_TRUE(root->CollectSnapPoints(points));
  EXPECT_EQ(points.size(), 3u);  // only through the visible lines
  Lines().SetShown(false);
  points.clear();
  EXPECT_FALSE(root->CollectSnapPoints(points));
  Nodes().ForEach([](const TPickAbleObject& o) { EXPECT_EQ(o.Tag, 0); });
}

// The crash protocol: the first exception sets the flag and the site and tells the window
// once; later ones change nothing.
TEST_F(Root, CrashProtocol) {
  EXPECT_TRUE(root->Guarded(TCrashSite::FullRedraw, [] {}));
  EXPECT_FALSE(root->Crashed());
  EXPECT_FALSE(root->Guarded(TCrashSite::Undo, [] { throw std::runtime_error("x"); }));
  EXPECT_FALSE(root->Guarded(TCrashSite::Redo, [] { throw 1; }));
  EXPECT_TRUE(root->Crashed());
  EXPECT_EQ(root->CrashSite(), TCrashSite::Undo);
  EXPECT_EQ(CountMessages(HostMessage::Crash), 1u);
}

// A line that holds a node nobody can hand over is refused before anything is recorded or
// counted.
TEST_F(Root, ALineWithANodeOfUnknownOwnershipIsRefused) {
  TVertexGL stray({0, 0, 0});
  TVertexGL* inside = LooseNode(1, 0);
  auto line = TLineGL::New();
  line->AddNode(&stray);
  line->AddNode(inside);
  EXPECT_THROW(Lines().Add(std::move(line)), std::logic_error);
  EXPECT_EQ(inside->RefCount, 0);
  EXPECT_EQ(stray.RefCount, 0);
  EXPECT_TRUE(Lines().Empty());
  ExpectConsistent();
}

// ---- "App.opt" ----

class AppOptionsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path =
        (std::filesystem::temp_directory_path() /
         ("tessane-app-opt-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
          "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .string();
    AppOptions() = TAppOptions{};
  }
  void TearDown() override {
    std::remove(path.c_str());
    AppOptions() = TAppOptions{};
  }
  void Write(const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::string path;
};

TEST_F(AppOptionsFile, MissingFileGivesDefaultsAndARoundTripKeepsEveryField) {
  AppOptions().CircleSegments = 7;
  TRootGL::LoadOptions(path);
  EXPECT_EQ(AppOptions(), TAppOptions{});
  EXPECT_EQ(AppOptions().CircleSegments, 24);
  EXPECT_EQ(AppOptions().ImageWidth, 640);
  EXPECT_EQ(AppOptions().LineStyle.StylePattern, -1);

  TAppOptions& o = AppOptions();
  o.CustomColourCount = 2;
  o.CustomColours[1] = {1, 2, 3};
  o.EyeHeight = 1700;
  o.CircleSegments = 36;
  o.RectWidth = {true, 2.5f};
  o.Snap[7] = 1;
  o.RectStyle = {{9, 8, 7}, 4, 3, 0x0F0F};
  o.ImageHeight = 1024;
  o.InsertDistance = 0.25f;
  o.OffsetAngle = {true, -45};
  o.ExtrudeTaper = -30;
  o.BayBottom = 500;
  const TAppOptions saved = o;
  ASSERT_TRUE(TRootGL::SaveOptions(path));
  EXPECT_EQ(std::filesystem::file_size(path), 204u);
  EXPECT_FALSE(TRootGL::SaveOptions(path + ".missing-folder/App.opt"));
  TRootGL::DefaultOptions();
  TRootGL::LoadOptions(path);
  EXPECT_EQ(AppOptions(), saved);
}

// A short file fills only the fields it holds wholly; the others keep their defaults, not 0.
// Bytes past 204 are ignored.
TEST_F(AppOptionsFile, ShortAndLongFiles) {
  TAppOptions o;
  o.EyeHeight = 1800;
  o.WalkSpeed = 900;
  o.CircleSegments = 12;
  o.ImageWidth = 800;
  auto bytes = o.Serialize();
  Write(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 39));  // ends inside the speed
  TRootGL::LoadOptions(path);
  EXPECT_EQ(AppOptions().EyeHeight, 1800);
  EXPECT_EQ(AppOptions().WalkSpeed, 800);
  EXPECT_EQ(AppOptions().CircleSegments, 24);
  EXPECT_EQ(AppOptions().ImageWidth, 640);
  EXPECT_EQ(AppOptions().Snap[0], 1);
  EXPECT_EQ(AppOptions().RegionColour, (TColourRGB{255, 255, 0}));

  std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
  longer.resize(300, 0xFF);
  Write(longer);
  TRootGL::LoadOptions(path);
  EXPECT_EQ(AppOptions(), o);

  Write({});
  TRootGL::LoadOptions(path);
  EXPECT_EQ(AppOptions(), TAppOptions{});
}

// Fields outside their valid ranges take their defaults; the fields around them are read.
TEST_F(AppOptionsFile, OutOfRangeFieldsTakeTheirDefaults) {
  const struct {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {24, {9}},                  // nine custom colours
      {34, {5}},                  // five custom dash patterns
      {36, {0, 0}},               // eye height 0
      {55, {0}},                  // circle segments 0
      {55, {99}},                 // circle segments 99
      {88, {7}},                  // a snap switch that is not 0/1
      {99, {0}},                  // line width 0
      {100, {40}},                // line style scale 40
      {126, {0, 0}},              // image width 0
      {128, {0xFF, 0xFF}},        // image height 65535
      {134, {0}},                 // insert count 0
      {136, {0, 0, 0xC0, 0x7F}},  // insert distance NaN
      {140, {9}},                 // boolean operation 9
      {172, {200, 0, 0, 0}},      // taper 200 degrees
      {196, {0x70, 0x17}},        // window bottom 6000 above the top
  };
  TAppOptions reference;
  reference.EyeHeight = 1600;
  reference.TurnRate = 50;
  const auto good = reference.Serialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    std::vector<std::uint8_t> bytes(good.begin(), good.end());
    std::copy(c.bytes.begin(), c.bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
    Write(bytes);
    TRootGL::LoadOptions(path);
    TAppOptions expected = reference;
    if (c.offset == 36) expected.EyeHeight = TAppOptions{}.EyeHeight;
    EXPECT_EQ(AppOptions(), expected);
  }
}

// Whatever bytes the file holds, every field comes out within its valid range.
TEST(AppOptionsBytes, AnyBytesGiveValidSettings) {
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes(random() % 260);
    for (auto& b : bytes)
      b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 3 : random());
    const TAppOptions o = TAppOptions::Deserialize(bytes);
    SCOPED_TRACE(round);
    ASSERT_LE(o.CustomColourCount, 8);
    ASSERT_LE(o.CustomPatternCount, 4);
    for (std::size_t i = 0; i < o.CustomPatternCount; ++i) ASSERT_NE(o.CustomPatterns[i], 0);
    ASSERT_TRUE(o.EyeHeight >= 10 && o.EyeHeight <= 50000);
    ASSERT_TRUE(o.CircleSegments >= 3 && o.CircleSegments <= 36);
    ASSERT_TRUE(o.SketchStep >= 1 && o.SketchStep <= 1000);
    for (std::uint8_t snap : o.Snap) ASSERT_LE(snap, 1);
    for (const TLineStyle& st : {o.LineStyle, o.CircleStyle, o.RectStyle, o.LegendStyle}) {
      ASSERT_TRUE(st.Width >= 1 && st.Width <= 8);
      ASSERT_TRUE(st.StyleScale >= 1 && st.StyleScale <= 32);
      ASSERT_NE(st.StylePattern, 0);
    }
    ASSERT_TRUE(o.ImageWidth >= 1 && o.ImageWidth <= 16384);
    ASSERT_TRUE(o.ImageHeight >= 1 && o.ImageHeight <= 16384);
    ASSERT_GE(o.InsertCount, 1);
    ASSERT_TRUE(std::isfinite(o.InsertDistance) && o.InsertDistance > 0);
    ASSERT_TRUE(o.BooleanOperation >= 1 && o.BooleanOperation <= 4);
    for (float v : {o.CircleRadius.Value, o.RectWidth.Value, o.RectHeight.Value, o.BevelValue.Value,
                    o.OffsetDistance.Value, o.ExtrudeHeight.Value})
      ASSERT_TRUE(std::isfinite(v));
    ASSERT_TRUE(o.ExtrudeTaper >= -90 && o.ExtrudeTaper <= 90);
    ASSERT_GT(o.WindowTop, o.WindowBottom);
    ASSERT_GT(o.BayTop, o.BayBottom);
  }
}

// ---- "Run.Log" ----

TEST(RunLog, LinesInTheChineseCodePageWithATitle) {
  const auto path = std::filesystem::temp_directory_path() / "tessane-run-log-test.log";
  std::filesystem::remove(path);
  TRunLogFile log(path.string());
  log.WriteDiagnostic(DiagnosticCode(1, 9, 0, 4));
  log.WriteDiagnostic(DiagnosticCode(0, 0, 5, 0));
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  const std::string utf8 = GbkToUtf8Replacing(text);
  EXPECT_EQ(utf8.rfind("Tessane运行时诊断记录\r\n", 0), 0u);
  EXPECT_NE(utf8.find("  诊断码 : 67111169\r\n"), std::string::npos);  // 1 | 9<<8 | 4<<24
  EXPECT_NE(utf8.find("  诊断码 : 327680\r\n"), std::string::npos);
  EXPECT_EQ(std::count(utf8.begin(), utf8.end(), '\n'), 3);
  EXPECT_EQ(text.find("诊断码"), std::string::npos);  // stored as GBK, not UTF-8
}

}  // namespace
}  // namespace tessane
