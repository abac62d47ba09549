/*
 * Puts the core's timer on a QTimer; Start hands it the interval and single-shot flag kept by the
 * base class, and each timeout calls Expire.
 */
#include "ui/qt_timer.h"

namespace tessane {

TQtTimer::TQtTimer() {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Expire(); });
}

void TQtTimer::Start(int intervalMs) {
  SetInterval(intervalMs);
  timer_.setSingleShot(IsSingleShot());
  timer_.start(Interval());
}

void InstallQtTimers() {
  SetTimerFactory([] { return std::make_unique<TQtTimer>(); });
}

}  // namespace tessane
