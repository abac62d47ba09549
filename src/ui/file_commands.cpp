/*
 * Carries out the project file commands for the main window: open, save, save as, merge, reset and
 * dropped files. Each read or write runs inside the document's guard with its crash site and a
 * command scope, under a wait cursor. A crash reported by the guard stops the command before any
 * further dialog. The current file path and the last folder used are kept here; they set the
 * window caption and the dialogs' start folder. They also decide whether Save writes directly or
 * asks for a name. The callbacks DocumentCleared, DocumentReplaced and Tell are optional and
 * called only when set.
 */
#include "ui/file_commands.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <utility>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "formats/lit_root.h"
#include "platform/files.h"
#include "ui/host_router.h"
#include "ui/window_actions.h"

namespace tessane {

namespace {

const QString kTitle = QStringLiteral("Tessane");
// The file dialogs match names without regard to letter case: "*.lit" finds "A.LIT" too.
const QString kFilter = QStringLiteral("Tessane 工程文件 (*.lit)");
const QString kInvalidFile = QStringLiteral("无效的文件!");
// A project file is never shorter: anything less is refused before it is read.
constexpr qint64 kShortestProject = 4;

// A question with Chinese buttons, whatever translation Qt found: the standard buttons keep their
// roles and answer codes.
QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton fallback) {
  // Created with the caller's buttons; then each button present gets a Chinese caption, and absent
  // ones are skipped.
  QMessageBox box(icon, title, text, buttons, parent);
  box.setDefaultButton(fallback);
  const std::pair<QMessageBox::StandardButton, QString> captions[] = {
      {QMessageBox::Yes, QStringLiteral("是(&Y)")},
      {QMessageBox::No, QStringLiteral("否(&N)")},
      {QMessageBox::Cancel, QStringLiteral("取消")}};
  for (const auto& [button, caption] : captions)
    if (QAbstractButton* b = box.button(button)) b->setText(caption);
  // exec returns the code of the standard button that was pressed.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool HasLitExtension(const QString& name) {
  // The name is lowercased first, so "A.LIT" passes.
  return name.toLower().endsWith(QStringLiteral(".lit"));
}

// The wait cursor while a command reads or writes the whole document.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

void TFileCommands::HandleCommands(TWindowActions& actions) {
  actions.Handle(TCommandId::Open, [this] { OpenDocument(); });
  actions.Handle(TCommandId::Save, [this] { SaveDocument(); });
}

void TFileCommands::AnswerHostCodes(THostRouter& router) {
  // HostText is read when the message arrives and taken as the dropped file name.
  router.On(HostMessage::FileDropped, [this] { FileDropped(QString::fromStdString(HostText())); });
  router.On(HostMessage::MarkModified, [this] { root_.SetModified(true); });
}

void TFileCommands::UpdateCaption() {
  window_.setWindowTitle(currentFile_.empty() ? kTitle
                                              : kTitle + QStringLiteral(" - ") +
                                                    QString::fromStdString(currentFile_));
}

void TFileCommands::SetFolders(const std::string& projects, const std::string& last) {
  projectsFolder_ = projects;
  lastFolder_ = last;
}

QString TFileCommands::DialogFolder() const {
  // The folder last used, or the nearest one left of it; the projects folder before any.
  // (The nearest existing folder is looked for from the folder part of a path: a folder name
  // ends in '/'.)
  for (const std::string& start : {lastFolder_ + "/", currentFile_}) {
    // An empty last folder gives "/" and an empty current file gives "", and both are skipped. For
    // example, lastFolder_ "/home/u/p" is searched from "/home/u/p/".
    if (start.size() <= 1) continue;
    const std::string folder = NearestExistingFolder(start);
    if (!folder.empty()) return QString::fromStdString(folder);
  }
  if (!projectsFolder_.empty() && QFileInfo(QString::fromStdString(projectsFolder_)).isDir())
    return QString::fromStdString(projectsFolder_);
  // Used only when neither remembered path nor the projects folder leads to an existing folder.
  return QDir::currentPath();
}

void TFileCommands::Remember(const QString& fileName) {
  // Keeps the folder part only: "/a/b/c.lit" gives "/a/b".
  lastFolder_ = QFileInfo(fileName).absolutePath().toStdString();
}

bool TFileCommands::AskToSave() {
  if (!root_.Modified()) return true;
  const auto answer =
      Ask(&window_, QMessageBox::Question, kTitle, QStringLiteral("文件已修改，是否保存?"),
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Cancel) return false;
  // No lets the asking command go on without saving.
  if (answer == QMessageBox::No) return true;
  // Yes: only a save that really happened lets the command go on.
  return SaveDocument() && !root_.Modified();
}

bool TFileCommands::NewDocument(bool ask) {
  if (ask && !AskToSave()) return false;
  // Guarded returns false when the clear did not run; a crash during it also stops the command.
  const bool cleared = root_.Guarded(TCrashSite::ProjectLoad, [this] {
    TCommandScope command(root_, TLastCommand::New);
    root_.Clear();
    TRootGL::DefaultOptions();
    root_.Camera().ResetView();
    root_.Camera().SetProjection(true);
    root_.MarkRedraw(rfScene);
  });
  if (!cleared || root_.Crashed()) return false;
  currentFile_.clear();
  UpdateCaption();
  // Cleared is called before Replaced.
  if (DocumentCleared) DocumentCleared();
  if (DocumentReplaced) DocumentReplaced();
  return true;
}

bool TFileCommands::OpenDocument() {
  const QString name =
      QFileDialog::getOpenFileName(&window_, QStringLiteral("打开"), DialogFolder(), kFilter);
  if (name.isEmpty()) return false;
  // The folder is remembered even if the save question is then cancelled.
  Remember(name);
  if (!AskToSave()) return false;
  return OpenProject(name);
}

bool TFileCommands::OpenProject(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile() || !info.isReadable() || !HasLitExtension(fileName) ||
      info.size() < kShortestProject) {
    QMessageBox::critical(&window_, kTitle, kInvalidFile);
    return false;
  }
  const std::string path = info.absoluteFilePath().toStdString();
  TLitLoadReport report;
  bool ran = false;
  {
    // Scoped to this block, so the cursor is restored before any message box below.
    const TWaitCursor wait;
    ran = root_.Guarded(TCrashSite::ProjectLoad, [&] {
      TCommandScope command(root_, TLastCommand::Open);
      report = LoadProject(root_, path);
    });
  }
  if (!ran || root_.Crashed()) return false;
  if (!report.ok()) {
    // A failed load resets the document without asking, so no half-read project stays open.
    NewDocument(false);
    QMessageBox::critical(&window_, kTitle, kInvalidFile);
    return false;
  }
  currentFile_ = path;
  Remember(info.absoluteFilePath());
  UpdateCaption();
  if (DocumentReplaced) DocumentReplaced();
  // A damaged file still opens; its report message is shown as a warning instead of the load
  // notes.
  if (report.Status == TLitLoadStatus::Damaged)
    QMessageBox::warning(&window_, kTitle, QString::fromStdString(report.Message));
  else
    TellAboutLoad(report);
  return true;
}

