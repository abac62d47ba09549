// Groups, copies, sweeps, patches and inserted nodes made as a user makes them in the editor, seen
// from the top: a window drawn round two faces and "G" groups them; the move tool with a copy
// count on the property bar places a copy; the mirror tool turns the copy over; "X" explodes the
// copy, then the group; "LF" sweeps a profile along a path; "TE" attaches a hole and adds a split
// line; "I" inserts a node. Ctrl+Z takes each step back exactly and Ctrl+Y does it again; Ctrl+S
// writes the project, which tessane-cli counts and the window opens again. With
// TESSANE_SCREENSHOT_DIR set, the view is saved after the steps worth looking at.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/document_consistency.h"
#include "document/root.h"
#include "geometry/matrices.h"
#include "scene/collections.h"
#include "scene/meshes.h"
#include "scene/solids.h"
#include "scene/sweeps.h"
#include "ui/option_bar_widget.h"
#include "window_fixture.h"

namespace tessane {
namespace {

// What a step may change, in numbers: how many objects of each kind the document holds.
struct TCounts {
  std::size_t Groups = 0, Copies = 0, Regions = 0, Sweeps = 0, Lines = 0, Nodes = 0;
  friend bool operator==(const TCounts&, const TCounts&) = default;
};

void PrintTo(const TCounts& c, std::ostream* out) {
  *out << "groups " << c.Groups << ", copies " << c.Copies << ", regions " << c.Regions
       << ", sweeps " << c.Sweeps << ", lines " << c.Lines << ", nodes " << c.Nodes;
}

class CompositeWindowTest : public TWindowFixture {
 protected:
  // A square face of side `size` with its lower left corner at (x, y), outline included.
  TContourGL* AddSquareRegion(float x, float y, float size) {
    TLineGL* outline = AddLine(
        {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}}, okClosedLine);
    TContourGL* region = Root().Meshes().MakeRegion({outline});
    Root().CommitStep();
    return region;
  }

