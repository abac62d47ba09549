#include "ui/view_commands.h"

#include "document/root.h"
#include "document/work_manager.h"
#include "tools/selection_queries.h"
#include "ui/view_input.h"
#include "ui/window_actions.h"

namespace tessane {

void TViewCommands::StandardView(void (*go)(TRootGL&)) {
  go(root_);
  root_.Tracer().FacePlane();  // the drawing plane faces the new view
  work_.ViewChanged();
}

void TViewCommands::HandleCommands(TWindowActions& actions) {
  using C = TCommandId;
  actions.Handle(C::Orthogonal, [this] {
    root_.Camera().SetProjection(true);
    work_.ViewChanged();
  });
  actions.Handle(C::Perspective, [this] {
    root_.Camera().SetProjection(false);
    work_.ViewChanged();
  });
  actions.Handle(C::ExtendShow, [this] {
    // The extents come from the depth of the last frame: the view's context must be current.
    // A twentieth of the view stays free on each side: the outermost objects and their node
    // marks stay inside.
    WithViewContext(viewer_, [this] { root_.Camera().ZoomExtents(0.05f); });
    work_.ViewChanged();
  });
  actions.Handle(C::AlignView, [this] {
    if (AlignViewToSelection(root_)) work_.ViewChanged();
  });
  actions.Handle(C::ResetView, [this] {
    root_.Camera().ResetView();
    work_.ViewChanged();
  });
  actions.Handle(C::TopView, [this] { StandardView([](TRootGL& r) { r.Camera().ViewTop(); }); });
  actions.Handle(C::BottomView,
                 [this] { StandardView([](TRootGL& r) { r.Camera().ViewBottom(); }); });
  actions.Handle(C::FrontView,
                 [this] { StandardView([](TRootGL& r) { r.Camera().ViewFront(); }); });
  actions.Handle(C::BackView, [this] { StandardView([](TRootGL& r) { r.Camera().ViewBack(); }); });
  actions.Handle(C::LeftView, [this] { StandardView([](TRootGL& r) { r.Camera().ViewLeft(); }); });
  actions.Handle(C::RightView,
                 [this] { StandardView([](TRootGL& r) { r.Camera().ViewRight(); }); });
}

}  // namespace tessane
