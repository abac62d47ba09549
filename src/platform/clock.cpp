/*
 * Reads the monotonic clock for timestamps and elapsed seconds.
 */
#include "platform/clock.h"

namespace tessane {

TClockPoint Now() { return std::chrono::steady_clock::now(); }

double ElapsedSeconds(TClockPoint start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tessane
