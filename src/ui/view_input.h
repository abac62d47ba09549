// Input over the view: pointer presses, moves and releases, wheel turns and keys go to the work
// manager (with the view's OpenGL context current, as the camera reads depth), each guarded by the
// crash protocol. As on a command line, Esc cancels the tool and text typed over the view goes to
// the value box, Space or Enter submitting it. Host message ResetInput (the pointer left the
// view) stops pending input and forgets the snap candidates.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "view/view_record.h"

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

  // After a full paint: when the view moved under a still pointer (a wheel turn, a pan or zoom
  // command, a resize), the pointer's point is worked out again as if it had moved, so the
  // status bar's coordinates and the snap marker follow the view at once.
  void RefreshPointer();
  // A full paint begins: the view it shows is what the pointer's point is worked out in.
  void ViewPainted() { paintedView_ = Snapshot(); }

 private:
  // What the pointer's point depends on: the camera and the view's size.
  struct TViewSnapshot {
    TViewBlock Block{};
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TViewSnapshot&, const TViewSnapshot&) = default;
  };
  TViewSnapshot Snapshot() const;

  // Runs an input event's work on the core.
  void Dispatch(const std::function<void()>& work);

  TViewerGL& viewer_;
  TRootGL& root_;
  TWorkManager& work_;
  TWindowStatusBar& status_;
  // The view when the pointer's point was last worked out; none before the first pointer move.
  std::optional<TViewSnapshot> pointerView_;
  // The view of the last full paint (a camera changed since is not on the screen yet).
  TViewSnapshot paintedView_;
  // Where the last pointer event was (view pixels), and whether a button was held then.
  int pointerX_ = 0;
  int pointerY_ = 0;
  bool pointerHeld_ = false;
};

}  // namespace tessane
