#include "document/command_scope.h"

#include <exception>

#include "document/root.h"

namespace tessane {

namespace {

// Whether the number is one of a tool's operations (restored when the scope ends).
bool IsToolOperation(TLastCommand command) {
  return command == TLastCommand::PickFirst || command == TLastCommand::ToolOperation ||
         command == TLastCommand::ToolStep;
}

}  // namespace

TCommandScope::TCommandScope(TRootGL& root, TLastCommand command)
    : root_(root),
      saved_(root.LastCommand()),
      outermost_(root.commandDepth_ == 0),
      restore_(IsToolOperation(command)),
      exceptions_(std::uncaught_exceptions()) {
  if (outermost_) root_.CommitStep();
  ++root_.commandDepth_;
  root_.SetLastCommand(static_cast<std::uint8_t>(command));
}

TCommandScope::~TCommandScope() {
  --root_.commandDepth_;
  if (outermost_) {
    // A fault while closing the step must not escape a destructor (it may run while an
    // exception unwinds): it goes to the crash protocol instead.
    root_.Guarded(TCrashSite::CloseStep, [this] { root_.CommitStep(); });
  }
  if (restore_ && std::uncaught_exceptions() <= exceptions_) root_.SetLastCommand(saved_);
}

}  // namespace tessane
