// The drawing aids of the standard tool bar: the snap switch (F3), orthogonal tracking (F8) and
// the snap box "设置", whose menu switches each snap kind and tracking.
#pragma once

#include <QToolButton>

namespace tessane {

class TRootGL;
class TWindowActions;

class TSnapBox : public QToolButton {
  Q_OBJECT

 public:
  TSnapBox(TRootGL& root, QWidget* parent = nullptr);
  // The commands Snap and Orth.
  void HandleCommands(TWindowActions& actions);

 private:
  TRootGL& root_;
};

}  // namespace tessane
