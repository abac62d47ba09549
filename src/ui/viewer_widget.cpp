#include "ui/viewer_widget.h"

#include <GL/gl.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>

#include "document/host_contract.h"
#include "document/root.h"
#include "view/camera.h"

namespace tessane {

namespace {
// A dropped file name longer than this is cut, as the file dialogs of the system allow no more.
constexpr int kMaxPathChars = 260;
}  // namespace

std::string MissingInContext(const TContextFacts& facts) {
  if (!facts.Valid) return "no OpenGL context";
  if (facts.OpenGLES) return "OpenGL ES instead of desktop OpenGL";
  if (facts.Major < 1 || (facts.Major == 1 && facts.Minor < 1)) return "OpenGL older than 1.1";
  if (facts.CoreProfile) return "a core profile without the fixed-function pipeline";
  if (facts.DepthBits >= 0 && facts.DepthBits < 16) return "a depth buffer of under 16 bits";
  return {};
}

std::function<std::string(const TContextFacts&)> TViewerGL::ContextCheck = MissingInContext;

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
  // The framebuffer is made anew on a resize and when the view moves to a screen of another
  // pixel ratio (which calls no resizeGL).
  connect(this, &QOpenGLWidget::resized, this, [this] {
    ApplyViewportSize();
    if (root_ != nullptr) root_->MarkRedraw(rfView);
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

TViewerGL::~TViewerGL() {
  if (QOpenGLContext* gl = context()) disconnect(gl, nullptr, this, nullptr);
}

void TViewerGL::SetRoot(TRootGL* root) {
  root_ = root;
  PassBackgroundOn();
  ApplyViewportSize();
}

TCameraGL* TViewerGL::Camera() const { return root_ != nullptr ? &root_->Camera() : nullptr; }

QPoint TViewerGL::PixelOf(const QPointF& position) const {
  const double ratio = devicePixelRatioF();
  return {int(std::floor(position.x() * ratio)), int(std::floor(position.y() * ratio))};
}

// As Qt sizes the view's framebuffer: the widget's size times the pixel ratio, rounded.
QSize TViewerGL::DeviceSize() const { return size() * devicePixelRatioF(); }

void TViewerGL::InvalidateView() { update(); }
void TViewerGL::RepaintView() { update(); }

void TViewerGL::initializeGL() {
  initialised_ = true;
  // The depth buffer belongs to the framebuffer, which exists from the first resize on.
  CheckContext(-1);
  if (failed_) return;
  glDisable(GL_DITHER);
  // Qt makes a new context when the view moves to another window: the document's display lists
  // are freed on the old one while it is still there and compiled again on the new one.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    if (root_ == nullptr) return;
    makeCurrent();
    root_->ReleasePaintResources();
    doneCurrent();
  });
}

void TViewerGL::CheckContext(int depthBits) {
  if (failed_) return;
  const QOpenGLContext* gl = context();
  TContextFacts facts;
  facts.Valid = gl != nullptr && gl->isValid() && QOpenGLContext::currentContext() == gl;
  if (facts.Valid) {
    const QSurfaceFormat format = gl->format();
    facts.OpenGLES = gl->isOpenGLES();
    facts.Major = format.majorVersion();
    facts.Minor = format.minorVersion();
    facts.CoreProfile = format.profile() == QSurfaceFormat::CoreProfile;
    facts.DepthBits = depthBits;
  }
  const std::string missing = ContextCheck ? ContextCheck(facts) : std::string();
  contextValid_ = missing.empty();
  if (contextValid_) return;
  qWarning("tessane: the view cannot draw: %s", missing.c_str());
  failed_ = true;
  QTimer::singleShot(0, this, [this] { InitFailure(); });
}

void TViewerGL::showEvent(QShowEvent* event) {
  QOpenGLWidget::showEvent(event);
  if (initialised_ || failed_) return;
  // Qt makes the context when the view is shown with a size; when the events of showing are
  // done and there is still none, there will be none.
  QTimer::singleShot(0, this, [this] {
    if (initialised_ || failed_ || !isVisible() || size().isEmpty()) return;
    qWarning("tessane: the view got no OpenGL context");
    failed_ = true;
    InitFailure();
  });
}

void TViewerGL::InitFailure() {
  contextValid_ = false;
  // The window goes first: without a context Qt cannot even show it (it would crash composing
  // the view into it).
  window()->hide();
  QMessageBox::critical(nullptr, QStringLiteral("Tessane"), QStringLiteral("初始化失败!"));
  if (root_ == nullptr) return;
  // Nothing was drawn, so there is nothing to save: the crash ends the program without a backup.
  root_->SetModified(false);
  root_->Crash(TCrashSite::Shutdown);
}

void TViewerGL::ApplyViewportSize() {
  const QScreen* s = screen();
  dpi_ = int(std::lround((s != nullptr ? s->logicalDotsPerInchY() : TCameraGL::kDefaultDpi) *
                         devicePixelRatioF()));
  // Before the document exists there is no camera to tell: the size is applied when it arrives.
  TCameraGL* camera = Camera();
  if (camera == nullptr) return;
  const QSize device = DeviceSize();
  camera->SetViewportWidth(std::int32_t(device.width()));
  camera->SetViewportHeight(std::int32_t(device.height()));
}

// Qt passes the logical size; the view works in device pixels.
void TViewerGL::resizeGL(int /*width*/, int /*height*/) {
  if (!depthChecked_) {
    // The framebuffer the view draws into is bound now.
    depthChecked_ = true;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    CheckContext(depthBits);
    if (failed_) return;
  }
  ApplyViewportSize();
  const QSize device = DeviceSize();
  glViewport(0, 0, device.width(), device.height());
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
