// The host router: codes reach the handler registered for them, unregistered requests answer
// false, a code registered twice is refused, and the window registers every code it answers.
#include "ui/host_router.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tessane {
namespace {

TEST(HostRouter, HandsEachCodeToItsHandlerAndAnswersFalseForTheRest) {
  THostRouter router;
  std::vector<HostMessage> seen;
  router.OnEach({HostMessage::UndoNone, HostMessage::UndoRedo},
                [&](HostMessage code) { seen.push_back(code); });
  int shown = 0;
  router.Answer(HostRequest::FullRedrawPending, [&](HostArgument argument) {
    shown = std::get<std::int32_t>(argument);
    return true;
  });

  router.Install();
  SendHostMessage(HostMessage::UndoRedo);
  SendHostMessage(HostMessage::ViewTop);  // nobody registered it: nothing happens
  SendHostMessage(HostMessage::UndoNone);
  EXPECT_EQ(seen, (std::vector<HostMessage>{HostMessage::UndoRedo, HostMessage::UndoNone}));
  EXPECT_TRUE(RequestHost(HostRequest::FullRedrawPending, std::int32_t{7}));
  EXPECT_EQ(shown, 7);
  EXPECT_FALSE(RequestHost(HostRequest::PickColour));
  EXPECT_TRUE(router.Answers(HostRequest::FullRedrawPending));
  EXPECT_FALSE(router.Handles(HostMessage::ViewTop));

  router.Uninstall();
  EXPECT_FALSE(RequestHost(HostRequest::FullRedrawPending, std::int32_t{1}));
  SendHostMessage(HostMessage::UndoRedo);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(HostRouter, ACodeRegisteredTwiceIsAWiringFault) {
  THostRouter router;
  router.OnEach({HostMessage::ViewTop, HostMessage::ViewBottom}, [](HostMessage) {});
  EXPECT_THROW(router.On(HostMessage::ViewBottom, [] {}), std::logic_error);
  router.Answer(HostRequest::HideList, [](HostArgument) { return true; });
  EXPECT_THROW(router.AnswerEach({HostRequest::ViewRecords, HostRequest::HideList},
                                 [](HostRequest, HostArgument) { return false; }),
               std::logic_error);
}

}  // namespace
}  // namespace tessane
