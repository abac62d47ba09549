// The editor's pictures bundled in the program: one icon per action of the action table (named
// after the action's identifier), the property bar's head icon for what no action started, and
// the view's cursors for the drawing and modifying tools.
#pragma once

#include <QCursor>
#include <QIcon>
#include <string_view>

#include "document/actions.h"

namespace tessane {

// The icon of an action by its identifier ("ADrawLine"); a null icon when none is bundled.
QIcon ActionIcon(std::string_view actionName);
// The head icon of the property bar when what it shows came from no action.
QIcon PropertiesIcon();
// The view's cursor while a tool of that cursor kind is current: a drawn cursor for the drawing,
// selecting, modifying and measuring tools, the system's shapes for the view tools.
QCursor ViewCursor(TViewCursor cursor);

}  // namespace tessane
