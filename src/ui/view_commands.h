// The view commands: parallel and perspective projection, show all, reset the view, and the six
// standard views (the drawing plane turns to face them). Each ends with the work manager's view
// change (a full redraw follows, nothing stays captured).
#pragma once

namespace tessane {

class TRootGL;
class TViewerGL;
class TWindowActions;
class TWorkManager;

class TViewCommands {
 public:
  TViewCommands(TRootGL& root, TWorkManager& work, TViewerGL& viewer)
      : root_(root), work_(work), viewer_(viewer) {}
  TViewCommands(const TViewCommands&) = delete;
  TViewCommands& operator=(const TViewCommands&) = delete;

  void HandleCommands(TWindowActions& actions);

 private:
  void StandardView(void (*go)(TRootGL&));

  TRootGL& root_;
  TWorkManager& work_;
  TViewerGL& viewer_;
};

}  // namespace tessane
