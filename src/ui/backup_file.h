// The backup of the document after a fault: a new file next to the current project (in the home
// folder for a document never saved), named "<name>-备份-<date>-<time>.lit", never over an
// existing file. Writing it leaves the document as it is: neither its modified flag nor its undo
// steps change, and no tool is asked anything.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

namespace tessane {

class TRootGL;
enum class TCrashSite : std::uint8_t;

// The name a backup taken at `when` gets; a name taken already gets "-2", "-3", ... before
// ".lit".
QString BackupFileName(const std::string& currentFile, const QDateTime& when);

struct TBackup {
  bool Written = false;
  QString File;
};

// Writes the backup with the fault's diagnostic bytes (tool id, last command, `site`) in its
// header. A failure of any kind answers Written false; nothing escapes.
TBackup WriteBackup(TRootGL& root, const std::string& currentFile, TCrashSite site);

}  // namespace tessane
