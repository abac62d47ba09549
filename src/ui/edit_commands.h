// The edit commands: undo and redo (the current tool is told afterwards, so a line being drawn
// follows), Delete over the selection, and the region commands "面域" and "嵌套面域" (over the
// selection, or picking the closed line to use). The document runs each inside its own command
// scope.
#pragma once

namespace tessane {

class TRootGL;
class TWindowActions;
class TWorkManager;

class TEditCommands {
 public:
  TEditCommands(TRootGL& root, TWorkManager& work) : root_(root), work_(work) {}
  TEditCommands(const TEditCommands&) = delete;
  TEditCommands& operator=(const TEditCommands&) = delete;

  void HandleCommands(TWindowActions& actions);

 private:
  void Undo();
  void Redo();
  void Region(bool nested);

  TRootGL& root_;
  TWorkManager& work_;
};

}  // namespace tessane
