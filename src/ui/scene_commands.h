// The scene-wide editing commands of the Modify and Hide menus: weld, auto-weld (asking for its
// threshold), break, split node, coplanar, explode, smooth, first node, reverse line and the hide
// commands. Each runs through the document as one undo step; a fault the document could not take
// back goes to the crash protocol.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tessane {

class TRootGL;
class TWindowActions;

class TSceneCommands {
 public:
  TSceneCommands(QWidget& window, TRootGL& root);
  TSceneCommands(const TSceneCommands&) = delete;
  TSceneCommands& operator=(const TSceneCommands&) = delete;

  void HandleCommands(TWindowActions& actions);

  // The threshold dialog of auto-weld ("焊接阈值", "输入数值", starting at "1"): the text typed, or
  // none when cancelled. Replaceable (tests).
  std::function<std::optional<QString>()> AskThreshold;

 private:
  void AutoWeld();
  void Coplanar();
  void Run(const std::function<void()>& command);

  QWidget& window_;
  TRootGL& root_;
};

}  // namespace tessane