  TCounts Counts() const {
    TCounts c;
    const TRootGL& root = window_->Root();
    root.Solids().ForEach([&](const TPickAbleObject& o) {
      c.Groups += o.Kind == okGroup ? 1 : 0;
      c.Copies += o.Kind == okCopy ? 1 : 0;
    });
    root.Meshes().ForEach([&](const TPickAbleObject& o) {
      c.Regions += o.Kind == okRegion ? 1 : 0;
      c.Sweeps += o.Kind == okSweep ? 1 : 0;
    });
    c.Lines = root.Lines().Count();
    c.Nodes = root.Nodes().Count();
    return c;
  }
  // Everything a step may change, as text: the counts, every node's place (to 0.1 mm, sorted),
  // every line's node count, which lines and meshes are grouped, every group's member count, every
  // copy's matrix and mirrored bit, every mesh's vertex and face count, every region's outline and
  // split-line count, every sweep's points.
  std::string State() const {
    const TRootGL& root = window_->Root();
    const TCounts c = Counts();
    std::vector<std::string> parts;
    auto tenths = [](float v) { return std::to_string(std::lround(double(v) * 10000.0)); };
    root.Nodes().ForEach([&](const TPickAbleObject& o) {
      const TV3f p = static_cast<const TVertexGL&>(o).Position();
      parts.push_back("N" + tenths(p.x) + "," + tenths(p.y) + "," + tenths(p.z));
    });
    root.Lines().ForEach([&](const TPickAbleObject& o) {
      parts.push_back("L" + std::to_string(o.Kind) + ":" +
                      std::to_string(static_cast<const TLineGL&>(o).NodeSlots()) +
                      (o.IsGrouped() ? "g" : ""));
    });
    root.Meshes().ForEach([&](const TPickAbleObject& o) {
      const auto& mesh = static_cast<const TMeshGL&>(o);
      std::string text = "M" + std::to_string(o.Kind) + ":" + std::to_string(mesh.VertexCount()) +
                         "/" + std::to_string(mesh.FaceCount()) + (o.IsGrouped() ? "g" : "");
      if (const auto* region = dynamic_cast<const TContourGL*>(&o))
        text += "/" + std::to_string(region->LineCount()) + "/" +
                std::to_string(region->SplitPairCount());
      if (o.Kind == okSweep)
        for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
          const TV3f p = mesh.VertexPosition(i);
          text += "(" + tenths(p.x) + "," + tenths(p.y) + "," + tenths(p.z) + ")";
        }
      parts.push_back(text);
    });
    root.Solids().ForEach([&](const TPickAbleObject& o) {
      if (const auto* group = dynamic_cast<const TGroupGL*>(&o))
        parts.push_back("G" + std::to_string(group->Members().size()) + "r" +
                        std::to_string(group->RefCount));
      if (const auto* copy = dynamic_cast<const TProxyGL*>(&o)) {
        std::string text = std::string("C") + (copy->Mirrored() ? "m" : "") +
                           (copy->Master() != nullptr ? "k" + std::to_string(copy->Master()->Kind)
                                                      : std::string("-"));
        for (const auto& row : copy->Matrix.m)
          for (float v : row) text += "," + tenths(v);
        parts.push_back(text);
      }
    });
    std::sort(parts.begin(), parts.end());
    std::string out = testing::PrintToString(c);
    for (const std::string& p : parts) out += " " + p;
    return out;
  }
  void ExpectConsistent() {
    const std::vector<std::string> problems = CheckConsistency(Root());
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
  }
  // Ctrl+Z gives `before` back exactly, Ctrl+Y the state the step left.
  void ExpectUndoRedo(const std::string& before, const char* step) {
    SCOPED_TRACE(step);
    const std::string after = State();
    ASSERT_NE(after, before) << "the step changed nothing";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(State(), before);
    ExpectConsistent();
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(State(), after);
    ExpectConsistent();
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view_, Qt::Key(key), modifiers);
    Settle(150);
  }
  // The selection tool with nothing selected.
  void SelectionTool() {
    Action(TCommandId::Selection)->trigger();
    Settle(150);
    Key(Qt::Key_Escape);
  }
  // The property bar's control titled `caption` (the bar refreshes on a timer).
  QWidget* BarControl(const QString& caption) {
    auto* bar = window_->findChild<TOptionBarWidget*>();
    if (bar == nullptr) return nullptr;
    QWidget* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
          for (std::size_t k = 0; k < bar->ControlCount(); ++k) {
            auto* title = bar->ControlAt(k)->findChild<QToolButton*>(QStringLiteral("title"));
            if (title != nullptr && title->text() == caption) found = bar->ControlAt(k);
          }
          return found != nullptr;
        },
        1000);
    return shown ? found : nullptr;
  }
  // Types `text` into the bar's field titled `caption` and presses Enter there.
  bool TypeIntoBar(const QString& caption, const QString& text) {
    QWidget* control = BarControl(caption);
    auto* edit = control != nullptr ? control->findChild<QLineEdit*>() : nullptr;
    if (edit == nullptr) return false;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle(150);
    view_->setFocus();
    return true;
  }
  bool ClickBarSwitch(const QString& caption) {
    QWidget* control = BarControl(caption);
    auto* button = control != nullptr ? control->findChild<QPushButton*>() : nullptr;
    if (button == nullptr) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    Settle(150);
    view_->setFocus();
    return true;
  }

  template <class T>
  T* Only(TbaseColl& collection, std::uint8_t kind) {
    T* found = nullptr;
    collection.ForEach([&](TPickAbleObject& o) {
      if (o.Kind == kind) found = static_cast<T*>(&o);
    });
    return found;
  }
  // The x and y range a composite covers.
  static std::array<long, 4> Extent(const TSolidGL& solid) {
    std::vector<TV3f> corners;
    solid.AppendCorners(corners);
    TBoundingBox box;
    for (const TV3f& p : corners) box.Add(p);
    return {std::lround(box.min.x * 1000), std::lround(box.min.y * 1000),
            std::lround(box.max.x * 1000), std::lround(box.max.y * 1000)};
  }

  // An oblique parallel view from the south-west of the ground round `centre` (pictures only).
  void Oblique(const TV3f& centre, float scale) {
    TCameraGL& camera = Root().Camera();
    camera.SetProjection(true);
    camera.SetCentre(centre);
    camera.SetEye(centre + TV3f{-4, -6, 5});
    camera.SetUp({0, 0, 1});  // made upright once the line of sight is set
    camera.SetScale(scale);
    Repaint();
  }

  // Two faces side by side.
  void AddTwoFaces() {
    AddSquareRegion(-1.0f, -0.8f, 0.4f);
    AddSquareRegion(-0.5f, -0.8f, 0.4f);
    Repaint();
  }
  // The two faces grouped by a window drawn round them and "G".
  TGroupGL* GroupTwoFaces() {
    SelectionTool();
    Drag(At(-1.2f, -0.95f), At(0.05f, -0.25f));
    Type(QStringLiteral("G "));
    return Only<TGroupGL>(Root().Solids(), okGroup);
  }
  // The selected objects copied with the move tool: the copy count typed on the property bar,
  // the base clicked on a corner node, the target typed as a point.
  void CopyByMove(const TV3f& base, const QString& target, const QString& count) {
    Type(QStringLiteral("M "));
    ASSERT_EQ(window_->Work().ToolId(), kToolMove);
    ASSERT_TRUE(TypeIntoBar(QStringLiteral("复制数量"), count));
    ClickAt(At(base.x, base.y));
    QTest::mouseMove(view_, At(base.x, base.y + 0.5f));
    Settle(50);
    Type(target + QLatin1Char(' '));
  }
};

