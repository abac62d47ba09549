#include "platform/timer.h"

namespace tessane {

void TTimer::Expire() {
  if (singleShot_) Stop();
  if (callback_) {
    // The callback may replace itself (SetCallback) while it runs: run a copy.
    Callback callback = callback_;
    callback();
  }
}

void TManualTimer::Start(int intervalMs) {
  SetInterval(intervalMs);
  active_ = true;
  elapsedMs_ = 0;
  ++startCount_;
}

int TManualTimer::Advance(int ms) {
  if (ms < 0) ms = 0;
  int fired = 0;
  while (active_) {
    const int remaining = Interval() - elapsedMs_;
    if (remaining > ms) {
      elapsedMs_ += ms;
      break;
    }
    ms -= remaining;
    elapsedMs_ = 0;
    ++fired;
    Expire();
    // A zero interval fires once per call. A callback that re-armed the timer has started a fresh
    // interval from this moment, which the loop goes on counting.
    if (Interval() == 0) break;
  }
  return fired;
}

bool TManualTimer::Fire() {
  if (!active_) return false;
  elapsedMs_ = 0;
  Expire();
  return true;
}

namespace {
TTimerFactory& Factory() {
  static TTimerFactory factory;
  return factory;
}
}  // namespace

void SetTimerFactory(TTimerFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TTimer> MakeTimer() {
  if (Factory()) {
    if (std::unique_ptr<TTimer> timer = Factory()()) return timer;
  }
  return std::make_unique<TManualTimer>();
}

}  // namespace tessane
