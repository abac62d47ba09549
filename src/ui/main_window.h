// The editor's main window: the document, its OpenGL view, the work manager that routes input to
// the current tool, the menus and tool bars built from the action table, the property bar with the
// value box, run.ini, the file commands and the window's side of the host contract.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "document/actions.h"
#include "document/host_contract.h"
#include "document/settings.h"

class QAction;
class QApplication;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace tessane {

class THideCombo;
class TOptionBar;
class TOptionBarWidget;
class TRootGL;
class TSubmitEdit;
class TViewRecordCombo;
class TViewerGL;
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
  TOptionBar& OptionBar() { return *optionBar_; }
  TSubmitEdit* ValueBox() const { return valueBox_; }
  const std::string& CurrentFile() const { return currentFile_; }
  // The action object of an entry of the action table.
  QAction* Action(std::string_view name) const;

  // Chooses a CJK interface font so that the Chinese texts never show empty boxes.
  static void ApplyInterfaceFont(QApplication& app);

  // File commands. Each answers whether it went through; a refused file shows "无效的文件!".
  bool NewDocument(bool ask = true);
  bool OpenDocument();
  bool OpenProject(const QString& fileName);
  bool SaveDocument();
  bool SaveDocumentAs();
  bool MergeDocument();
  // The save question when the document is modified: false when the user cancels, or answers
  // Yes and the save does not happen (cancelled dialog or failed write): the caller stops.
  bool AskToSave();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void CreatePropertyBar();
  QToolButton* MakeSnapBox(QWidget* parent);
  void RunAction(std::size_t index);
  void ToolActionTriggered(std::size_t index);
  void StandardView(void (*go)(TRootGL&));
  void ApplySettings();
  void DocumentReplaced();
  void UpdateCaption();
  bool WriteProject(const QString& fileName);
  QString AskSaveFileName(const QString& title);
  QString DialogFolder() const;
  void CrashExit();
  // Runs `work` with the view's GL context current (the camera reads depth).
  void WithContext(const std::function<void()>& work);

  bool HandleRequest(HostRequest code, HostArgument argument);
  void HandleMessage(HostMessage code);
  void BeforePaint();
  void AfterPaint();

  std::unique_ptr<TRootGL> root_;
  std::unique_ptr<TWorkManager> work_;
  std::unique_ptr<TOptionBar> optionBar_;
  TViewerGL* viewer_ = nullptr;
  TOptionBarWidget* optionBarWidget_ = nullptr;
  TSubmitEdit* valueBox_ = nullptr;
  QLabel* prompt_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::string currentFile_;
  bool noteLoaded_ = true;
  std::string settingsFile_;
  TRunSettings settings_;
  bool settingsChanged_ = false;
  bool crashing_ = false;

  std::array<QAction*, kActionCount> actions_{};
  std::array<QToolBar*, kToolbarCount> toolbars_{};
  QToolButton* snapBox_ = nullptr;
  TViewRecordCombo* viewRecords_ = nullptr;
  THideCombo* hideBox_ = nullptr;
  bool reorganiseHideBox_ = false;
  // The full paint under way follows a settled view: the pick buffer is built after it.
  bool buildPicks_ = false;
  bool repaintAfterPaint_ = false;
  QAction* saveAsAction_ = nullptr;
};

}  // namespace tessane
