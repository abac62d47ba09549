// Faults the window answers. A crash (host message Crash): one "Run.Log" line, the window hidden,
// then, unless the failure came from the OpenGL set-up or the shutdown, the work written to a
// backup file; the message and the end of the program follow on the event loop (the crash may
// have come from inside a paint). A tool's fault (host message ToolFault; the work manager has
// written the diagnostic line and ends the tool): the same backup, the status bar says what
// happened, and the editor goes on.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace tessane {

class TFileCommands;
class THostRouter;
class TRootGL;
class TWindowStatusBar;

class TCrashHandler {
 public:
  // The program's exit code after a crash.
  static constexpr int kCrashExitCode = 3;
  // How the crash exit ends the program (QApplication::exit); tests put a recorder here, since
  // an application told to exit ends every event loop started afterwards in the same process.
  static inline std::function<void(int code)> Exit;

  TCrashHandler(QWidget& window, TRootGL& root, const TFileCommands& files,
                TWindowStatusBar& status)
      : window_(window), root_(root), files_(files), status_(status) {}
  TCrashHandler(const TCrashHandler&) = delete;
  TCrashHandler& operator=(const TCrashHandler&) = delete;

  void AnswerHostCodes(THostRouter& router);

  void CrashExit();
  void ToolFault();
  // The last backup written; empty when none was.
  const QString& LastBackup() const { return lastBackup_; }

 private:
  QWidget& window_;
  TRootGL& root_;
  const TFileCommands& files_;
  TWindowStatusBar& status_;
  bool crashing_ = false;
  QString lastBackup_;
};

}  // namespace tessane
