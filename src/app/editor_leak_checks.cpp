#include "app/editor_leak_checks.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>

// Leaks inside libraries we do not own (the GL driver, D-Bus, X and font libraries); the same
// list as the test programs'. A leak in our own code is still reported and fails the run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\n"
         "leak:libEGL_mesa\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libLLVM\n"
         "leak:libglapi\n"
         "leak:libdrm\n"
         "leak:libfontconfig\n"
         "leak:libdbus\n"
         "leak:libQt6DBus\n"
         "leak:libxcb\n"
         "leak:libX11\n";
}

namespace tessane {

void KeepLoadedLibrariesUntilExit() {
  // Opening a loaded library again with RTLD_NODELETE marks it never to be unloaded; the handle
  // itself is not needed.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace tessane
