// The edit commands: undo and redo (the current tool is told afterwards, so a line being drawn
// follows), and Delete over the selection. The document runs each inside its own command scope.
#pragma once

namespace tessane {

class TRootGL;
class TWindowActions;

class TEditCommands {
 public:
  explicit TEditCommands(TRootGL& root) : root_(root) {}
  TEditCommands(const TEditCommands&) = delete;
  TEditCommands& operator=(const TEditCommands&) = delete;

  void HandleCommands(TWindowActions& actions);

 private:
  void Undo();
  void Redo();

  TRootGL& root_;
};

}  // namespace tessane
