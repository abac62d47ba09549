// The selection highlight: OpenGL drawing of the selection manager.
#include <GL/gl.h>

#include "input/select_manager.h"
#include "input/selection_marks.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

void HighlightGroup(const TPickAbleObject& group) {
  // Members from the last to the first, nested groups entered; the walk ends at the first member
  // below the line kinds (a node).
  TGLObjectList members;
  ForEachHeld(group, [&](TPickAbleObject& m) { members.push_back(&m); });
  for (std::size_t i = members.size(); i-- > 0;) {
    TPickAbleObject& m = *members[i];
    if (m.Kind < okOpenLine) return;
    if (m.Kind == okGroup)
      HighlightGroup(m);
    else
      m.DrawHighlight();
  }
}

}  // namespace

void TSelectManager::DrawSelection(const TSceneDrawSettings& settings) {
  if ((hot_ == nullptr && selection_.empty()) || !ShowHighlight) return;
  EnterWorldOverlay();
  OverlayState();
  glColor3ub(settings.Selected.r, settings.Selected.g, settings.Selected.b);
  // The sections above the nodes first, then the nodes over them.
  for (TPickAbleObject* o : selection_)
    if (o->Kind != okNode && (o->SelMode & kSelectedChosen) != 0) o->DrawHighlight();
  for (TPickAbleObject* o : selection_)
    if (o->Kind == okNode && (o->SelMode & kSelectedChosen) != 0) o->DrawHighlight();
  if (hot_ != nullptr) {
    glColor3ub(settings.Pickable.r, settings.Pickable.g, settings.Pickable.b);
    if (hot_->Kind == okGroup)
      HighlightGroup(*hot_);
    else
      hot_->DrawHighlight();
  }
  glEnable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
  glPointSize(1.0f);
}

}  // namespace tessane
