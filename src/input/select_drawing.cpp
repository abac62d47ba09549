// The selection highlight: OpenGL drawing of the selection manager.
#include <GL/gl.h>

#include "input/select_manager.h"
#include "input/selection_marks.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

// The members are gathered into a list first so the walk can run from the last one back to the
// first and stop early.
void HighlightGroup(const TPickAbleObject& group) {
  // Members from the last to the first, nested groups entered; the walk ends at the first member
  // below the line kinds (a node).
  TGLObjectList members;
  ForEachHeld(group, [&](TPickAbleObject& m) { members.push_back(&m); });
  for (std::size_t i = members.size(); i-- > 0;) {
    TPickAbleObject& m = *members[i];
    // This returns rather than skips, so once a node is met, every member before it also stays
    // undrawn, including members of outer calls' remaining groups only in this call's list.
    if (m.Kind < okOpenLine) return;
    if (m.Kind == okGroup)
      HighlightGroup(m);
    else
      m.DrawHighlight();
  }
}

}  // namespace

void TSelectManager::DrawSelection(const TSceneDrawSettings& settings) {
  // Nothing is drawn when there is neither a hot object nor any selection, or when highlighting is
  // switched off.
  if ((hot_ == nullptr && selection_.empty()) || !ShowHighlight) return;
  EnterWorldOverlay();
  OverlayState();
  glColor3ub(settings.Selected.r, settings.Selected.g, settings.Selected.b);
  // The sections above the nodes first, then the nodes over them.
  for (TPickAbleObject* o : selection_)
    if (o->Kind != okNode && (o->SelMode & kSelectedChosen) != 0) o->DrawHighlight();
  // Related entries without the chosen bit in their selected half get no highlight in either pass.
  for (TPickAbleObject* o : selection_)
    if (o->Kind == okNode && (o->SelMode & kSelectedChosen) != 0) o->DrawHighlight();
  // The hot object comes last, in the pickable colour, so it shows over the selection. A hot group
  // is outlined through its members, not by itself.
  if (hot_ != nullptr) {
    glColor3ub(settings.Pickable.r, settings.Pickable.g, settings.Pickable.b);
    if (hot_->Kind == okGroup)
      HighlightGroup(*hot_);
    else
      hot_->DrawHighlight();
  }
  // Stipple is switched back on, and line width and point size are set back to one pixel, once the
  // highlights are drawn.
  glEnable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
  glPointSize(1.0f);
}

void TSelectManager::DrawTransformed(const TM44f& matrix, const TSceneDrawSettings& settings) {
  if (selection_.empty()) return;
  EnterWorldOverlay();
  OverlayState();
  glMatrixMode(GL_MODELVIEW);
  TM44f camera;
  // The camera matrix is read before the push and the multiply, so the drag preview gets the view
  // without the transform.
  glGetFloatv(GL_MODELVIEW_MATRIX, &camera.m[0][0]);
  BeginDragPreview(matrix, camera);
  glDisable(GL_POLYGON_STIPPLE);
  glPushMatrix();
  GlMultMatrix(matrix);
  for (TPickAbleObject* o : selection_) {
    if (IsLineKind(o->Kind)) {
      glDisable(GL_BLEND);
      glColor3ub(settings.LinesTransforming.r, settings.LinesTransforming.g,
                 settings.LinesTransforming.b);
      o->DrawSelected();
      continue;
    }
    // This is true only when the selected half equals exactly the chosen bit, so entries that also
    // carry a related or complete mark are skipped.
    const bool chosen = (o->SelMode & kSelectedHalf) == kSelectedChosen;
    // Lines were handled above and nodes come last in the sorted selection, so the first unchosen
    // node ends the loop for every node after it.
    if (o->Kind == okNode && !chosen) break;
    if (!chosen) continue;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Meshes and composites are drawn at alpha 170 of 255, about two thirds opaque. Lines are
    // drawn opaque with blending off.
    glColor4ub(settings.MeshesTransforming.r, settings.MeshesTransforming.g,
               settings.MeshesTransforming.b, 170);
    o->DrawSelected();
  }
  glPopMatrix();
  EndDragPreview();
  glDisable(GL_BLEND);
  glColor3ub(settings.LinesTransforming.r, settings.LinesTransforming.g,
             settings.LinesTransforming.b);
  glEnable(GL_LINE_STIPPLE);
  glEnable(GL_POLYGON_STIPPLE);
  glLineWidth(1.0f);
}

}  // namespace tessane
