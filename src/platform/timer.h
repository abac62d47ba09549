// Timers of the core: an abstract one-shot or repeating timer, and a scriptable implementation for
// tests and the command-line tool. The window's implementation lives with the editor's widgets.
//
// All timers fire on the user-interface thread; a callback may stop or restart its own timer.
#pragma once

#include <functional>
#include <memory>

namespace tessane {

class TTimer {
 public:
  using Callback = std::function<void()>;

  virtual ~TTimer() = default;

  // Arms the timer to fire after intervalMs milliseconds. Starting a running timer re-arms it: the
  // interval counts again from now.
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;

  // The function run on expiry. An empty callback makes expiry silent.
  void SetCallback(Callback callback) { callback_ = std::move(callback); }
  // A single-shot timer stops itself before it runs its callback; a repeating one keeps firing
  // every interval until stopped. Takes effect at the next Start.
  void SetSingleShot(bool singleShot) { singleShot_ = singleShot; }
  bool IsSingleShot() const { return singleShot_; }
  int Interval() const { return intervalMs_; }

 protected:
  void SetInterval(int intervalMs) { intervalMs_ = intervalMs < 0 ? 0 : intervalMs; }
  // Called by an implementation when the interval has run out: stops a single-shot timer, then
  // runs the callback.
  void Expire();

 private:
  Callback callback_;
  bool singleShot_ = true;
  int intervalMs_ = 0;
};

// A timer driven by hand: time passes only through Advance, and Fire expires it at once. Counts
// its starts so tests can see re-arming.
class TManualTimer : public TTimer {
 public:
  void Start(int intervalMs) override;
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }

  // Lets ms milliseconds pass; fires as often as the interval runs out on the way (a repeating
  // timer with interval 0 fires once per call). Returns how many times it fired.
  int Advance(int ms);
  // Expires the timer now when it is active. Returns whether it fired.
  bool Fire();

  int StartCount() const { return startCount_; }
  int ElapsedMs() const { return elapsedMs_; }

 private:
  bool active_ = false;
  int elapsedMs_ = 0;
  int startCount_ = 0;
};

// The timers of the core are made here. Without a factory (tests, tessane-cli) they are manual
// timers that only fire when driven; the editor installs one that makes real timers.
using TTimerFactory = std::function<std::unique_ptr<TTimer>()>;
void SetTimerFactory(TTimerFactory factory);
std::unique_ptr<TTimer> MakeTimer();

}  // namespace tessane
