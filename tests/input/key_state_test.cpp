// The modifier keys the core reads: none held without a reader, held keys for the lifetime of a
// scope, and the previous reader back afterwards, also when scopes nest.
#include "platform/key_state.h"

#include <gtest/gtest.h>

namespace tessane {
namespace {

TEST(KeyStateTest, ScopesHoldKeysAndRestoreWhatWasHeldBefore) {
  EXPECT_EQ(CurrentKeyState(), TKeyState{});
  {
    TScopedKeyState outer({.Shift = true});
    EXPECT_TRUE(ShiftHeld());
    EXPECT_FALSE(CtrlHeld());
    {
      TScopedKeyState inner({.Ctrl = true, .Alt = true});
      EXPECT_TRUE(CtrlHeld());
      EXPECT_TRUE(AltHeld());
      EXPECT_FALSE(ShiftHeld());
    }
    EXPECT_EQ(CurrentKeyState(), (TKeyState{.Shift = true}));
    outer.Hold({.Ctrl = true});
    EXPECT_TRUE(CtrlHeld());
  }
  EXPECT_EQ(CurrentKeyState(), TKeyState{});

  SetKeyStateReader([] { return TKeyState{.Alt = true}; });
  EXPECT_TRUE(AltHeld());
  SetKeyStateReader(nullptr);
  EXPECT_EQ(CurrentKeyState(), TKeyState{});
}

}  // namespace
}  // namespace tessane
