// The modifier keys as the core reads them at a given moment (the tracker's Ctrl-dwell, the tools'
// Shift and Alt variants). The editor installs a reader that asks the window system; without one
// no key is held, and tests hold keys with TScopedKeyState.
#pragma once

#include <functional>
#include <memory>

namespace tessane {

struct TKeyState {
  bool Ctrl = false;
  bool Shift = false;
  bool Alt = false;
  friend bool operator==(const TKeyState&, const TKeyState&) = default;
};

using TKeyStateReader = std::function<TKeyState()>;

// Installs the process-wide reader; an empty one restores the headless default (no key held).
void SetKeyStateReader(TKeyStateReader reader);

// The keys held now.
TKeyState CurrentKeyState();
inline bool CtrlHeld() { return CurrentKeyState().Ctrl; }
inline bool ShiftHeld() { return CurrentKeyState().Shift; }
inline bool AltHeld() { return CurrentKeyState().Alt; }

// Holds the given keys for its lifetime, then puts the previous reader back.
class TScopedKeyState {
 public:
  explicit TScopedKeyState(TKeyState held);
  ~TScopedKeyState();
  TScopedKeyState(const TScopedKeyState&) = delete;
  TScopedKeyState& operator=(const TScopedKeyState&) = delete;
  // Changes the held keys while the scope lasts.
  void Hold(TKeyState held) { *held_ = held; }

 private:
  TKeyStateReader previous_;
  std::shared_ptr<TKeyState> held_;
};

}  // namespace tessane
