// The help page ("帮助", F1): an HTML page in Chinese shipped with the program (how to draw, snap,
// track and type values), opened in the desktop's browser.
#pragma once

#include <QString>

class QWidget;

namespace tessane {

// The page's file: in "help" beside the program (the build copies it there), in the installed
// data folder (../share/tessane/help), or in the source tree's assets; empty when none exists.
QString HelpPageFile();

// Opens the page with the desktop's handler for it; says "无法访问帮助" when there is no page or
// nothing could open it.
bool OpenHelpPage(QWidget* parent);

}  // namespace tessane
