/*
 * Tests TManualTimer, a timer driven by explicit Advance calls, each of which returns how many
 * times it fired during that step and runs the SetCallback callback on every firing. Start arms
 * the timer or re-arms it from zero, Stop disarms it, and SetSingleShot(false) makes it repeat
 * every interval.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

namespace tessane {
namespace {

TEST(ManualTimer, SingleShotFiresOnceAfterItsInterval) {
  TManualTimer timer;
  int fired = 0;
  timer.SetCallback([&] { ++fired; });
  EXPECT_EQ(timer.Advance(1000), 0);  // not started
  timer.Start(100);
  EXPECT_EQ(timer.Advance(99), 0);
  EXPECT_EQ(timer.Advance(1), 1);
  EXPECT_FALSE(timer.IsActive());
  EXPECT_EQ(timer.Advance(500), 0);
  EXPECT_EQ(fired, 1);
}

TEST(ManualTimer, StartingARunningTimerReArmsIt) {
  TManualTimer timer;
  int fired = 0;
  timer.SetCallback([&] { ++fired; });
  timer.Start(100);
  timer.Advance(60);
  // Re-arming at 60 ms restarts the count, so the firing moves from 100 to 160 ms: 60 more gives
  // none and 40 more gives one.
  timer.Start(100);
  EXPECT_EQ(timer.Advance(60), 0);
  EXPECT_EQ(timer.Advance(40), 1);
  EXPECT_EQ(timer.StartCount(), 2);
  timer.Start(100);
  timer.Stop();
  EXPECT_FALSE(timer.Fire());
  EXPECT_EQ(fired, 1);
}

TEST(ManualTimer, RepeatingTimerFiresEveryInterval) {
  TManualTimer timer;
  int fired = 0;
  timer.SetSingleShot(false);
  timer.SetCallback([&] { ++fired; });
  timer.Start(10);
  // An interval of 10 over 35 ms fires at 10, 20 and 30, and carries the remaining 5 ms toward the
  // next firing, which Advance(5) completes.
  EXPECT_EQ(timer.Advance(35), 3);
  EXPECT_EQ(timer.ElapsedMs(), 5);
  EXPECT_EQ(timer.Advance(5), 1);
  EXPECT_TRUE(timer.IsActive());
  // A zero interval fires once per call, never endlessly.
  timer.Start(0);
  EXPECT_EQ(timer.Advance(100), 1);
  EXPECT_EQ(fired, 5);
}

TEST(ManualTimer, CallbackMayStopOrRestartItsTimer) {
  TManualTimer timer;
  timer.SetSingleShot(false);
  int fired = 0;
  timer.SetCallback([&] {
    if (++fired == 2) timer.Stop();
  });
  timer.Start(10);
  // The callback stops the repeating timer at its second firing, so 100 ms gives 2 firings, not
  // 10.
  EXPECT_EQ(timer.Advance(100), 2);

  // A single-shot timer restarted from its own callback runs again from that moment.
  TManualTimer once;
  int runs = 0;
  once.SetCallback([&] {
    if (++runs < 3) once.Start(20);
  });
  once.Start(10);
  // Fires at 10 and is restarted for 20, fires at 30 and is restarted again, then fires at 50
  // without a restart: 49 ms covers two firings and the last millisecond the third.
  EXPECT_EQ(once.Advance(49), 2);
  EXPECT_EQ(once.Advance(1), 1);
  EXPECT_FALSE(once.IsActive());
  EXPECT_TRUE(once.Advance(100) == 0);
}

}  // namespace
}  // namespace tessane