TEST_F(CompositeWindowTest, GroupCopyMirrorAndExplodeEachUndoneAndRedone) {
  AddTwoFaces();
  const std::string faces = State();
  TGroupGL* group = GroupTwoFaces();
  ASSERT_NE(group, nullptr);
  // The two faces with their outlines; their nodes stay out of the group.
  EXPECT_EQ(group->Members().size(), 4u);
  EXPECT_EQ(Counts(), (TCounts{1, 0, 2, 0, 2, 8}));
  ExpectUndoRedo(faces, "group");
  ASSERT_EQ(Only<TGroupGL>(Root().Solids(), okGroup), group);

  // A click on a face takes the whole group.
  SelectionTool();
  ClickAt(At(-0.8f, -0.6f));
  ASSERT_EQ(group->SelMode & smWhole, smWhole);
  // The group copied 1 m up: base on the left face's lower left corner.
  std::string before = State();
  CopyByMove({-1.0f, -0.8f, 0}, QStringLiteral("-1000/200/0"), QStringLiteral("1"));
  EXPECT_EQ(Counts(), (TCounts{1, 1, 2, 0, 2, 8}));
  TProxyGL* copy = Only<TProxyGL>(Root().Solids(), okCopy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Master(), group);
  EXPECT_EQ(group->RefCount, 1);
  EXPECT_FALSE(copy->Mirrored());
  EXPECT_EQ(Extent(*copy), (std::array<long, 4>{-1000, 200, -100, 600}));
  EXPECT_EQ(Extent(*group), (std::array<long, 4>{-1000, -800, -100, -400}));
  Shot("composite_group_copy.png");
  ExpectUndoRedo(before, "copy");

  // The copy mirrored in the upright plane x = -0.1: the first point on the right face's upper
  // right corner, the second typed straight above it.
  SelectionTool();
  ClickAt(At(-0.3f, 0.4f));
  ASSERT_EQ(copy->SelMode & smWhole, smWhole);
  before = State();
  Type(QStringLiteral("MI "));
  ASSERT_EQ(window_->Work().ToolId(), kToolMirror);
  ClickAt(At(-0.1f, -0.4f));
  QTest::mouseMove(view_, At(-0.1f, 0.5f));
  Settle(50);
  Type(QStringLiteral("-100/1000/0 "));
  EXPECT_EQ(Counts(), (TCounts{1, 1, 2, 0, 2, 8}));
  EXPECT_TRUE(copy->Mirrored());
  EXPECT_EQ(Extent(*copy), (std::array<long, 4>{-100, 200, 800, 600}));
  EXPECT_EQ(Extent(*group), (std::array<long, 4>{-1000, -800, -100, -400}));
  Shot("composite_group_mirrored_copy.png");
  ExpectUndoRedo(before, "mirror");
  ASSERT_TRUE(copy->Mirrored());

  // The copy clicked and exploded alone: a group of new faces where the copy was; the group and
  // its faces stay as they were. Undone, the copy is back.
  SelectionTool();
  ClickAt(At(0.3f, 0.4f));
  ASSERT_EQ(copy->SelMode & smWhole, smWhole);
  before = State();
  Type(QStringLiteral("X "));
  EXPECT_EQ(Counts(), (TCounts{2, 0, 4, 0, 4, 16}));
  EXPECT_EQ(group->RefCount, 0);
  TGroupGL* placed = nullptr;
  Root().Solids().ForEach([&](TPickAbleObject& o) {
    if (&o != group && o.Kind == okGroup) placed = static_cast<TGroupGL*>(&o);
  });
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(Extent(*placed), (std::array<long, 4>{-100, 200, 800, 600}));
  ExpectUndoRedo(before, "copy exploded");
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(State(), before);

  // The group clicked and exploded: its faces stay, its copy becomes a group of its own faces
  // at the copy's (mirrored) place.
  SelectionTool();
  ClickAt(At(-0.8f, -0.6f));
  ASSERT_EQ(group->SelMode & smWhole, smWhole);
  EXPECT_TRUE(Action(TCommandId::Explode)->isEnabled());
  before = State();
  Type(QStringLiteral("X "));
  EXPECT_EQ(Counts(), (TCounts{1, 0, 4, 0, 4, 16}));
  TGroupGL* fromCopy = Only<TGroupGL>(Root().Solids(), okGroup);
  ASSERT_NE(fromCopy, nullptr);
  ASSERT_NE(fromCopy, group);
  EXPECT_EQ(fromCopy->Members().size(), 4u);
  EXPECT_EQ(Extent(*fromCopy), (std::array<long, 4>{-100, 200, 800, 600}));
  std::size_t free = 0;
  Root().Meshes().ForEach([&](const TPickAbleObject& o) { free += o.IsGrouped() ? 0 : 1; });
  EXPECT_EQ(free, 2u);
  ExpectConsistent();
  Shot("composite_exploded.png");
  ExpectUndoRedo(before, "explode");

  // Explode, mirror, copy and group undone one after the other (the copy's own explode was
  // undone already): the two faces of the start.
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(State(), faces);
  ExpectConsistent();
}

