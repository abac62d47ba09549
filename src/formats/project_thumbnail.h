// The small picture of a project that file managers show: the preview the file carries, scaled,
// or, when it carries none, the project drawn off-screen at that size.
#pragma once

#include <string>

#include "formats/image_writers.h"

namespace tessane {

// `frame` scaled so that its longer side is `longestSide` pixels (the other side keeps the
// proportion, at least 1): the mean of the covered pixels when shrinking, bilinear when growing.
TFrame ScaleFrame(const TFrame& frame, int longestSide);

enum class TThumbnailSource { StoredPreview, Rendered };

// Reads the project at `path` and makes its picture with the longer side `size` (1 to 16384).
// False with a message in *error when the file cannot be read, is no project, or cannot be drawn.
bool MakeProjectThumbnail(const std::string& path, int size, TFrame& frame,
                          TThumbnailSource* source = nullptr, std::string* error = nullptr);

}  // namespace tessane
