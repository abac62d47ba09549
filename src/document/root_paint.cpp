// The two paint paths of the document and the captured frame that makes fast paints cheap.
#include <GL/gl.h>

#include "document/host_contract.h"
#include "document/root.h"
#include "input/snap_markers.h"
#include "scene/solids.h"
#include "view/axis_cue.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

float Channel(std::uint8_t c) { return float(c) / 255.0f; }

// Row length in bytes of an RGB frame with the default pack alignment of 4.
std::size_t RowBytes(std::int32_t width) { return (std::size_t(width) * 3 + 3) & ~std::size_t{3}; }

}  // namespace

void TRootGL::RenderFull(double dpi, bool capture) {
  ++fullPaints_;
  const TColourRGB& bg = paintSettings_.Background;
  glClearColor(Channel(bg.r), Channel(bg.g), Channel(bg.b),
               paintSettings_.TransparentClear ? 0.0f : 1.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const TColourRGB& am = paintSettings_.Ambient;
  const GLfloat ambient[4] = {Channel(am.r), Channel(am.g), Channel(am.b), 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  camera_->ApplyProjection(dpi);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  camera_->ApplyView();
  glEnable(GL_LIGHT0);
  glDisable(GL_LIGHT1);

  // In perspective the horizon is drawn first, dashed and black, so the scene covers it.
  TV3f horizonFrom, horizonTo;
  if (camera_->HorizonLine(horizonFrom, horizonTo)) {
    OverlayState();  // no lighting, no depth writes, stipple on, width 1
    glLineStipple(1, GLushort(paintSettings_.HorizonPattern));
    glColor3ub(0, 0, 0);
    glBegin(GL_LINES);
    glVertex3f(horizonFrom.x, horizonFrom.y, horizonFrom.z);
    glVertex3f(horizonTo.x, horizonTo.y, horizonTo.z);
    glEnd();
  }

  // Groups with copies whose members changed compile again; drawing clears the members' marks.
  solids_->UpdateGroups(false);
  // Billboards face the eye of this paint.
  SetViewerEye(camera_->Eye());
  SceneState();
  nodes_->Draw(drawSettings_);
  lines_->Draw();
  meshes_->DrawOpaque();
  solids_->Draw();
  meshes_->DrawTransparent();

  if (capture) {
    const std::int32_t w = camera_->ViewportWidth(), h = camera_->ViewportHeight();
    if (w > 0 && h > 0) {
      // Sized from the viewport of this paint, so a resize never reads past the buffer.
      captureBuffer_.resize(RowBytes(w) * std::size_t(h));
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, captureBuffer_.data());
      if (captureList_ == 0) captureList_ = glGenLists(1);
      if (captureList_ != 0) {
        glNewList(captureList_, GL_COMPILE);
        PushPixelProjection();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glRasterPos2i(0, 0);
        glDrawPixels(w, h, GL_RGB, GL_UNSIGNED_BYTE, captureBuffer_.data());
        PopPixelProjection();
        glEndList();
        backgroundList_ = captureList_;
      }
    }
  }
  DrawOverlays();
  paintedScene_ = (redrawFlags_ & (1u << rfScene)) != 0;
  ClearRedrawFlags();
}

void TRootGL::RenderFast() {
  ++fastPaints_;
  if (backgroundList_ != 0) {
    glDepthMask(GL_FALSE);
    glCallList(backgroundList_);
    glDepthMask(GL_TRUE);
  } else {
    const TColourRGB& bg = paintSettings_.Background;
    glClearColor(Channel(bg.r), Channel(bg.g), Channel(bg.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  DrawOverlays();
  redrawRequested_ = false;
}

void TRootGL::DrawOverlays() {
  // The selection highlight lies under the track line and the tool's feedback.
  selectManager_->DrawSelection(drawSettings_);
  tracer_->DrawTrackLine(drawSettings_);
  if (tool_) {
    OverlayState();
    tool_->PaintFeedback();
  }
  if (paintSettings_.AxisCue) DrawAxisCue(*camera_, paintSettings_.CueScale);
  DrawMarkers(snapping_->Candidates(), camera_->ViewportHeight(), drawSettings_.Snapped);
}

void TRootGL::AfterPaint() {
  if (paintedScene_) SendHostMessage(HostMessage::PlanTo3DAvailability);
  // Selected objects that left the document or were hidden are dropped or no longer chosen.
  selectManager_->Validate();
  // (lines and meshes refresh their derived data when lines are dirty; composites rebuild when
  // solids are dirty)
  paintedScene_ = false;
  ClearDirty();
}

void TRootGL::ReleasePaintResources() {
  if (captureList_ != 0) glDeleteLists(captureList_, 1);
  captureList_ = 0;
  backgroundList_ = 0;
  captureBuffer_.clear();
  captureBuffer_.shrink_to_fit();
  solids_->ReleaseDisplayLists();
}

void TRootGL::BuildPickTable() {
  const std::int32_t w = camera_->ViewportWidth(), h = camera_->ViewportHeight();
  if (w <= 0 || h <= 0) return;
  // The ID pass overwrites the depth of the visible scene: it is put back afterwards.
  depthSave_.resize(std::size_t(w) * std::size_t(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depthSave_.data());
  TPickSources sources;
  sources.Nodes = nodes_.get();
  sources.Lines = lines_.get();
  sources.Meshes = meshes_.get();
  sources.Solids = solids_.get();
  sources.NodesShown = nodes_->Shown();
  sources.LinesShown = lines_->Shown();
  sources.MeshesShown = meshes_->Shown();
  sources.SolidsShown = solids_->Shown();
  pickTable_->Build(sources, *camera_, w, h, backgroundList_);
  PushPixelProjection();
  glRasterPos2i(0, 0);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glDrawPixels(w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depthSave_.data());
  glDepthFunc(GL_LEQUAL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  PopPixelProjection();
}

}  // namespace tessane