TEST_F(CompositeWindowTest, SweepAProfileAlongAnLShapedPath) {
  // The path: two clicks along the bottom, one up the right; Esc ends it open.
  Type(QStringLiteral("L "));
  ClickAt(At(-1.5f, -0.7f));
  ClickAt(At(0.8f, -0.7f));
  ClickAt(At(0.8f, 0.8f));
  Key(Qt::Key_Escape);
  // The profile: a small closed square beside it, closed with Enter.
  Type(QStringLiteral("L "));
  ClickAt(At(1.3f, -0.6f));
  ClickAt(At(1.6f, -0.6f));
  ClickAt(At(1.6f, -0.3f));
  ClickAt(At(1.3f, -0.3f));
  Key(Qt::Key_Return);
  Key(Qt::Key_Escape);
  ASSERT_EQ(Counts(), (TCounts{0, 0, 0, 0, 2, 7}));
  TLineGL* path = Root().Lines().Items(0);
  TLineGL* profile = Root().Lines().Items(1);
  ASSERT_EQ(path->Kind, okOpenLine);
  ASSERT_EQ(profile->Kind, okClosedLine);

  const std::string before = State();
  Type(QStringLiteral("LF "));
  ASSERT_EQ(window_->Work().ToolId(), kToolSweep);
  EXPECT_EQ(window_->OptionBar().Prompt(), "拾取目标/路径");
  ClickAt(At(0, -0.7f));  // the path
  Settle(150);
  EXPECT_EQ(window_->OptionBar().Prompt().rfind("拾取轮廓", 0), 0u)
      << window_->OptionBar().Prompt();
  EXPECT_EQ(Root().Meshes().Count(), 0u);
  ClickAt(At(1.6f, -0.45f));  // the profile
  ASSERT_EQ(Counts(), (TCounts{0, 0, 0, 1, 2, 7}));
  auto* sweep = Only<TLoftGL>(Root().Meshes(), okSweep);
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->Path(), path);
  EXPECT_EQ(sweep->Profile(), profile);
  EXPECT_EQ(sweep->VertexCount(), 3u * 4u);  // a ring of four at each path node
  EXPECT_EQ(sweep->FaceCount(), 2u * 4u);    // four quads between each pair of rings
  // The profile stands across the path: ring 0 lies in the plane through the path's start
  // across its first segment.
  const float x0 = path->NodePos(0).x;
  for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(sweep->VertexPosition(j).x, x0, 2e-3f);

  // A click on the profile's far corner makes it the alignment point: the profile is carried by
  // that corner now, so the sweep moves off its old place.
  std::string aligned = State();
  TVertexGL* corner = profile->NodeAt(2);
  ClickAt(At(1.6f, -0.3f));
  EXPECT_EQ(profile->NodeAt(0), corner);
  EXPECT_NEAR(sweep->VertexPosition(0).y, path->NodePos(0).y, 1e-5f);
  ExpectUndoRedo(aligned, "alignment point");
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(State(), aligned);
  Shot("sweep_top.png");
  Oblique({0, 0, 0}, Root().Camera().Scale() * 0.6f);
  Shot("sweep_oblique.png");
  Action(TCommandId::TopView)->trigger();
  Settle(150);
  ExpectUndoRedo(before, "sweep");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Root().Meshes().Count(), 0u);
  EXPECT_EQ(Root().Lines().Count(), 2u);
}

