// Sanitizer builds of the editor: what lets the leak checker tell leaks inside the system's
// libraries from leaks of ours.
#pragma once

namespace tessane {

// Keeps every library loaded now (the GL driver among them) in memory until the process ends, so
// the leak report at exit still names the library each allocation came from.
void KeepLoadedLibrariesUntilExit();

}  // namespace tessane
