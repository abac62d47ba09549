#include "document/command_step.h"

#include "document/host_contract.h"
#include "document/root.h"

namespace tessane {

void CommandNotice(std::string text) {
  HostText() = std::move(text);
  SendHostMessage(HostMessage::Notice);
}

bool RunCommandStep(TRootGL& root, TLastCommand number, const std::function<void()>& work) {
  TCommandScope scope(root, number);
  try {
    work();
    return true;
  } catch (...) {
    // Objects may be marked half-way through a command: nothing stays selected, and the step
    // walked back restores every object it touched.
    root.SelectManager().Forget();
    root.Recycle().DiscardOpenStep();
    // The regions came back with their lines: nothing is to be rebuilt for the command.
    root.ClearDirty();
    root.MarkRedraw(rfScene);
    CommandNotice(kCommandFailedText);
    return false;
  }
}

}  // namespace tessane
