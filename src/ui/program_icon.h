// The program's icon (assets/icons/apps/tessane.svg, built into the editor) for its windows.
#pragma once

#include <QIcon>

namespace tessane {

QIcon ProgramIcon();

}  // namespace tessane
