// Input over the view: pointer presses, moves and releases, wheel turns and keys go to the work
// manager (with the view's OpenGL context current, as the camera reads depth), each guarded by the
// crash protocol. As on a command line, Esc cancels the tool and text typed over the view goes to
// the value box, Space or Enter submitting it. Host message ResetInput (the pointer left the
// view) stops pending input and forgets the snap candidates.
#pragma once

#include <functional>

namespace tessane {

class THostRouter;
class TRootGL;
class TViewerGL;
class TWindowStatusBar;
class TWorkManager;

// Runs `work` with the view's OpenGL context current when the view has one.
void WithViewContext(TViewerGL& viewer, const std::function<void()>& work);

class TViewInput {
 public:
  TViewInput(TViewerGL& viewer, TRootGL& root, TWorkManager& work, TWindowStatusBar& status);
  ~TViewInput();
  TViewInput(const TViewInput&) = delete;
  TViewInput& operator=(const TViewInput&) = delete;

  void AnswerHostCodes(THostRouter& router);

 private:
  // Runs an input event's work on the core.
  void Dispatch(const std::function<void()>& work);

  TViewerGL& viewer_;
  TRootGL& root_;
  TWorkManager& work_;
  TWindowStatusBar& status_;
};

}  // namespace tessane
