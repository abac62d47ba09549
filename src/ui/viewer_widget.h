// The editor's OpenGL view: a compatibility-profile QOpenGLWidget whose colour and depth buffers
// survive between paints (partial update), so fast paints can replay the captured scene.
//
// A paint calls the paint hook the window set: a fast paint when the document has only asked for a
// redraw of its overlays, a full one otherwise, with the before and after steps around a full
// paint. Leaving the view resets pending input (message ResetInput); a dropped file goes to the
// main window (message FileDropped with the name in HostText).
//
// Everything the view tells the document is in device pixels: pointer positions, the camera's
// viewport (the size of the framebuffer the view draws into) and the dots per inch.
//
// A view whose OpenGL context is missing or cannot serve the editor reports "初始化失败!": the
// document's modified flag is cleared (no backup is written) and the document crashes with the
// shut-down site, which ends the program.
#pragma once

#include <QColor>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <functional>
#include <string>

#include "document/viewer.h"

namespace tessane {

class TCameraGL;
class TRootGL;

// What the view paints with: the document's paint entry points, reached through the window.
class TViewPaintHook {
 public:
  virtual ~TViewPaintHook() = default;
  // Before a paint on the full path.
  virtual void BeforePaint() = 0;
  // The scene and the overlays, drawn anew.
  virtual void PaintFull() = 0;
  // The captured frame of the last full paint and the overlays over it.
  virtual void PaintFast() = 0;
  // A full paint has been shown.
  virtual void AfterPaint() = 0;
};

// What the view needs to know of its OpenGL context.
struct TContextFacts {
  bool Valid = false;
  bool OpenGLES = false;
  int Major = 0;
  int Minor = 0;
  bool CoreProfile = false;
  int DepthBits = 0;
};

// What the editor misses in a context, empty when it serves: a valid desktop OpenGL context of
// version 1.1 or later with the fixed-function pipeline (no core profile) and a depth buffer of
// at least 16 bits in the frame the view draws into (DepthBits below 0: not known yet).
std::string MissingInContext(const TContextFacts& facts);

class TViewerGL : public QOpenGLWidget, public TDocumentView {
  Q_OBJECT

 public:
  explicit TViewerGL(QWidget* parent = nullptr);
  // The context outlives this part of the view (QOpenGLWidget destroys it): its signal must no
  // longer reach the view.
  ~TViewerGL() override;

  // 24-bit colour, 24-bit depth, 8-bit stencil, no multisampling, compatibility profile.
  static QSurfaceFormat DefaultFormat();

  void SetBackground(const QColor& colour);
  QColor Background() const { return background_; }
  // True once the view has an OpenGL context that serves it; false before, and for good once it
  // found that it has none.
  bool ContextValid() const { return contextValid_ && !failed_; }
  bool InitFailed() const { return failed_; }
  // The check the view applies to its context (MissingInContext); tests replace it to make the
  // check fail.
  static std::function<std::string(const TContextFacts&)> ContextCheck;

  // The document whose camera follows the view's size and whose flags pick the paint.
  void SetRoot(TRootGL* root);
  // What paints the document; without it (or without a document) the view shows its background.
  void SetPaintHook(TViewPaintHook* hook) { paint_ = hook; }
  // Pointer input in view pixels (y down): kind 1 press, 2 move, 3 release; the button pressed or
  // released, the buttons held and the modifier keys.
  std::function<void(int kind, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers keys)>
      OnPointer;
  std::function<void(int x, int y, int delta, Qt::KeyboardModifiers keys)> OnWheel;
  // Keys typed while the view has the focus (Esc, and text for the value box).
  std::function<bool(QKeyEvent* event)> OnKey;
  // Vertical dots per inch in device pixels.
  int Dpi() const { return dpi_; }
  bool MouseInside() const { return mouseInside_; }
  // Pixel position of a pointer event in framebuffer pixels (y down), as the camera takes it.
  QPoint PixelOf(const QPointF& position) const;
  // The size of the framebuffer the view draws into, in device pixels.
  QSize DeviceSize() const;

  // TDocumentView
  void InvalidateView() override;
  void RepaintView() override;

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void showEvent(QShowEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ApplyViewportSize();
  // Applies ContextCheck to the current context; reports a failure once the events under way
  // are done (never from inside Qt's GL calls).
  void CheckContext(int depthBits);
  void InitFailure();
  void PassBackgroundOn();
  TCameraGL* Camera() const;

  TRootGL* root_ = nullptr;
  TViewPaintHook* paint_ = nullptr;
  QColor background_ = Qt::white;
  bool contextValid_ = false;
  bool initialised_ = false;
  bool depthChecked_ = false;
  bool failed_ = false;
  bool mouseInside_ = false;
  bool fullPaint_ = false;
  int dpi_ = 96;
};

}  // namespace tessane
