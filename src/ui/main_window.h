// The editor's main window: it makes the document, its OpenGL view and the work manager that
// routes input to the current tool, then the window's parts, and wires them together: which part
// answers which host codes (through the host router), which part runs which command of the
// action table, and how the parts follow each other. run.ini is read at start and written at the
// end when a setting changed.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <string_view>

#include "document/actions.h"
#include "document/settings.h"
#include "ui/command_bars.h"
#include "ui/host_router.h"
#include "ui/interface_font.h"

class QAction;
class QApplication;

namespace tessane {

class TCrashHandler;
class TEditCommands;
class TSceneCommands;
class TFileCommands;
class THideCombo;
class TKindVisibility;
class TOptionBar;
class TProgressIndicator;
class TRootGL;
class TSnapBox;
class TSubmitEdit;
class TViewCommands;
class TViewInput;
class TViewPainter;
class TViewRecordCombo;
class TViewerGL;
class TWindowActions;
class TWindowStatusBar;
class TWorkManager;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `settingsFile`: run.ini to read at start and write at closing; empty for the default place.
  explicit TForm1(QWidget* parent = nullptr, const std::string& settingsFile = {});
  ~TForm1() override;

  TViewerGL* Viewer() const { return viewer_; }
  TRootGL& Root() { return *root_; }
  TWorkManager& Work() { return *work_; }
  TOptionBar& OptionBar();
  TSubmitEdit* ValueBox() const;
  TWindowStatusBar& StatusBar() { return *status_; }
  TSceneCommands& SceneCommands() { return *sceneCommands_; }
  TWindowActions& Actions() { return *actions_; }
  TCrashHandler& Crashes() { return *crash_; }
  const THostRouter& Router() const { return router_; }
  const std::string& CurrentFile() const;
  // The run.ini this window reads and writes.
  const std::string& SettingsFile() const { return settingsFile_; }
  // The folder the next file dialog opens in.
  QString DialogFolder() const;
  // The action object of an entry of the action table.
  QAction* Action(TCommandId command) const;
  QAction* Action(std::string_view name) const;

  static void ApplyInterfaceFont(QApplication& app) { tessane::ApplyInterfaceFont(app); }

  // Before the window is first shown: the frame and the tool bars as run.ini keeps them; the
  // first start opens maximised.
  void RestoreWindowLayout();
  // The tool bars in band order ("标准", "视图", ...).
  const TToolBars& ToolBars() const { return toolbars_; }

  // The file commands (TFileCommands).
  bool NewDocument(bool ask = true);
  bool OpenDocument();
  bool OpenProject(const QString& fileName);
  bool SaveDocument();
  bool SaveDocumentAs();
  bool MergeDocument();
  bool AskToSave();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplySettings();
  // New or Open: the boxes, the projection and the actions start again with the selection tool.
  void DocumentReplaced();

  THostRouter router_;
  std::string settingsFile_;
  TRunSettings settings_;
  bool settingsChanged_ = false;
  // The window was shown: its frame and bars are worth keeping.
  bool shown_ = false;

  std::unique_ptr<TRootGL> root_;
  std::unique_ptr<TWorkManager> work_;
  TViewerGL* viewer_ = nullptr;

  // The window's parts.
  std::unique_ptr<TViewPainter> painter_;
  std::unique_ptr<TWindowStatusBar> status_;
  std::unique_ptr<TViewInput> input_;
  std::unique_ptr<TWindowActions> actions_;
  std::unique_ptr<TFileCommands> files_;
  std::unique_ptr<TCrashHandler> crash_;
  std::unique_ptr<TProgressIndicator> progress_;
  std::unique_ptr<TViewCommands> viewCommands_;
  std::unique_ptr<TEditCommands> editCommands_;
  std::unique_ptr<TSceneCommands> sceneCommands_;
  std::unique_ptr<TKindVisibility> kinds_;
  TToolBars toolbars_{};
  TSnapBox* snapBox_ = nullptr;
  TViewRecordCombo* viewRecords_ = nullptr;
  THideCombo* hideBox_ = nullptr;
};

}  // namespace tessane
