// The project-file reader on arbitrary bytes: reading never crashes, whatever it accepts writes
// back into a file that reads again the same way, and loading into a document keeps the scene's
// bookkeeping consistent.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/lit_document.h"
#include "formats/lit_format.h"
#include "scene/consistency.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessane;
  const std::span<const std::uint8_t> bytes(data, size);
  const TLitReadResult first = ReadLitContent(bytes);
  (void)FindLitTrailerSection(bytes, 1);
  (void)FindLitPreview(bytes);
  if (first.Status == TLitStatus::Invalid) return 0;

  const std::vector<std::uint8_t> written = WriteLitContent(first.Content);
  const TLitReadResult second = ReadLitContent(written);
  if (second.Status != TLitStatus::Complete) __builtin_trap();
  const TLitContent& a = first.Content;
  const TLitContent& b = second.Content;
  if (a.Nodes != b.Nodes || a.Lines != b.Lines || a.Meshes != b.Meshes ||
      a.Composites != b.Composites || a.Textures != b.Textures || a.HideList != b.HideList ||
      a.ViewRecords.size() != b.ViewRecords.size())
    __builtin_trap();
  if (WriteLitContent(b) != written) __builtin_trap();

  TLitStandaloneDocument document;
  const TLitLoadReport report = TLitReader(document.Refs()).LoadBytes(bytes);
  if (!report.ok()) return 0;
  if (!CheckSceneConsistency({document.Nodes, document.Lines, document.Meshes, document.Solids})
           .empty())
    __builtin_trap();
  const std::vector<std::uint8_t> saved = TLitWriter(document.Refs()).SaveBytes(1);
  if (ReadLitContent(saved).Status != TLitStatus::Complete) __builtin_trap();
  return 0;
}
