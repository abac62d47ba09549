#include "ui/program_icon.h"

// The resource lives in a static library: it is registered by hand before its first use.
static void RegisterProgramIcon() { Q_INIT_RESOURCE(program_icon); }

namespace tessane {

QIcon ProgramIcon() {
  RegisterProgramIcon();
  return QIcon(QStringLiteral(":/icons/apps/tessane.svg"));
}

}  // namespace tessane
