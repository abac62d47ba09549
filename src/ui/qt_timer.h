// The platform timer on the Qt event loop, for the editor.
#pragma once

#include <QTimer>

#include "platform/timer.h"

namespace tessane {

class TQtTimer : public TTimer {
 public:
  TQtTimer();
  void Start(int intervalMs) override;
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

// Makes every timer of the core a TQtTimer from now on.
void InstallQtTimers();

}  // namespace tessane
