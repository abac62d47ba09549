// The window's frame and the places of its tool bars between runs. run.ini keeps, per tool bar,
// whether it is shown and its band position (left and top in the window), and for the window as a
// whole its frame and the exact arrangement of its bars as the window toolkit saves them.
#pragma once

#include "document/settings.h"
#include "ui/command_bars.h"

class QMainWindow;

namespace tessane {

class TWindowLayout {
 public:
  // Before the window is first shown. A saved arrangement is restored as it was; without one, tool
  // bars that all have a band position are laid out in rows by their top, left to right by their
  // left. A saved frame is restored; without one, the first start opens maximised.
  static void Restore(QMainWindow& window, const TToolBars& bars, const TRunSettings& settings);
  // Puts the current frame, arrangement and tool bar places into `settings`; true when anything
  // differs from what they held.
  static bool Capture(const QMainWindow& window, const TToolBars& bars, TRunSettings& settings);
};

}  // namespace tessane
