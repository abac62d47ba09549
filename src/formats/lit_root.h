// The project file of the open document: Open, Save and Merge on the document root.
//
// Open clears the document, reads with undo recording off, tidies what was read and leaves the
// document unmodified; a file that cannot be used leaves an empty document, as after New. Merge
// adds a file's objects with recording on, so one undo takes the merge back, and leaves the
// document as it was when the file cannot be used. Save writes atomically and clears the modified
// flag only when the file was written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/root.h"
#include "formats/lit_document.h"

namespace tessane {

// The parts of the document that a project file holds. `preview` (24-bit BMP bytes) may be null.
TLitDocument LitDocumentOf(TRootGL& root, std::vector<std::uint8_t>* preview = nullptr);

TLitLoadReport LoadProject(TRootGL& root, const std::string& path);
TLitLoadReport MergeProject(TRootGL& root, const std::string& path);
TLitSaveReport SaveProject(TRootGL& root, const std::string& path,
                           std::vector<std::uint8_t>* preview = nullptr);

}  // namespace tessane
