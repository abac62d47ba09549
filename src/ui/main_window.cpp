#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

#include "document/root.h"
#include "document/work_manager.h"
#include "formats/lit_root.h"
#include "platform/files.h"
#include "platform/key_state.h"
#include "tools/option_bar.h"
#include "tools/tool_factory.h"
#include "ui/document_boxes.h"
#include "ui/option_bar_widget.h"
#include "ui/qt_timer.h"
#include "ui/viewer_widget.h"

namespace tessane {

namespace {

const QString kTitle = QStringLiteral("Tessane");
const QString kFilter = QStringLiteral("图形(*.Lit)(*.lit *.Lit *.LIT)");
const QString kInvalidFile = QStringLiteral("无效的文件!");

bool HasLitExtension(const QString& name) {
  return name.toLower().endsWith(QStringLiteral(".lit"));
}

std::uint8_t ShiftOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  std::uint8_t s = 0;
  if (keys & Qt::ShiftModifier) s |= kShiftKey;
  if (keys & Qt::AltModifier) s |= kAltKey;
  if (keys & Qt::ControlModifier) s |= kCtrlKey;
  if (buttons & Qt::LeftButton) s |= kLeftButton;
  if (buttons & Qt::RightButton) s |= kRightButton;
  if (buttons & Qt::MiddleButton) s |= kMiddleButton;
  return s;
}

std::uint8_t ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return 0;
  }
}

}  // namespace

TForm1::TForm1(QWidget* parent, const std::string& settingsFile)
    : QMainWindow(parent), settingsFile_(settingsFile) {
  InstallQtTimers();
  SetKeyStateReader([] {
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    TKeyState state;
    state.Ctrl = (keys & Qt::ControlModifier) != 0;
    state.Shift = (keys & Qt::ShiftModifier) != 0;
    state.Alt = (keys & Qt::AltModifier) != 0;
    return state;
  });
  setWindowTitle(kTitle);
  resize(1180, 780);

  if (settingsFile_.empty()) settingsFile_ = RunIniPath(ExecutableFolder());
  settings_ = ReadSettings(settingsFile_, TESSANE_VERSION);

  viewer_ = new TViewerGL(this);
  setCentralWidget(viewer_);
  SetHostCallbacks(
      {[this](HostRequest code, HostArgument argument) { return HandleRequest(code, argument); },
       [this](HostMessage code) { HandleMessage(code); }});
  root_ = std::make_unique<TRootGL>(viewer_, "App.opt");
  InstallToolFactory(*root_);
  work_ = std::make_unique<TWorkManager>(*root_);
  viewer_->SetRoot(root_.get());
  viewer_->OnBeforePaint = [this] { BeforePaint(); };
  viewer_->OnAfterPaint = [this] { AfterPaint(); };
  viewer_->OnPointer = [this](int kind, int x, int y, Qt::MouseButton button,
                              Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    const std::uint8_t shift = ShiftOf(keys, buttons | button);
    WithContext([&] {
      if (kind == 1)
        work_->Press(x, y, shift, ButtonOf(button));
      else if (kind == 3)
        work_->Release(x, y, shift, ButtonOf(button));
      else
        work_->Move(x, y, shift);
    });
  };
  viewer_->OnWheel = [this](int x, int y, int delta, Qt::KeyboardModifiers keys) {
    WithContext([&] { work_->Wheel(x, y, delta, ShiftOf(keys, Qt::NoButton)); });
  };
  // As on a command line: Esc cancels the tool, text typed over the view goes to the value box.
  viewer_->OnKey = [this](QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
      WithContext([&] { work_->Escape(); });
      return true;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      if (text == QStringLiteral(" ")) {
        valueBox_->OnSubmit(valueBox_->text());
        valueBox_->clear();
        return true;
      }
      valueBox_->insert(text);
      return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      const QString typed = valueBox_->text();
      valueBox_->clear();
      valueBox_->OnSubmit(typed);
      return true;
    }
    if (event->key() == Qt::Key_Backspace) {
      valueBox_->backspace();
      return true;
    }
    return false;
  };

  CreateActions();
  CreateToolBars();
  CreateMenus();
  CreatePropertyBar();
  work_->ToolChanged = [this](TOptionSource* shown) { optionBar_->ShowObject(shown); };
  work_->ExecuteAction = [this](std::size_t i) { actions_[i]->trigger(); };
  root_->OnOptionsChanged = [this](TOptionSource& source) { optionBar_->NotifyChanged(source); };
  ApplySettings();
  UpdateCaption();
  // The selection tool is current after start-up.
  if (QAction* select = Action("ASelection")) select->trigger();
}

