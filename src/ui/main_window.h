// The editor's main window: the document, its OpenGL view, menus and the status bar, and the
// window's side of the host contract.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "document/host_contract.h"

class QAction;
class QApplication;
class QLabel;
class QProgressBar;

namespace tessane {

class THideCombo;
class TRootGL;
class TViewRecordCombo;
class TViewerGL;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  TViewerGL* Viewer() const { return viewer_; }
  TRootGL& Root() { return *root_; }
  const std::string& CurrentFile() const { return currentFile_; }

  // Chooses a CJK interface font so that the Chinese texts never show empty boxes.
  static void ApplyInterfaceFont(QApplication& app);

  // File commands. Each answers whether it went through; a refused file shows "无效的文件!".
  bool NewDocument(bool ask = true);
  bool OpenDocument();
  bool OpenProject(const QString& fileName);
  bool SaveDocument();
  bool SaveDocumentAs();
  // The save question when the document is modified: false when the user cancels, or answers
  // Yes and the save does not happen (cancelled dialog or failed write): the caller stops.
  bool AskToSave();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBar();
  void DocumentReplaced();
  void UpdateCaption();
  bool WriteProject(const QString& fileName);
  QString AskSaveFileName(const QString& title);
  QString DialogFolder() const;

  bool HandleRequest(HostRequest code, HostArgument argument);
  void HandleMessage(HostMessage code);
  void BeforePaint();

  std::unique_ptr<TRootGL> root_;
  TViewerGL* viewer_ = nullptr;
  QLabel* prompt_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::string currentFile_;
  bool noteLoaded_ = true;

  TViewRecordCombo* viewRecords_ = nullptr;
  THideCombo* hideBox_ = nullptr;
  bool reorganiseHideBox_ = false;
  // The work manager's full-redraw flag (messages 25 and 26) and what message 26 records.
  bool fullRedraw_ = false;
  bool repaintAfterPaint_ = false;
  bool pointerOverView_ = false;
  QAction* saveAction_ = nullptr;
  QAction* parallelAction_ = nullptr;
  QAction* perspectiveAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
};

}  // namespace tessane
