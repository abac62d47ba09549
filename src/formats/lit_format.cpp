/*
 * Looks into a project file without building a document: the note from the trailer, the count of
 * records that are only data so far, and the two lookups the open dialog uses.
 * FindLitTrailerSection runs the full ReadLitContent pass and takes the section from its result,
 * while FindLitPreview reads only the fixed place after the header and checks no record.
 */
#include "formats/lit_format.h"

#include "geometry/byte_fields.h"
#include "platform/text_encoding.h"

namespace tessane {

std::string TLitContent::Note() const {
  if (Trailer.size() < 2 || Trailer[1].Tag != 2) return {};
  const auto& b = Trailer[1].Bytes;
  return GbkToUtf8Replacing(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

std::size_t TLitReadResult::UnboundRecords() const {
  std::size_t legends = 0;
  for (const TLitLine& line : Content.Lines)
    if (line.Tag == TLitTag::Legend) ++legends;
  // Legends are counted from Content.Lines, which stay empty when a sink took the line records, so
  // legends then add 0. Every mesh, composite, texture and block model counts as one.
  return legends + Content.Meshes.size() + Content.Composites.size() + Content.Textures.size() +
         Content.BlockModels.size();
}

std::optional<TLitTrailerSection> FindLitTrailerSection(std::span<const std::uint8_t> bytes,
                                                        std::size_t index) {
  // Only reading the records finds where they end, so a trailer offset into them is told apart.
  const TLitReadResult read = ReadLitContent(bytes);
  if (read.Status == TLitStatus::Invalid || !read.TrailerFound) return std::nullopt;
  const std::vector<TLitTrailerSection>& trailer = read.Content.Trailer;
  // A section with no bytes counts as absent.
  if (index >= trailer.size() || trailer[index].Bytes.empty()) return std::nullopt;
  return trailer[index];
}

std::optional<std::vector<std::uint8_t>> FindLitPreview(std::span<const std::uint8_t> bytes) {
  if (bytes.size() <= 8 || GetU16(bytes.data()) != kLitMagic) return std::nullopt;
  if (bytes.size() < kLitRecordsAt + 5 || bytes[kLitRecordsAt] != 18) return std::nullopt;
  const std::uint32_t size = GetU32(bytes.data() + kLitRecordsAt + 1);
  const std::size_t from = kLitRecordsAt + 5;
  // Zero means no preview; comparing against bytes.size() - from instead of adding from + size
  // keeps a huge size from wrapping around.
  if (size == 0 || size > bytes.size() - from) return std::nullopt;
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
}

}  // namespace tessane
