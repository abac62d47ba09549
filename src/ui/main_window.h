// The editor's main window: menus, the OpenGL view and the status bar.
#pragma once

#include <QMainWindow>

class QApplication;
class QLabel;

namespace tessane {

class TViewerGL;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  TViewerGL* Viewer() const { return viewer_; }

  // Chooses a CJK interface font so that the Chinese texts never show empty boxes.
  static void ApplyInterfaceFont(QApplication& app);

 private:
  void CreateMenus();

  TViewerGL* viewer_ = nullptr;
  QLabel* prompt_ = nullptr;
};

}  // namespace tessane
