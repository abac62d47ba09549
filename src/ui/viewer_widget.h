// The editor's OpenGL view: a compatibility-profile QOpenGLWidget whose colour and depth buffers
// survive between paints (partial update), so fast paints can replay the captured scene.
#pragma once

#include <QColor>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

namespace tessane {

class TViewerGL : public QOpenGLWidget {
  Q_OBJECT
 public:
  explicit TViewerGL(QWidget* parent = nullptr);

  // 24-bit colour, 24-bit depth, 8-bit stencil, no multisampling, compatibility profile.
  static QSurfaceFormat DefaultFormat();

  void SetBackground(const QColor& colour);
  QColor Background() const { return background_; }

  // False when the widget could not get an OpenGL context.
  bool ContextValid() const { return contextValid_; }

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;

 private:
  QColor background_ = Qt::white;
  bool contextValid_ = false;
};

}  // namespace tessane
