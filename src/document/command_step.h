// One editing command as one undo step that happens whole or not at all: the command runs inside
// its command scope, and a fault part-way takes back everything it had done, so the document is
// left exactly as it was before the command and the status bar says the command failed.
#pragma once

#include <functional>
#include <string>

#include "document/command_scope.h"

namespace tessane {

class TRootGL;

// The status-bar text after a command was taken back.
inline constexpr const char* kCommandFailedText = "命令未能完成, 文档保持原样";

// Runs `work` as the command `number`. Answers false, with the document rolled back and the
// selection emptied, when `work` threw; true otherwise.
bool RunCommandStep(TRootGL& root, TLastCommand number, const std::function<void()>& work);

// A notice for the status bar (host message Notice with the text in HostText).
void CommandNotice(std::string text);

}  // namespace tessane
