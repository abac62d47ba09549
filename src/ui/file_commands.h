// The file commands: New ("重置"), Open, the open path shared with the command line and dropped
// files, Save, Save As, Merge, and the save question before the document is replaced. Each runs
// in its command scope (last command, undo step closed) and guarded by the crash protocol. The
// current file and the window's caption belong here.
//
// Answers the host messages FileDropped (the name in HostText) and MarkModified, and handles the
// commands Open and Save.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QMainWindow;

namespace tessane {

class THostRouter;
class TRootGL;
class TWindowActions;
struct TLitLoadReport;

class TFileCommands {
 public:
  TFileCommands(QMainWindow& window, TRootGL& root) : window_(window), root_(root) {}
  TFileCommands(const TFileCommands&) = delete;
  TFileCommands& operator=(const TFileCommands&) = delete;

  void HandleCommands(TWindowActions& actions);
  void AnswerHostCodes(THostRouter& router);

  // Each answers whether it went through; a refused file shows "无效的文件!".
  bool NewDocument(bool ask = true);
  bool OpenDocument();
  bool OpenProject(const QString& fileName);
  bool SaveDocument();
  bool SaveDocumentAs();
  bool MergeDocument();
  // The save question when the document is modified: false when the user cancels, or answers
  // Yes and the save does not happen (cancelled dialog or failed write): the caller stops.
  bool AskToSave();

  const std::string& CurrentFile() const { return currentFile_; }
  // Where the file dialogs start: the folder of the file last chosen or opened, else the projects
  // folder ("工程"). `last` is the one remembered from an earlier run (empty for none).
  void SetFolders(const std::string& projects, const std::string& last);
  const std::string& LastFolder() const { return lastFolder_; }
  // The folder a file dialog opens in now.
  QString DialogFolder() const;
  // The window's caption: the title, and the current file when there is one.
  void UpdateCaption();

  // New emptied the document (before DocumentReplaced).
  std::function<void()> DocumentCleared;
  // New or Open replaced the document: what shows it starts again.
  std::function<void()> DocumentReplaced;
  // Tells the user something about the file just opened.
  std::function<void(const QString&)> Tell;

 private:
  bool WriteProject(const QString& fileName);
  QString AskSaveFileName(const QString& title);
  void Remember(const QString& fileName);
  void FileDropped(const QString& name);
  // One status-bar notice for what an opened or merged file holds but cannot show as it is
  // (models whose block models are missing show boxes, objects not bound yet).
  void TellAboutLoad(const TLitLoadReport& report);

  QMainWindow& window_;
  TRootGL& root_;
  std::string currentFile_;
  std::string projectsFolder_;
  std::string lastFolder_;
};

}  // namespace tessane