void TFileCommands::TellAboutLoad(const TLitLoadReport& report) {
  if (!Tell) return;
  QStringList parts;
  // For example, 2 missing models and 3 unbound objects give two notes joined by "; " in one Tell
  // call; with neither, nothing is told.
  if (report.MissingBlockModels > 0)
    parts << QStringLiteral("%1 个块模型没有资源, 以外框显示").arg(report.MissingBlockModels);
  if (report.Unbound > 0)
    parts << QStringLiteral("文件中有 %1 个对象暂不能显示").arg(report.Unbound);
  if (!parts.isEmpty()) Tell(parts.join(QStringLiteral("; ")));
}

bool TFileCommands::MergeDocument() {
  const QString name =
      QFileDialog::getOpenFileName(&window_, QStringLiteral("合并"), DialogFolder(), kFilter);
  if (name.isEmpty()) return false;
  Remember(name);
  // There is no size check here, and a failed merge is not followed by a reset; the current file
  // and caption stay unchanged.
  if (!HasLitExtension(name) || !QFileInfo(name).isFile()) {
    QMessageBox::critical(&window_, kTitle, kInvalidFile);
    return false;
  }
  TLitLoadReport report;
  bool ran = false;
  {
    const TWaitCursor wait;
    ran = root_.Guarded(TCrashSite::ProjectLoad, [&] {
      TCommandScope command(root_, TLastCommand::Merge);
      report = MergeProject(root_, name.toStdString());
    });
  }
  if (!ran || root_.Crashed()) return false;
  if (!report.ok()) {
    QMessageBox::critical(&window_, kTitle, kInvalidFile);
    return false;
  }
  if (report.Status == TLitLoadStatus::Damaged)
    QMessageBox::warning(&window_, kTitle, QString::fromStdString(report.Message));
  else
    TellAboutLoad(report);
  return true;
}

