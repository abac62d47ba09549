// File-system questions of the resource libraries and the file dialogs. Paths are UTF-8 with '/'.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// Reads a whole file. None when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Writes `bytes` to a temporary file ".<name>.tessane-save-<pid>.<random>.tmp" in the target's
// folder, flushes it to disk and renames it over `path`. A symbolic link is followed and the file
// it leads to replaced, the link kept. A target that exists but is no regular file (a device,
// pipe, folder or socket) is refused with a message in Chinese. Temporary files of that naming
// for the same target left by processes that no longer run are removed first. On failure the
// temporary file is removed, the old file is untouched, and `error` (when given) says why.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

}  // namespace tessane