TEST_F(CompositeWindowTest, PatchAttachesAHoleAndAddsASplitLine) {
  TContourGL* region = AddSquareRegion(-0.8f, -0.8f, 1.6f);
  TLineGL* outline = region->Line(0);
  TLineGL* hole = AddLine({{-0.3f, -0.3f, 0}, {0.3f, -0.3f, 0}, {0.3f, 0.3f, 0}, {-0.3f, 0.3f, 0}},
                          okClosedLine);
  Repaint();
  ASSERT_EQ(region->FaceCount(), 2u);

  Type(QStringLiteral("TE "));
  ASSERT_EQ(window_->Work().ToolId(), kToolPatch);
  EXPECT_EQ(window_->OptionBar().Prompt(), "拾取目标");
  ClickAt(At(-0.6f, 0.6f));  // the face: the target
  Settle(150);
  ASSERT_NE(window_->OptionBar().Prompt(), "拾取目标");

  // The closed line inside becomes a hole: the face is triangulated round it.
  std::string before = State();
  ClickAt(At(0, 0.3f));
  EXPECT_EQ(region->LineCount(), 2u);
  EXPECT_EQ(region->FaceCount(), 8u);
  EXPECT_NEAR(region->Area(), 2.56 - 0.36, 1e-4);
  ExpectUndoRedo(before, "hole");

  // A split line from the hole's corner to the outline's: two node clicks.
  before = State();
  ClickAt(At(-0.3f, -0.3f));
  ClickAt(At(-0.8f, -0.8f));
  ASSERT_EQ(region->SplitPairCount(), 1u);
  TV3f normal;
  EXPECT_GE(region->TriangleWithEdge(*hole->NodeAt(0), *outline->NodeAt(0), normal), 0);
  Shot("patch_hole_split.png");
  ExpectUndoRedo(before, "split line");
  ASSERT_EQ(region->SplitPairCount(), 1u);

  // A click on the split line deletes it again.
  before = State();
  ClickAt(At(-0.55f, -0.55f));
  EXPECT_EQ(region->SplitPairCount(), 0u);
  ExpectUndoRedo(before, "split line deleted");
}

TEST_F(CompositeWindowTest, InsertANodeIntoALine) {
  DrawLine({-1, 0}, {1, 0});
  ASSERT_EQ(Root().Lines().Count(), 1u);
  auto* line = static_cast<TLineGL*>(Root().Lines().Items(0));
  const std::string before = State();
  Type(QStringLiteral("I "));
  ASSERT_EQ(window_->Work().ToolId(), kToolInsertNodes);
  ClickAt(At(0.3f, 0));
  ASSERT_EQ(line->NodeSlots(), 3u);
  // On the segment, under the pointer.
  const TV3f a = line->NodePos(0), b = line->NodePos(2), p = line->NodePos(1);
  EXPECT_NEAR(p.x, 0.3f, 0.01f);
  EXPECT_NEAR(p.y, a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x), 1e-5f);
  ExpectUndoRedo(before, "insert");
}

