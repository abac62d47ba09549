// The view's paint hook: the document's full and fast paints, each guarded by the crash protocol.
// A full paint of a settled view is final, so the pick buffer is built from its frame; after a
// full paint has been shown the document rebuilds what depends on it and the window's parts that
// follow the document look again. Answers the redraw codes: RedrawDisplay, ViewChanged,
// FullRedrawOff, FullRedrawOn (one more frame follows the next one shown) and the request
// FullRedrawPending.
#pragma once

#include <functional>
#include <vector>

#include "ui/viewer_widget.h"

namespace tessane {

class THostRouter;
class TRootGL;
class TWorkManager;

class TViewPainter : public TViewPaintHook {
 public:
  TViewPainter(TViewerGL& viewer, TRootGL& root, TWorkManager& work);
  TViewPainter(const TViewPainter&) = delete;
  TViewPainter& operator=(const TViewPainter&) = delete;

  void AnswerHostCodes(THostRouter& router);
  // Runs after every full paint has been shown, in the order added.
  void AddAfterPaint(std::function<void()> step);
  // Runs as a full paint begins, with the camera it paints.
  std::function<void()> FullPaintBegins;

  void BeforePaint() override;
  void PaintFull() override;
  void PaintFast() override;
  void AfterPaint() override;

 private:
  TViewerGL& viewer_;
  TRootGL& root_;
  TWorkManager& work_;
  std::vector<std::function<void()>> afterPaint_;
  // The full paint under way follows a settled view: the pick buffer is built after it.
  bool buildPicks_ = false;
  bool repaintAfterPaint_ = false;
};

}  // namespace tessane