QString TFileCommands::AskSaveFileName(const QString& title) {
  QFileDialog dialog(&window_, title, DialogFolder(), kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // we ask ourselves, after the extension
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString name = dialog.selectedFiles().front();
  // The extension is added before the overwrite check, so the question is about the file actually
  // written.
  if (!HasLitExtension(name)) name += QStringLiteral(".lit");
  Remember(name);
  if (QFileInfo::exists(name) &&
      Ask(&window_, QMessageBox::Warning, title, QStringLiteral("文件已存在，是否覆盖?"),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return {};
  return name;
}

bool TFileCommands::WriteProject(const QString& fileName) {
  TLitSaveReport report;
  bool ran = false;
  {
    const TWaitCursor wait;
    ran = root_.Guarded(TCrashSite::ProjectSave, [&] {
      TCommandScope command(root_, TLastCommand::Save);
      report = SaveProject(root_, fileName.toStdString());
    });
  }
  if (!ran || root_.Crashed()) return false;
  if (!report.Saved) {
    QMessageBox::critical(&window_, kTitle, QString::fromStdString(report.Message));
    return false;
  }
  return true;
}

bool TFileCommands::SaveDocument() {
  // An unmodified document counts as saved without writing.
  if (!root_.Modified()) return true;
  const QString current = QString::fromStdString(currentFile_);
  // An open operation (a line being drawn) belongs to what is saved: the command scope closes
  // its step first.
  if (!currentFile_.empty() && HasLitExtension(current) && QFileInfo(current).isFile())
    return WriteProject(current);
  const QString name = AskSaveFileName(QStringLiteral("保存"));
  if (name.isEmpty() || !WriteProject(name)) return false;
  // The new name becomes the current file only after a successful write.
  currentFile_ = QFileInfo(name).absoluteFilePath().toStdString();
  UpdateCaption();
  return true;
}

bool TFileCommands::SaveDocumentAs() {
  const QString name = AskSaveFileName(QStringLiteral("另存为"));
  if (name.isEmpty()) return false;
  // A copy: the current file, the caption and the modified state stay as they are.
  const bool wasModified = root_.Modified();
  const bool written = WriteProject(name);
  // The flag read before writing is put back, whatever the write did to it.
  root_.SetModified(wasModified);
  return written;
}

void TFileCommands::FileDropped(const QString& name) {
  if (!QFileInfo(name).isFile() || !HasLitExtension(name)) {
    QMessageBox::critical(&window_, kTitle, kInvalidFile);
    return;
  }
  // The dropped file opens only if the user did not cancel the save question.
  if (AskToSave()) OpenProject(name);
}

}  // namespace tessane