TEST_F(CompositeWindowTest, SavedGroupsCopiesAndSweepsAreCountedAndOpenAgain) {
  AddTwoFaces();
  TGroupGL* group = GroupTwoFaces();
  ASSERT_NE(group, nullptr);
  CopyByMove({-1.0f, -0.8f, 0}, QStringLiteral("-1000/-250/0"), QStringLiteral("2"));
  ASSERT_EQ(Counts(), (TCounts{1, 2, 2, 0, 2, 8}));
  // A mirrored copy of the group: "复制" switched on on the mirror tool's bar, the plane
  // x = -0.1 as before. The mirrored bit travels through the file too.
  SelectionTool();
  ClickAt(At(-0.8f, -0.6f));
  ASSERT_EQ(group->SelMode & smWhole, smWhole);
  Type(QStringLiteral("MI "));
  ASSERT_EQ(window_->Work().ToolId(), kToolMirror);
  ASSERT_TRUE(ClickBarSwitch(QStringLiteral("复制")));
  ClickAt(At(-0.1f, -0.4f));
  QTest::mouseMove(view_, At(-0.1f, 0.5f));
  Settle(50);
  Type(QStringLiteral("-100/1000/0 "));
  ASSERT_EQ(Counts(), (TCounts{1, 3, 2, 0, 2, 8}));
  EXPECT_EQ(Extent(*group), (std::array<long, 4>{-1000, -800, -100, -400}));
  // A sweep: an open path along the bottom right, a triangle as profile.
  SelectionTool();
  DrawLine({0.9f, -0.9f}, {1.7f, -0.9f});
  Type(QStringLiteral("L "));
  ClickAt(At(1.3f, 0.3f));
  ClickAt(At(1.5f, 0.3f));
  ClickAt(At(1.4f, 0.5f));
  Key(Qt::Key_Return);
  Key(Qt::Key_Escape);
  Type(QStringLiteral("LF "));
  ClickAt(At(1.3f, -0.9f));
  ClickAt(At(1.4f, 0.3f));
  SelectionTool();
  const TCounts made{1, 3, 2, 1, 4, 13};
  ASSERT_EQ(Counts(), made);
  const std::string state = State();
  Shot("composite_saved.png");

  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Root().Modified());
  QProcess cli;
  cli.start(QStringLiteral(TESSANE_CLI), {QStringLiteral("info"), project_});
  ASSERT_TRUE(cli.waitForFinished(20000));
  const QString info = QString::fromUtf8(cli.readAllStandardOutput());
  EXPECT_EQ(cli.exitCode(), 0) << info.toStdString();
  for (const char* count : {"\"groups\":1", "\"copies\":3", "\"sweeps\":1", "\"regions\":2"})
    EXPECT_TRUE(info.contains(QLatin1String(count))) << count << " in " << info.toStdString();

  // The window opens the file again: the same objects, the copies on the group, one mirrored.
  ASSERT_TRUE(window_->OpenProject(project_));
  Settle(200);
  EXPECT_EQ(State(), state);
  ExpectConsistent();
  std::size_t mirrored = 0;
  Root().Solids().ForEach([&](const TPickAbleObject& o) {
    if (const auto* copy = dynamic_cast<const TProxyGL*>(&o)) {
      EXPECT_NE(copy->Master(), nullptr);
      if (copy->Master() != nullptr) {
        EXPECT_EQ(copy->Master()->Kind, okGroup);
      }
      mirrored += copy->Mirrored() ? 1 : 0;
    }
  });
  EXPECT_EQ(mirrored, 1u);
  Shot("composite_reopened.png");
  Oblique({0.3f, -0.1f, 0}, Root().Camera().Scale() * 0.75f);
  Shot("composite_reopened_oblique.png");
}

}  // namespace
}  // namespace tessane
