#include "ui/viewer_widget.h"

#include <GL/gl.h>

#include <QOpenGLContext>

namespace tessane {

TViewerGL::TViewerGL(QWidget* parent) : QOpenGLWidget(parent) {
  setFormat(DefaultFormat());
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  setMinimumSize(64, 64);
}

QSurfaceFormat TViewerGL::DefaultFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  format.setSamples(0);
  return format;
}

void TViewerGL::SetBackground(const QColor& colour) {
  if (colour == background_) return;
  background_ = colour;
  update();
}

void TViewerGL::initializeGL() {
  contextValid_ = context() != nullptr && context()->isValid();
  glDisable(GL_DITHER);
}

void TViewerGL::resizeGL(int width, int height) { glViewport(0, 0, width, height); }

void TViewerGL::paintGL() {
  // Opaque on screen: Qt composes the view's frame with its alpha. Only image export with a
  // transparent background clears with alpha 0.
  glClearColor(background_.redF(), background_.greenF(), background_.blueF(), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace tessane