TForm1::~TForm1() {
  if (settingsChanged_) {
    settings_.Shortcuts = work_->Shortcuts();
    WriteSettings(settingsFile_, settings_);
  }
  optionBar_->ShowObject(nullptr);
  work_.reset();
  if (viewer_->context() != nullptr) {
    viewer_->makeCurrent();
    root_->ReleasePaintResources();
    viewer_->doneCurrent();
  }
  viewer_->SetRoot(nullptr);
  root_.reset();
  ClearHostCallbacks();
  SetKeyStateReader(nullptr);
}

void TForm1::WithContext(const std::function<void()>& work) {
  const bool current = viewer_->context() != nullptr;
  if (current) viewer_->makeCurrent();
  work();
  if (current) viewer_->doneCurrent();
}

void TForm1::ApplyInterfaceFont(QApplication& app) {
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Serif CJK SC"}) {
    const QString name = QString::fromUtf8(wanted);
    if (families.contains(name)) {
      QFont font(name);
      font.setPointSize(10);
      app.setFont(font);
      return;
    }
  }
}

void TForm1::ApplySettings() {
  ApplyColours(settings_.Record, *root_);
  const TColourRGB& bg = settings_.Record.Colours[0];
  viewer_->SetBackground(QColor(bg.r, bg.g, bg.b));
  work_->SetShortcuts(settings_.Shortcuts);
  for (std::size_t i = 0; i < kToolbarCount; ++i)
    toolbars_[i]->setVisible(settings_.Toolbars[i].Shown);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (work_) work_->Resize();
}

void TForm1::DocumentReplaced() {
  if (viewRecords_ != nullptr) viewRecords_->Reload();
  if (hideBox_ != nullptr) hideBox_->Reorganise();
  Action("Aorthogonal")->setChecked(root_->Camera().Parallel());
  Action("Aperspective")->setChecked(!root_->Camera().Parallel());
  Action("ASave")->setEnabled(root_->Modified());
  Action("ASelection")->trigger();
}

void TForm1::UpdateCaption() {
  setWindowTitle(currentFile_.empty()
                     ? kTitle
                     : kTitle + QStringLiteral(" - ") + QString::fromStdString(currentFile_));
}

QString TForm1::DialogFolder() const {
  if (currentFile_.empty()) return QDir::currentPath();
  const std::string folder = NearestExistingFolder(currentFile_);
  return folder.empty() ? QDir::currentPath() : QString::fromStdString(folder);
}

// ---- file commands ----

