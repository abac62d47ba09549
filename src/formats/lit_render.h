// A picture of a project as the editor's full paint shows it with the file's camera, drawn in an
// off-screen OpenGL context (tessane-cli render, tests).
#pragma once

#include <string>

#include "formats/image_writers.h"

namespace tessane {

// Loads `path` into a fresh document and draws one full paint of width x height pixels into
// `frame` (RGB, rows bottom-up). False with a message in *error when the file cannot be used or
// no OpenGL context can be made. A damaged file is drawn as far as it could be read.
bool RenderProject(const std::string& path, int width, int height, TFrame& frame,
                   std::string* error = nullptr);

}  // namespace tessane
