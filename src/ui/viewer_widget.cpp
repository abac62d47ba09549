#include "ui/viewer_widget.h"

#include <GL/gl.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>

#include "document/host_contract.h"
#include "document/root.h"
#include "view/camera.h"

namespace tessane {

namespace {
// A dropped file name longer than this is cut, as the file dialogs of the system allow no more.
constexpr int kMaxPathChars = 260;
}  // namespace

TViewerGL::TViewerGL(QWidget* parent) : QOpenGLWidget(parent) {
  setFormat(DefaultFormat());
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  setMinimumSize(64, 64);
  setMouseTracking(true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
    if (fullPaint_ && paint_ != nullptr) paint_->AfterPaint();
    fullPaint_ = false;
  });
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
  PassBackgroundOn();
  InvalidateView();
}

void TViewerGL::PassBackgroundOn() {
  if (root_ == nullptr) return;
  root_->PaintSettings().Background = {std::uint8_t(background_.red()),
                                       std::uint8_t(background_.green()),
                                       std::uint8_t(background_.blue())};
  root_->MarkRedraw(rfDisplay);
}

void TViewerGL::SetRoot(TRootGL* root) {
  root_ = root;
  PassBackgroundOn();
  ApplyViewportSize();
}

TCameraGL* TViewerGL::Camera() const { return root_ != nullptr ? &root_->Camera() : nullptr; }

QPoint TViewerGL::PixelOf(const QPointF& position) const {
  const double ratio = devicePixelRatioF();
  return {int(position.x() * ratio), int(position.y() * ratio)};
}

void TViewerGL::InvalidateView() { update(); }
void TViewerGL::RepaintView() { update(); }

void TViewerGL::initializeGL() {
  contextValid_ = context() != nullptr && context()->isValid();
  glDisable(GL_DITHER);
  if (const QScreen* s = screen()) dpi_ = int(s->logicalDotsPerInchY() + 0.5);
}

void TViewerGL::ApplyViewportSize() {
  // Before the document exists there is no camera to tell: the size is applied when it arrives.
  TCameraGL* camera = Camera();
  if (camera == nullptr) return;
  const double ratio = devicePixelRatioF();
  camera->SetViewportWidth(std::int32_t(width() * ratio));
  camera->SetViewportHeight(std::int32_t(height() * ratio));
}

void TViewerGL::resizeGL(int width, int height) {
  ApplyViewportSize();
  glViewport(0, 0, width, height);
  if (root_ != nullptr) root_->MarkRedraw(rfView);
}

void TViewerGL::paintGL() {
  if (root_ == nullptr || paint_ == nullptr) {
    // No document yet: show the background only.
    glClearColor(background_.redF(), background_.greenF(), background_.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  if (root_->Crashed()) return;
  if (root_->RedrawRequested() && !root_->FullRedrawPending()) {
    paint_->PaintFast();
    return;
  }
  paint_->BeforePaint();
  paint_->PaintFull();
  fullPaint_ = true;
}

void TViewerGL::enterEvent(QEnterEvent* event) {
  mouseInside_ = true;
  QOpenGLWidget::enterEvent(event);
}

void TViewerGL::leaveEvent(QEvent* event) {
  mouseInside_ = false;
  SendHostMessage(HostMessage::ResetInput);
  QOpenGLWidget::leaveEvent(event);
}

void TViewerGL::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TViewerGL::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  event->acceptProposedAction();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  HostText() = urls.front().toLocalFile().left(kMaxPathChars).toStdString();
  SendHostMessage(HostMessage::FileDropped);
}

// Pointer input goes to the window's work manager, which routes it to the current tool or the
// camera.
void TViewerGL::mousePressEvent(QMouseEvent* event) {
  const QPoint p = PixelOf(event->position());
  if (OnPointer) OnPointer(1, p.x(), p.y(), event->button(), event->buttons(), event->modifiers());
}

void TViewerGL::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = PixelOf(event->position());
  if (OnPointer) OnPointer(2, p.x(), p.y(), Qt::NoButton, event->buttons(), event->modifiers());
}

void TViewerGL::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = PixelOf(event->position());
  if (OnPointer) OnPointer(3, p.x(), p.y(), event->button(), event->buttons(), event->modifiers());
}

void TViewerGL::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  if (steps == 0 || !OnWheel) return;
  const QPoint p = PixelOf(event->position());
  OnWheel(p.x(), p.y(), steps, event->modifiers());
  event->accept();
}

void TViewerGL::keyPressEvent(QKeyEvent* event) {
  if (OnKey && OnKey(event)) {
    event->accept();
    return;
  }
  QOpenGLWidget::keyPressEvent(event);
}

}  // namespace tessane
