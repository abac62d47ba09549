/*
 * Answers the host's crash and tool-fault messages. A crash logs, hides the window and writes a
 * backup unless it happened at shutdown; it then shows the message and ends the program through
 * the event loop. A tool fault only writes the backup and reports it on the status bar.
 */
#include "ui/crash_handler.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "document/host_contract.h"
#include "document/root.h"
#include "ui/backup_file.h"
#include "ui/file_commands.h"
#include "ui/host_router.h"
#include "ui/status_bar.h"

namespace tessane {

void TCrashHandler::AnswerHostCodes(THostRouter& router) {
  router.On(HostMessage::Crash, [this] { CrashExit(); });
  router.On(HostMessage::ToolFault, [this] { ToolFault(); });
}

namespace {
void EndProgram(int code) {
  if (TCrashHandler::Exit)
    TCrashHandler::Exit(code);
  else
    QApplication::exit(code);
}
}  // namespace

void TCrashHandler::CrashExit() {
  // A crash raised while this one is being handled returns at once, so only one backup and one
  // message happen.
  if (crashing_) return;
  crashing_ = true;
  root_.LogCrash();
  window_.hide();
  if (root_.CrashSite() == TCrashSite::Shutdown) {
    // At shutdown no backup is written; the program just ends with the crash code.
    QTimer::singleShot(0, qApp, [] { EndProgram(kCrashExitCode); });
    return;
  }
  const TBackup backup = WriteBackup(root_, files_.CurrentFile(), root_.CrashSite());
  if (backup.Written)
    lastBackup_ = backup.File;
  else
    root_.LogCrashBackupFailure();
  const QString text =
      QStringLiteral("程序必须关闭,请备份文件!由此为您带来的不便,开发者深怀歉意!") +
      (backup.Written
           ? QStringLiteral("\n您的工作已保存到: ") + QDir::toNativeSeparators(backup.File)
           : QStringLiteral("\n备份文件无法写入。"));
  QTimer::singleShot(0, qApp, [text] {
    // No parent is given, because the window is already hidden.
    QMessageBox::critical(nullptr, QStringLiteral("Tessane"), text);
    EndProgram(kCrashExitCode);
  });
}

void TCrashHandler::ToolFault() {
  const TBackup backup = WriteBackup(root_, files_.CurrentFile(), TCrashSite::ToolDispatch);
  if (backup.Written) lastBackup_ = backup.File;
  status_.Notice(backup.Written ? QStringLiteral("工具出错，已结束该工具；文档已备份到 ") +
                                      QDir::toNativeSeparators(backup.File)
                                : QStringLiteral("工具出错，已结束该工具；备份文件无法写入"));
}

}  // namespace tessane
