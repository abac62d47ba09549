// The main window with a document: a project opened by name shows its drawing, takes its name in
// the caption and counts as unmodified; New empties it again; a file that is not a project is
// refused and the document stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "document/root.h"
#include "formats/lit_root.h"
#include "message_boxes.h"
#include "scene/solids.h"
#include "ui/document_boxes.h"
#include "ui/main_window.h"
#include "ui/status_bar.h"
#include "ui/viewer_widget.h"

namespace tessane {
namespace {

// A line of `kind` through new nodes, joining the document as a drawing tool adds it.
TLineGL* AddLine(TRootGL& root, std::initializer_list<TV3f> points, std::uint8_t kind) {
  std::vector<std::unique_ptr<TVertexGL>> nodes;
  auto line = TLineGL::New();
  line->Kind = kind;
  for (const TV3f& p : points) {
    nodes.push_back(std::make_unique<TVertexGL>(p));
    line->AddNode(nodes.back().get());
  }
  TLineGL* raw = line.get();
  root.Lines().Add(std::move(line), root.Nodes(), std::move(nodes));
  return raw;
}

int CountDrawnPixels(const QImage& frame, QRgb background) {
  int drawn = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if ((frame.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ++drawn;
  return drawn;
}

TEST(ProjectWindow, OpensAProjectShowsItAndStartsAnewOnReset) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("方案.lit"));

  TForm1 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TRootGL& root = window.Root();
  {
    // A square of lines on the ground, seen from above.
    AddLine(root, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, okClosedLine)->SetWidth(3);
    root.Camera().ViewTop();
    root.Camera().SetScale(0.01f);
    root.ViewRecords().push_back({"客厅", root.Camera().ViewState()});
    root.CommitStep();
    ASSERT_TRUE(SaveProject(root, path.toStdString()).Saved);
  }
  ASSERT_TRUE(window.NewDocument(false));
  EXPECT_EQ(root.Lines().Count(), 0u);
  // A view recorded in the empty document leaves its name in the box...
  auto* records = window.findChild<TViewRecordCombo*>();
  ASSERT_NE(records, nullptr);
  records->lineEdit()->setText(QStringLiteral("门厅"));
  QTest::keyClick(records->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(records->currentText(), QStringLiteral("门厅"));

  ASSERT_TRUE(window.OpenProject(path));
  // ...which the opened project's records replace, none of them chosen yet.
  ASSERT_EQ(records->count(), 1);
  EXPECT_EQ(records->itemText(0), QStringLiteral("客厅"));
  EXPECT_EQ(records->currentText(), QStringLiteral("未记录"));
  EXPECT_EQ(root.Lines().Count(), 1u);
  EXPECT_EQ(root.Nodes().Count(), 4u);
  EXPECT_FALSE(root.Modified());
  EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("方案.lit")));

  const QImage frame = window.Viewer()->grabFramebuffer();
  EXPECT_GT(CountDrawnPixels(frame, QColor(Qt::white).rgb()), 100) << "the square is not drawn";

  ASSERT_TRUE(window.NewDocument(false));
  EXPECT_EQ(root.Lines().Count(), 0u);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessane"));
  // (Without the axis cue, which marks the origin of every view.)
  window.Root().PaintSettings().AxisCue = false;
  const QImage empty = window.Viewer()->grabFramebuffer();
  EXPECT_EQ(CountDrawnPixels(empty, QColor(Qt::white).rgb()), 0);
}

// A model whose block model is not available opens as its box, and the status bar says so once.
TEST(ProjectWindow, TellsAboutModelsWhoseBlockModelsAreMissing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("家具.lit"));
  TForm1 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TRootGL& root = window.Root();
  {
    auto model = TGhostGL::New();
    model->Resource = "chair.lim";
    model->Size[0] = model->Size[1] = model->Size[2] = 500;
    root.Solids().Add(std::move(model));
    root.CommitStep();
    ASSERT_TRUE(SaveProject(root, path.toStdString()).Saved);
  }
  ASSERT_TRUE(window.NewDocument(false));
  ASSERT_TRUE(window.OpenProject(path));
  EXPECT_EQ(root.Solids().ModelCount(), 1u);
  EXPECT_TRUE(window.StatusBar().NoticeText().contains(QStringLiteral("1 个块模型没有资源")))
      << window.StatusBar().NoticeText().toStdString();
}

TEST(ProjectWindow, RefusesAFileThatIsNotAProjectAndKeepsTheDocument) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("notes.lit"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a project file at all");
  }
  TForm1 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TRootGL& root = window.Root();
  AddLine(root, {{0, 0, 0}, {1, 0, 0}}, okOpenLine);
  root.CommitStep();

  TMessageBoxAnswerer answerer;
  // A missing file is refused before anything happens to the document.
  EXPECT_FALSE(window.OpenProject(dir.filePath(QStringLiteral("missing.lit"))));
  EXPECT_EQ(root.Lines().Count(), 1u);
  EXPECT_TRUE(root.Modified());
  // A file that is not a project leaves an empty document, as after New.
  EXPECT_FALSE(window.OpenProject(path));
  EXPECT_EQ(root.Lines().Count(), 0u);
  EXPECT_FALSE(root.Modified());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tessane"));
  ASSERT_EQ(answerer.Texts().size(), 2);
  EXPECT_EQ(answerer.Texts()[0], QStringLiteral("无效的文件!"));
  EXPECT_EQ(answerer.Texts()[1], QStringLiteral("无效的文件!"));
}

}  // namespace
}  // namespace tessane
