/*
 * Picks a free backup name and writes the document there. A document with an empty file name gets
 * a name under the home folder.
 */
#include "ui/backup_file.h"

#include <QDir>
#include <QFileInfo>

#include "document/root.h"
#include "formats/lit_root.h"

namespace tessane {

QString BackupFileName(const std::string& currentFile, const QDateTime& when) {
  const QFileInfo current(QString::fromStdString(currentFile));
  const QDir folder(currentFile.empty() ? QDir::homePath() : current.absolutePath());
  const QString base =
      (currentFile.empty() ? QStringLiteral("未命名") : current.completeBaseName()) +
      QStringLiteral("-备份-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = folder.filePath(base + QStringLiteral(".lit"));
  // If "<base>.lit" exists, this tries "<base>-2.lit", "<base>-3.lit" and so on until it finds a
  // name that does not exist.
  for (int n = 2; QFileInfo::exists(name); ++n)
    name = folder.filePath(base + QStringLiteral("-%1.lit").arg(n));
  return name;
}

TBackup WriteBackup(TRootGL& root, const std::string& currentFile, TCrashSite site) {
  TBackup backup;
  try {
    // The name is set before writing, so the caller can report File even when Save fails.
    backup.File = BackupFileName(currentFile, QDateTime::currentDateTime());
    TLitWriter writer(LitDocumentOf(root));
    writer.SetCrashDiagnostic(
        {root.ToolId(), root.LastCommand(), static_cast<std::uint8_t>(site), 0});
    backup.Written = writer.Save(backup.File.toStdString()).Saved;
  } catch (...) {
    // A document too broken to write: the caller says the backup failed.
    backup.Written = false;
  }
  return backup;
}

}  // namespace tessane
