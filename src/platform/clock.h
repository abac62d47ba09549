// High-resolution timing for the walk-through and the timed tools (a monotonic clock).
#pragma once

#include <chrono>

namespace tessane {

using TClockPoint = std::chrono::steady_clock::time_point;

// The current time of the monotonic clock.
TClockPoint Now();

// Seconds since `start`.
double ElapsedSeconds(TClockPoint start);

}  // namespace tessane
