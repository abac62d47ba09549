#include "ui/view_painter.h"

#include "document/host_contract.h"
#include "document/root.h"
#include "document/work_manager.h"
#include "ui/host_router.h"

namespace tessane {

TViewPainter::TViewPainter(TViewerGL& viewer, TRootGL& root, TWorkManager& work)
    : viewer_(viewer), root_(root), work_(work) {
  // The editor's view shows where the origin is and which way the axes run.
  root_.PaintSettings().AxisCue = true;
}

void TViewPainter::AddAfterPaint(std::function<void()> step) {
  afterPaint_.push_back(std::move(step));
}

void TViewPainter::AnswerHostCodes(THostRouter& router) {
  router.On(HostMessage::RedrawDisplay, [this] { root_.MarkRedraw(rfDisplay); });
  router.On(HostMessage::ViewChanged, [this] { root_.MarkRedraw(rfView); });
  router.On(HostMessage::FullRedrawOff, [this] { work_.SetFullRedraw(false); });
  router.On(HostMessage::FullRedrawOn, [this] {
    work_.SetFullRedraw(true);
    repaintAfterPaint_ = true;
  });
  router.Answer(HostRequest::FullRedrawPending,
                [this](HostArgument) { return root_.FullRedrawPending(); });
}

void TViewPainter::BeforePaint() {
  buildPicks_ = false;
  root_.PaintSettings().CueScale = float(viewer_.devicePixelRatioF());
  root_.Guarded(TCrashSite::FullRedraw,
                [this] { buildPicks_ = work_.PrePaint() && work_.CaptureFrame(); });
}

void TViewPainter::PaintFull() {
  if (FullPaintBegins) FullPaintBegins();
  root_.Guarded(TCrashSite::FullRedraw, [this] {
    root_.RenderFull(viewer_.Dpi(), work_.CaptureFrame());
    if (buildPicks_) {
      // The frame is final: the pick buffer is made from it, then the overlays drawn again.
      buildPicks_ = false;
      root_.BuildPickTable();
      root_.DrawOverlays();
    }
  });
}

void TViewPainter::PaintFast() {
  root_.Guarded(TCrashSite::FastRedraw, [this] { root_.RenderFast(); });
}

void TViewPainter::AfterPaint() {
  if (root_.Crashed()) return;
  root_.Guarded(TCrashSite::FullRedraw, [this] { root_.AfterPaint(); });
  for (const auto& step : afterPaint_) step();
  // While a full redraw is forced, one more frame follows the one just shown.
  if (repaintAfterPaint_) {
    repaintAfterPaint_ = false;
    viewer_.update();
  }
}

}  // namespace tessane
