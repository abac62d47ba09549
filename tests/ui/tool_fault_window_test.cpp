// Faults in the real window. A tool whose click throws ends; the editor keeps running with its
// document intact, a backup sits next to the project under a new name (never over the project),
// the status bar says so, and work goes on. A tool whose drawing throws makes a paint fail: the
// crash exit logs, writes its backup and ends.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <algorithm>
#include <stdexcept>

#include "document/document_consistency.h"
#include "document/run_log.h"
#include "document/work_manager.h"
#include "formats/lit_format.h"
#include "tools/tool_factory.h"
#include "ui/crash_handler.h"
#include "ui/status_bar.h"
#include "window_fixture.h"

namespace tessane {
namespace {

// Where a backup's header holds the fault's tool id, last command and crash site.
constexpr std::size_t kDiagnosticAt = 6;

class TClickFaultTool : public TBaseTool {
 public:
  using TBaseTool::TBaseTool;
  void Click(const TInputEvent&) override { throw std::runtime_error("click fault"); }
};

class TPaintFaultTool : public TBaseTool {
 public:
  using TBaseTool::TBaseTool;
  void PaintFeedback() override { throw std::runtime_error("paint fault"); }
};

// The sketch tool's id makes `Faulty`; every other id its real tool.
template <class Faulty>
void MakeSketchFaulty(TRootGL& root) {
  root.SetToolFactory([](TRootGL& r, std::uint8_t id) -> std::unique_ptr<TBaseTool> {
    if (id == kToolSketch) return std::make_unique<Faulty>(r);
    return MakeTool(r, id);
  });
}

QByteArray FileBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project file as read, without a document (a second document root would take the host
// callbacks away from the window when it goes).
TLitReadResult ReadProject(const QString& name) {
  const QByteArray bytes = FileBytes(name);
  return ReadLitContent(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

// The diagnostic lines of "Run.Log" (each holds " : " before its code; a new log also gets a
// first line that names it, without one).
int RunLogEntries() {
  return int(FileBytes(QString::fromStdString(DefaultRunLogPath())).count(" : "));
}

class ToolFaultWindowTest : public TWindowFixture {
 protected:
  QStringList Backups() const {
    return QDir(dir_.path()).entryList({QStringLiteral("平面-备份-*.lit")}, QDir::Files);
  }
};

TEST_F(ToolFaultWindowTest, AFaultyToolEndsTheDocumentStaysAndABackupIsWritten) {
  TRootGL& root = Root();
  DrawLine({0, 0}, {1, 0});
  ASSERT_EQ(root.Lines().Count(), 1u);
  ASSERT_TRUE(root.Modified());
  const QByteArray projectBefore = FileBytes(project_);
  const int logBefore = RunLogEntries();

  MakeSketchFaulty<TClickFaultTool>(root);
  Type(QStringLiteral("S "));
  ASSERT_EQ(window_->Work().ToolId(), kToolSketch);
  ClickAt(At(0.5f, 0.5f));

  // The editor goes on with the selection tool, its button pressed, the document as it was.
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(root.Crashed());
  EXPECT_EQ(window_->Work().ToolId(), kToolSelection);
  EXPECT_TRUE(Action(TCommandId::Selection)->isChecked());
  EXPECT_FALSE(Action(TCommandId::Sketch)->isChecked());
  EXPECT_EQ(root.Lines().Count(), 1u);
  EXPECT_EQ(CheckConsistency(root), std::vector<std::string>{});
  EXPECT_TRUE(root.Modified()) << "the backup must not count as saving the user's file";
  EXPECT_EQ(FileBytes(project_), projectBefore) << "the project file was written over";
  EXPECT_EQ(RunLogEntries(), logBefore + 1);

  // The backup holds the drawing and the fault's diagnostic bytes; the status bar names it.
  ASSERT_EQ(Backups().size(), 1);
  const TLitReadResult backup = ReadProject(dir_.filePath(Backups().front()));
  ASSERT_NE(backup.Status, TLitStatus::Invalid) << backup.Problem;
  EXPECT_EQ(backup.Content.Lines.size(), 1u);
  EXPECT_EQ(backup.Content.Header[kDiagnosticAt], kToolSketch);
  EXPECT_EQ(backup.Content.Header[kDiagnosticAt + 2], std::uint8_t(TCrashSite::ToolDispatch));
  const QString notice = window_->StatusBar().NoticeText();
  EXPECT_TRUE(notice.startsWith(QStringLiteral("工具出错，已结束该工具；文档已备份到 ")))
      << notice.toStdString();
  EXPECT_TRUE(notice.contains(Backups().front())) << notice.toStdString();

  // Work goes on; the next input clears the notice.
  DrawLine({0, 1}, {1, 1});
  EXPECT_EQ(root.Lines().Count(), 2u);
  EXPECT_TRUE(window_->StatusBar().NoticeText().isEmpty());

  // A second fault within the same second gets a backup of its own.
  Type(QStringLiteral("S "));
  ASSERT_EQ(window_->Work().ToolId(), kToolSketch);
  ClickAt(At(0.5f, 0.5f));
  EXPECT_EQ(window_->Work().ToolId(), kToolSelection);
  EXPECT_EQ(Backups().size(), 2);
  EXPECT_EQ(root.Lines().Count(), 2u);
}

TEST_F(ToolFaultWindowTest, TextNobodyTakesIsNamedInTheStatusBar) {
  HostText() = "XYZ";
  SendHostMessage(HostMessage::TextRejected);
  EXPECT_EQ(window_->StatusBar().NoticeText(), QStringLiteral("无法识别的输入: XYZ"));
}

TEST_F(ToolFaultWindowTest, AFailingPaintEndsInTheCrashExitWithABackup) {
  TRootGL& root = Root();
  DrawLine({0, 0}, {1, 0});
  const int logBefore = RunLogEntries();
  TMessageBoxAnswerer answerer;
  int exitCode = 0;
  TCrashHandler::Exit = [&exitCode](int code) { exitCode = code; };
  MakeSketchFaulty<TPaintFaultTool>(root);
  Type(QStringLiteral("S "));
  view_->update();
  Settle(300);

  ASSERT_TRUE(root.Crashed());
  EXPECT_TRUE(root.CrashSite() == TCrashSite::FullRedraw ||
              root.CrashSite() == TCrashSite::FastRedraw);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(RunLogEntries(), logBefore + 1);
  ASSERT_EQ(Backups().size(), 1);
  EXPECT_EQ(window_->Crashes().LastBackup(), dir_.filePath(Backups().front()));
  const TLitReadResult backup = ReadProject(window_->Crashes().LastBackup());
  ASSERT_NE(backup.Status, TLitStatus::Invalid) << backup.Problem;
  EXPECT_EQ(backup.Content.Lines.size(), 1u);
  EXPECT_EQ(backup.Content.Header[kDiagnosticAt + 2], std::uint8_t(root.CrashSite()));
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_TRUE(answerer.Texts()[0].startsWith(QStringLiteral("程序必须关闭")));
  EXPECT_TRUE(answerer.Texts()[0].contains(Backups().front()));
  EXPECT_EQ(exitCode, TCrashHandler::kCrashExitCode);
}

}  // namespace
}  // namespace tessane
