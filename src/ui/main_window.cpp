/*
 * Builds the main window: it reads the settings, creates the GL viewer, the document root and the
 * work manager, then builds the window's parts and wires them together. Parts are joined through
 * the host router, the command handlers and the callbacks. The router is installed before the root
 * exists, and every part registers its host codes and commands before actions_->CheckHandlers().
 * The destructor writes changed settings, uninstalls the router, clears callbacks and frees the
 * parts before the root. It releases the root's paint resources with the viewer's context current.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QToolBar>

#include "document/root.h"
#include "document/work_manager.h"
#include "platform/key_state.h"
#include "tools/option_bar.h"
#include "tools/tool_factory.h"
#include "ui/crash_handler.h"
#include "ui/document_boxes.h"
#include "ui/edit_commands.h"
#include "ui/file_commands.h"
#include "ui/kind_visibility.h"
#include "ui/progress_indicator.h"
#include "ui/qt_timer.h"
#include "ui/scene_commands.h"
#include "ui/snap_box.h"
#include "ui/statistics_dialog.h"
#include "ui/status_bar.h"
#include "ui/view_commands.h"
#include "ui/view_input.h"
#include "ui/view_painter.h"
#include "ui/viewer_widget.h"
#include "ui/window_actions.h"
#include "ui/window_layout.h"

namespace tessane {

namespace {
constexpr int kInitialWidth = 1180;
constexpr int kInitialHeight = 780;
}  // namespace

TForm1::TForm1(QWidget* parent, const std::string& settingsFile)
    : QMainWindow(parent), settingsFile_(settingsFile) {
  // The key-state reader asks Qt for the live modifier keys on every call, not for those of the
  // last event.
  InstallQtTimers();
  SetKeyStateReader([] {
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    TKeyState state;
    state.Ctrl = (keys & Qt::ControlModifier) != 0;
    state.Shift = (keys & Qt::ShiftModifier) != 0;
    state.Alt = (keys & Qt::AltModifier) != 0;
    return state;
  });
  resize(kInitialWidth, kInitialHeight);
  // With no settings file given, the path is derived from the executable's folder.
  if (settingsFile_.empty()) settingsFile_ = RunIniPath(ExecutableFolder());
  settings_ = ReadSettings(settingsFile_, TESSANE_VERSION);

  // The document, its view and the work manager; the host callbacks exist before the document.
  viewer_ = new TViewerGL(this);
  setCentralWidget(viewer_);
  router_.Install();
  root_ = std::make_unique<TRootGL>(viewer_, "App.opt");
  InstallToolFactory(*root_);
  work_ = std::make_unique<TWorkManager>(*root_);
  // The viewer is handed the root only after the root and the work manager both exist.
  viewer_->SetRoot(root_.get());

  // The window's parts.
  painter_ = std::make_unique<TViewPainter>(*viewer_, *root_, *work_);
  viewer_->SetPaintHook(painter_.get());
  status_ = std::make_unique<TWindowStatusBar>(*this, *root_, *work_, *viewer_);
  input_ = std::make_unique<TViewInput>(*viewer_, *root_, *work_, *status_);
  actions_ =
      std::make_unique<TWindowActions>(*this, *root_, *work_, *viewer_, status_->OptionBarWidget());
  files_ = std::make_unique<TFileCommands>(*this, *root_);
  // The crash handler takes the file commands and the status bar, so it is built after both.
  crash_ = std::make_unique<TCrashHandler>(*this, *root_, *files_, *status_);
  progress_ = std::make_unique<TProgressIndicator>(*this);
  viewCommands_ = std::make_unique<TViewCommands>(*root_, *work_, *viewer_);
  editCommands_ = std::make_unique<TEditCommands>(*root_, *work_);
  sceneCommands_ = std::make_unique<TSceneCommands>(*this, *root_);
  kinds_ = std::make_unique<TKindVisibility>(*root_, *actions_);
  // The snap box, view-record combo and hide combo go into bars that BuildToolBars returns, so
  // they must come after it.
  toolbars_ = BuildToolBars(*this, *actions_);
  snapBox_ = new TSnapBox(*root_, toolbars_[kStandardBar]);
  toolbars_[kStandardBar]->addWidget(snapBox_);
  viewRecords_ = new TViewRecordCombo(*root_, toolbars_[kPresetViewsBar]);
  toolbars_[kPresetViewsBar]->addWidget(viewRecords_);
  hideBox_ = new THideCombo(*root_, toolbars_[kHideBar]);
  toolbars_[kHideBar]->addWidget(hideBox_);
  // The first callback marks the settings changed; the second opens a statistics window that
  // deletes itself when closed.
  BuildMenus(
      *this, *actions_, toolbars_, *files_, [this] { settingsChanged_ = true; },
      [this] {
        auto* statistics = new TStatisticsDialog(this, *root_);
        statistics->setAttribute(Qt::WA_DeleteOnClose);
        statistics->show();
      });

  // Who answers which host codes.
  actions_->AnswerHostCodes(router_);
  painter_->AnswerHostCodes(router_);
  input_->AnswerHostCodes(router_);
  status_->AnswerHostCodes(router_);
  files_->AnswerHostCodes(router_);
  crash_->AnswerHostCodes(router_);
  progress_->AnswerHostCodes(router_);
  kinds_->AnswerHostCodes(router_);
  viewRecords_->AnswerHostCodes(router_);
  hideBox_->AnswerHostCodes(router_);

  // Who runs which command.
  files_->HandleCommands(*actions_);
  viewCommands_->HandleCommands(*actions_);
  editCommands_->HandleCommands(*actions_);
  sceneCommands_->HandleCommands(*actions_);
  kinds_->HandleCommands();
  snapBox_->HandleCommands(*actions_);
  // Runs only after every part has registered its commands.
  actions_->CheckHandlers();

  // How the parts follow each other.
  work_->ToolChanged = [this](TOptionSource* shown) {
    status_->OptionBar().ShowObject(shown);
    actions_->FollowTool();
  };
  root_->OnOptionsChanged = [this](TOptionSource& source) {
    status_->OptionBar().NotifyChanged(source);
  };
  actions_->ViewReported = [this] { viewRecords_->ViewChanged(); };
  painter_->AddAfterPaint([this] { hideBox_->AfterPaint(); });
  // A changed document may change what the actions may do (the selection it left).
  painter_->AddAfterPaint([this] { actions_->Refresh(); });
  // A view that moved under a still pointer: the pointer's point follows it.
  painter_->AddAfterPaint([this] { input_->RefreshPointer(); });
  painter_->FullPaintBegins = [this] { input_->ViewPainted(); };
  // New makes every kind visible again before DocumentReplaced reloads the view records, the hide
  // box and the projection checks.
  files_->DocumentCleared = [this] { kinds_->ShowAll(); };
  files_->DocumentReplaced = [this] { DocumentReplaced(); };
  files_->Tell = [this](const QString& text) { status_->Notice(text); };

  // Settings are applied only once the file commands exist, because ApplySettings gives them their
  // folders.
  ApplySettings();
  files_->UpdateCaption();
  // The selection tool is current after start-up.
  actions_->Execute(TCommandId::Selection);
}

TForm1::~TForm1() {
  // The layout is captured only if the window was shown at some point; Capture reporting a change
  // marks the settings for writing.
  if (shown_ && TWindowLayout::Capture(*this, toolbars_, settings_)) settingsChanged_ = true;
  // A last folder that differs from the saved one also causes a write.
  if (files_->LastFolder() != settings_.LastFolder) {
    settings_.LastFolder = files_->LastFolder();
    settingsChanged_ = true;
  }
  if (settingsChanged_) {
    // Shortcuts are copied from the work manager only when something else has already caused a
    // write.
    settings_.Shortcuts = work_->Shortcuts();
    WriteSettings(settingsFile_, settings_);
  }
  // No host code reaches a part while the parts go; the property bar lets go of the tool first.
  router_.Uninstall();
  status_->Release();
  viewer_->SetPaintHook(nullptr);
  work_->ToolChanged = nullptr;
  root_->OnOptionsChanged = nullptr;
  // The parts go in the exact reverse of their construction order, then the work manager, all
  // before the root they hold references to.
  kinds_.reset();
  sceneCommands_.reset();
  editCommands_.reset();
  viewCommands_.reset();
  progress_.reset();
  crash_.reset();
  files_.reset();
  actions_.reset();
  input_.reset();
  status_.reset();
  painter_.reset();
  work_.reset();
  // The root's paint resources are released only when the viewer has a context, which is made
  // current for the call.
  if (viewer_->context() != nullptr) {
    viewer_->makeCurrent();
    root_->ReleasePaintResources();
    viewer_->doneCurrent();
  }
  viewer_->SetRoot(nullptr);
  root_.reset();
  // The key-state reader is cleared last, after the root is gone.
  SetKeyStateReader(nullptr);
}

TOptionBar& TForm1::OptionBar() { return status_->OptionBar(); }
TSubmitEdit* TForm1::ValueBox() const { return status_->ValueBox(); }
const std::string& TForm1::CurrentFile() const { return files_->CurrentFile(); }
QString TForm1::DialogFolder() const { return files_->DialogFolder(); }
QAction* TForm1::Action(TCommandId command) const { return actions_->Action(command); }
QAction* TForm1::Action(std::string_view name) const { return actions_->Action(name); }

bool TForm1::NewDocument(bool ask) { return files_->NewDocument(ask); }
bool TForm1::OpenDocument() { return files_->OpenDocument(); }
bool TForm1::OpenProject(const QString& fileName) { return files_->OpenProject(fileName); }
bool TForm1::SaveDocument() { return files_->SaveDocument(); }
bool TForm1::SaveDocumentAs() { return files_->SaveDocumentAs(); }
bool TForm1::MergeDocument() { return files_->MergeDocument(); }
bool TForm1::AskToSave() { return files_->AskToSave(); }

// Applies colours, background, shortcuts and tool bar visibility, style and icon size from the
// settings read in the constructor.
void TForm1::ApplySettings() {
  ApplyColours(settings_.Record, *root_);
  const TColourRGB& bg = settings_.Record.Colour(TIniColour::WindowBackground);
  viewer_->SetBackground(QColor(bg.r, bg.g, bg.b));
  work_->SetShortcuts(settings_.Shortcuts);
  for (std::size_t i = 0; i < kToolbarCount; ++i) {
    toolbars_[i]->setVisible(settings_.Toolbars[i].Shown);
    // Icons alone, the caption as tooltip; run.ini's "按钮文字" brings the captions back.
    toolbars_[i]->setToolButtonStyle(settings_.ButtonCaptions ? Qt::ToolButtonTextOnly
                                                              : Qt::ToolButtonIconOnly);
    // 16 x 16 pictures: the bars keep the height of a line of text.
    toolbars_[i]->setIconSize(QSize(16, 16));
  }
  // File dialogs start in the projects folder, or where the last one ended in an earlier run.
  const std::string& last = settings_.LastFolder;
  // A remembered folder is passed on only if it still exists as a directory; otherwise an empty
  // string tells SetFolders there is none.
  files_->SetFolders(
      ProjectsFolder(ExecutableFolder()),
      !last.empty() && QFileInfo(QString::fromStdString(last)).isDir() ? last : std::string());
}

void TForm1::RestoreWindowLayout() { TWindowLayout::Restore(*this, toolbars_, settings_); }

// After New or Open, refreshes everything that shows the document and makes the selection tool
// current again.
void TForm1::DocumentReplaced() {
  viewRecords_->Reload();
  hideBox_->Reorganise();
  actions_->ShowProjection(root_->Camera().Parallel());
  actions_->Refresh();
  actions_->Execute(TCommandId::Selection);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // work_ can still be null, because resize() in the constructor runs before the work manager is
  // created.
  if (work_) work_->Resize();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  shown_ = true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A crashed document closes without the save question; otherwise a Cancel answer or a save that
  // does not happen keeps the window open.
  if (!root_->Crashed() && !AskToSave()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace tessane