bool TForm1::AskToSave() {
  if (!root_->Modified()) return true;
  const auto answer = QMessageBox::question(
      this, kTitle, QStringLiteral("文件已修改，是否保存?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::No) return true;
  // Yes: only a save that really happened lets the command go on.
  return SaveDocument() && !root_->Modified();
}

bool TForm1::NewDocument(bool ask) {
  if (ask && !AskToSave()) return false;
  root_->SetLastCommand(8);
  root_->Clear();
  TRootGL::DefaultOptions();
  currentFile_.clear();
  UpdateCaption();
  root_->Camera().ResetView();
  root_->Camera().SetProjection(true);
  for (const char* name : {"AHidePoints", "AHideLines", "AHideMeshs", "AHideSolids"}) {
    QAction* a = Action(name);
    if (a->isChecked()) a->trigger();  // every kind is shown again
  }
  root_->MarkRedraw(rfScene);
  DocumentReplaced();
  return true;
}

bool TForm1::OpenDocument() {
  const QString name =
      QFileDialog::getOpenFileName(this, QStringLiteral("打开"), DialogFolder(), kFilter);
  if (name.isEmpty()) return false;
  if (!AskToSave()) return false;
  return OpenProject(name);
}

bool TForm1::OpenProject(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile() || !info.isReadable() || !HasLitExtension(fileName) ||
      info.size() < 4) {
    QMessageBox::critical(this, kTitle, kInvalidFile);
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  root_->SetLastCommand(1);
  const TLitLoadReport report = LoadProject(*root_, info.absoluteFilePath().toStdString());
  QApplication::restoreOverrideCursor();
  if (!report.ok()) {
    NewDocument(false);
    QMessageBox::critical(this, kTitle, kInvalidFile);
    return false;
  }
  currentFile_ = info.absoluteFilePath().toStdString();
  noteLoaded_ = true;
  UpdateCaption();
  DocumentReplaced();
  if (report.Status == TLitLoadStatus::Damaged)
    QMessageBox::warning(this, kTitle, QString::fromStdString(report.Message));
  else if (report.Unbound > 0)
    prompt_->setText(QStringLiteral("文件中有 %1 个对象暂不能显示").arg(report.Unbound));
  return true;
}

bool TForm1::MergeDocument() {
  const QString name =
      QFileDialog::getOpenFileName(this, QStringLiteral("合并"), DialogFolder(), kFilter);
  if (name.isEmpty()) return false;
  if (!HasLitExtension(name) || !QFileInfo(name).isFile()) {
    QMessageBox::critical(this, kTitle, kInvalidFile);
    return false;
  }
  root_->SetLastCommand(7);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TLitLoadReport report = MergeProject(*root_, name.toStdString());
  QApplication::restoreOverrideCursor();
  if (!report.ok()) {
    QMessageBox::critical(this, kTitle, kInvalidFile);
    return false;
  }
  return true;
}

QString TForm1::AskSaveFileName(const QString& title) {
  QFileDialog dialog(this, title, DialogFolder(), kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // we ask ourselves, after the extension
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString name = dialog.selectedFiles().front();
  if (!HasLitExtension(name)) name += QStringLiteral(".lit");
  if (QFileInfo::exists(name) &&
      QMessageBox::warning(this, title, QStringLiteral("文件已存在，是否覆盖?"),
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return {};
  return name;
}

bool TForm1::WriteProject(const QString& fileName) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  root_->SetLastCommand(2);
  const TLitSaveReport report = SaveProject(*root_, fileName.toStdString());
  QApplication::restoreOverrideCursor();
  if (!report.Saved) {
    QMessageBox::critical(this, kTitle, QString::fromStdString(report.Message));
    return false;
  }
  return true;
}

bool TForm1::SaveDocument() {
  if (!root_->Modified()) return true;
  // An open operation (a line being drawn) belongs to what is saved.
  root_->CommitStep();
  if (!currentFile_.empty() && HasLitExtension(QString::fromStdString(currentFile_)) &&
      QFileInfo(QString::fromStdString(currentFile_)).isFile()) {
    return WriteProject(QString::fromStdString(currentFile_));
  }
  const QString name = AskSaveFileName(QStringLiteral("保存"));
  if (name.isEmpty() || !WriteProject(name)) return false;
  currentFile_ = QFileInfo(name).absoluteFilePath().toStdString();
  UpdateCaption();
  return true;
}

bool TForm1::SaveDocumentAs() {
  const QString name = AskSaveFileName(QStringLiteral("另存为"));
  if (name.isEmpty()) return false;
  // A copy: the current file, the caption and the modified state stay as they are.
  const bool wasModified = root_->Modified();
  const bool written = WriteProject(name);
  root_->SetModified(wasModified);
  return written;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!root_->Crashed() && !AskToSave()) {
    event->ignore();
    return;
  }
  event->accept();
}

// The program cannot go on: one "Run.Log" line, then, unless the failure came from the OpenGL
// set-up, the work is written to a new file next to the current one (never over it), and the
// program ends.
void TForm1::CrashExit() {
  if (crashing_) return;
  crashing_ = true;
  root_->LogCrash();
  hide();
  if (root_->CrashSite() != TCrashSite::Shutdown) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString folder = currentFile_.empty()
                         ? QDir::homePath()
                         : QFileInfo(QString::fromStdString(currentFile_)).absolutePath();
    const QString base = currentFile_.empty()
                             ? QStringLiteral("未命名")
                             : QFileInfo(QString::fromStdString(currentFile_)).completeBaseName();
    const QString backup =
        QDir(folder).filePath(base + QStringLiteral("-备份-") + stamp + QStringLiteral(".lit"));
    const TLitSaveReport report = SaveProject(*root_, backup.toStdString());
    if (!report.Saved) root_->LogCrashBackupFailure();
    QMessageBox::critical(
        nullptr, kTitle,
        QStringLiteral("程序必须关闭,请备份文件!由此为您带来的不便,开发者深怀歉意!") +
            (report.Saved ? QStringLiteral("\n您的工作已保存到: ") + backup
                          : QStringLiteral("\n备份文件无法写入。")));
  }
  QApplication::exit(3);
}

// ---- painting ----

// A full paint of a settled view is final: the pick buffer is built from its frame.
void TForm1::BeforePaint() { buildPicks_ = work_->PrePaint() && work_->CaptureFrame(); }

void TForm1::AfterPaint() {
  root_->AfterPaint();
  if (reorganiseHideBox_ && hideBox_ != nullptr) hideBox_->Reorganise();
  reorganiseHideBox_ = false;
  // While a full redraw is forced, one more frame follows the one just shown.
  if (repaintAfterPaint_) {
    repaintAfterPaint_ = false;
    viewer_->update();
  }
}

// ---- the window's side of the host contract ----

bool TForm1::HandleRequest(HostRequest code, HostArgument argument) {
  switch (code) {
    case HostRequest::BeginLongOperation:
      if (progress_ == nullptr) {
        progress_ = new QProgressBar(this);
        progress_->setRange(0, 100);
        progress_->setMaximumWidth(200);
        statusBar()->addPermanentWidget(progress_);
      }
      progress_->setValue(0);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      return false;
    case HostRequest::ProgressPosition:
      if (progress_ != nullptr) {
        if (const auto* p = std::get_if<std::int32_t>(&argument)) progress_->setValue(*p);
      }
      return false;
    case HostRequest::EndLongOperation:
      if (progress_ != nullptr) {
        statusBar()->removeWidget(progress_);
        delete progress_;
        progress_ = nullptr;
      }
      QApplication::restoreOverrideCursor();
      return false;
    case HostRequest::VisibilityChanged:
    case HostRequest::HideListLeave:
    case HostRequest::HideListReturn:
      // The document keeps the list; the box follows it.
      reorganiseHideBox_ = true;
      if (hideBox_ != nullptr) hideBox_->UpdateTitle();
      return code == HostRequest::VisibilityChanged;
    case HostRequest::FullRedrawPending:
      return root_ != nullptr && root_->FullRedrawPending();
    case HostRequest::HideList: {
      // The document keeps its hide list; a caller asking for it gets the hidden objects.
      auto* const out = std::get_if<std::vector<TPickAbleObject*>*>(&argument);
      if (out == nullptr || *out == nullptr || root_ == nullptr) return false;
      (*out)->clear();
      for (TPickAbleObject* object : root_->HideList().Slots())
        if (object != nullptr) (*out)->push_back(object);
      return !(*out)->empty();
    }
    case HostRequest::ShortcutCommand: {
      auto* const text = std::get_if<std::string*>(&argument);
      return text != nullptr && *text != nullptr && work_ != nullptr &&
             work_->RunShortcutCommand(**text);
    }
    default:
      return false;  // features that do not exist yet answer false
  }
}

void TForm1::HandleMessage(HostMessage code) {
  switch (code) {
    case HostMessage::RenderFull:
      root_->RenderFull(viewer_->Dpi(), work_ == nullptr || work_->CaptureFrame());
      if (buildPicks_) {
        // The frame is final: the pick buffer is made from it, then the overlays drawn again.
        buildPicks_ = false;
        root_->BuildPickTable();
        root_->DrawOverlays();
      }
      break;
    case HostMessage::RenderFast:
      root_->RenderFast();
      break;
    case HostMessage::ModifiedChanged:
      if (QAction* save = Action("ASave")) save->setEnabled(root_->Modified());
      break;
    case HostMessage::MarkModified:
      root_->SetModified(true);
      break;
    case HostMessage::UndoNone:
    case HostMessage::RedoOnly:
    case HostMessage::UndoOnly:
    case HostMessage::UndoRedo:
      if (QAction* undo = Action("AUndo")) {
        undo->setEnabled(code == HostMessage::UndoOnly || code == HostMessage::UndoRedo);
        Action("ARedo")->setEnabled(code == HostMessage::RedoOnly || code == HostMessage::UndoRedo);
      }
      break;
    case HostMessage::PerspectiveOn:
    case HostMessage::ParallelOn:
      if (QAction* parallel = Action("Aorthogonal")) {
        parallel->setChecked(code == HostMessage::ParallelOn);
        Action("Aperspective")->setChecked(code == HostMessage::PerspectiveOn);
      }
      break;
    case HostMessage::ViewTop:
    case HostMessage::ViewBottom:
    case HostMessage::ViewLeft:
    case HostMessage::ViewRight:
    case HostMessage::ViewFront:
    case HostMessage::ViewBack:
    case HostMessage::ViewNone: {
      if (viewRecords_ != nullptr) viewRecords_->ViewChanged();
      // Every standard view but the current one can be chosen.
      static const char* const kViews[] = {"Atopview",   "Abottomview", "Aleftview",
                                           "Arightview", "Afrontview",  "Abackview"};
      const int current = int(code) - int(HostMessage::ViewTop);
      for (int i = 0; i < 6; ++i)
        if (QAction* a = Action(kViews[i])) a->setEnabled(i != current);
      break;
    }
    case HostMessage::NodesOverrideBegin:
    case HostMessage::LinesOverrideBegin:
    case HostMessage::MeshesOverrideBegin:
    case HostMessage::NodesOverrideEnd:
    case HostMessage::LinesOverrideEnd:
    case HostMessage::MeshesOverrideEnd: {
      // A tool shows a kind while it lives (drawing tools the lines, connecting ones the nodes):
      // the hidden state is remembered, the kind shown and its hide action disabled until the
      // tool is done.
      const int first = int(HostMessage::NodesOverrideBegin);
      const std::size_t kind = std::size_t(int(code) - first) / 2;
      const bool begin = (int(code) - first) % 2 == 0;
      static const char* const kHideActions[] = {"AHidePoints", "AHideLines", "AHideMeshs"};
      TbaseColl* collections[] = {&root_->Nodes(), &root_->Lines(), &root_->Meshes()};
      QAction* hide = Action(kHideActions[kind]);
      std::uint8_t& saved = AppOptions().SavedKindHidden[kind];
      if (begin) {
        saved = collections[kind]->Shown() ? 0 : 1;
        collections[kind]->SetShown(true);
        hide->setEnabled(false);
      } else {
        collections[kind]->SetShown(saved == 0);
        hide->setEnabled(true);
      }
      root_->MarkRedraw(rfDisplay);
      break;
    }
    case HostMessage::SelectionTool:
      if (QAction* select = Action("ASelection")) select->trigger();
      break;
    case HostMessage::ClearHideList:
    case HostMessage::HideListLoaded:
      reorganiseHideBox_ = true;
      if (hideBox_ != nullptr) hideBox_->UpdateTitle();
      break;
    case HostMessage::FullRedrawOff:
      if (work_) work_->SetFullRedraw(false);
      break;
    case HostMessage::FullRedrawOn:
      if (work_) work_->SetFullRedraw(true);
      repaintAfterPaint_ = true;
      break;
    case HostMessage::ViewRecordLoaded:
      if (viewRecords_ != nullptr) viewRecords_->Reload();
      break;
    case HostMessage::ResetInput:
      if (work_) {
        work_->MoveTimer().Stop();
        work_->SettleTimer().Stop();
      }
      root_->Snapping().Forget();
      break;
    case HostMessage::RedrawDisplay:
      root_->MarkRedraw(rfDisplay);
      break;
    case HostMessage::ViewChanged:
      root_->MarkRedraw(rfView);
      break;
    case HostMessage::FileDropped: {
      const QString name = QString::fromStdString(HostText());
      if (!QFileInfo(name).isFile() || !HasLitExtension(name)) {
        QMessageBox::critical(this, kTitle, kInvalidFile);
        break;
      }
      if (AskToSave()) OpenProject(name);
      break;
    }
    case HostMessage::Crash:
      CrashExit();
      break;
    default:
      break;  // features that do not exist yet
  }
}

}  // namespace tessane
