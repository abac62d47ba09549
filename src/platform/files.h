// File-system questions of the resource libraries and the file dialogs. Paths are UTF-8 with '/'.
#pragma once

#include <string>

namespace tessane {

// Whether the path names something on disk (a file or a folder).
bool FileExists(const std::string& path);

// Whether the path is a picture the texture loader reads: the file exists, its extension in lower
// case is .bmp, .jpg, .jpeg, .png or .tga, a .bmp starts with "BM", and a .tga has an 18-byte
// header without colour map and with 24 or 32 bits per pixel.
bool IsImageFile(const std::string& path);

// The deepest existing folder on the way up from the folder part of the path, with its trailing
// '/'; empty when none is left (a relative path whose folders do not exist).
std::string NearestExistingFolder(const std::string& path);

// The path in the form handed to other programs. Linux has no short names: the path itself.
std::string ShortPath(const std::string& path);

}  // namespace tessane
