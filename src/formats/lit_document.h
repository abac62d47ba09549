// Saving a document to a project file and loading or merging one into it.
//
// TLitWriter turns the document into a TLitContent (ids: nodes from 0 in collection order, then
// line-type objects, then meshes, then composites) and writes it atomically: a temporary file
// beside the target, flushed, then renamed over it, so a failed save leaves the old file as it
// was. TLitReader reads and validates the whole file first (lit_format.h) and only then builds
// objects, so a bad file never leaves a half-built document: Load leaves an empty one, Merge the
// document as it was.
//
// Regions become TContourGL objects in the mesh collection, sweeps TLoftGL objects (their stored
// rings kept as they are); groups, models and copies become composites (a model's block model
// is kept by its file name). Legends, whose class does not exist yet, are validated and counted
// in the load report but not turned into objects. Line-type objects that break their node-count
// rules are dropped, and nodes that no line holds are not created (a closed line of exactly 2
// nodes becomes an open line); a region that names a dropped line or node refuses the whole file.
//
// Texture records stand in for the texture resources that do not exist yet: a textured region's
// cell 0 holds the position of its texture in the document's texture table plus 1. Loading adds
// the file's texture records to the table (an equal record already there is reused); saving
// writes the textures that regions use, numbered in table order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

#include "formats/lit_format.h"
#include "scene/app_options.h"
#include "scene/collections.h"
#include "scene/lines.h"
#include "scene/nodes.h"
#include "view/camera.h"

namespace tessane {

// What a project file saves and loads, as the document holds it. Every pointer but Preview and
// Textures must be set.
struct TLitDocument {
  TPointsGl* Nodes = nullptr;
  TLinesGL* Lines = nullptr;
  TMeshsGL* Meshes = nullptr;
  TSolidsGL* Solids = nullptr;
  TCameraGL* Camera = nullptr;
  TAppOptions* Options = nullptr;
  std::vector<TPickAbleObject*>* HideList = nullptr;   // refers; null entries are empty slots
  std::vector<TLitViewRecord>* ViewRecords = nullptr;  // at most 8 in the window's list
  std::string* Note = nullptr;                         // UTF-8
  // The preview picture as a BMP stream (120 pixels wide); empty or null: no preview.
  std::vector<std::uint8_t>* Preview = nullptr;
  // The texture records textured regions refer to; null: the process-wide table (LitTextures).
  std::vector<TLitTexture>* Textures = nullptr;
};

// The texture table of documents that bring none of their own, shared like a texture library.
std::vector<TLitTexture>& LitTextures();

// A document of its own for the command line and tests.
struct TLitStandaloneDocument {
  TPointsGl Nodes;
  TLinesGL Lines;
  TMeshsGL Meshes;
  TSolidsGL Solids;
  TCameraGL Camera;
  TAppOptions Options;
  std::vector<TPickAbleObject*> HideList;
  std::vector<TLitViewRecord> ViewRecords;
  std::string Note;
  std::vector<std::uint8_t> Preview;
  std::vector<TLitTexture> Textures;

  TLitDocument Refs() {
    return {&Nodes,    &Lines,       &Meshes, &Solids,  &Camera,  &Options,
            &HideList, &ViewRecords, &Note,   &Preview, &Textures};
  }
};

enum class TLitLoadStatus : std::uint8_t {
  Loaded,   // the whole file, complete
  Damaged,  // the file lacks its end record or its completion mark: what it holds was loaded
  Invalid,  // nothing was used
};

struct TLitLoadReport {
  TLitLoadStatus Status = TLitLoadStatus::Invalid;
  std::string Message;  // the program's message: empty when Loaded
  std::string Problem;  // for Invalid: what was wrong (English, for logs)
  std::size_t NodesAdded = 0;
  std::size_t LinesAdded = 0;
  std::size_t RegionsAdded = 0;
  std::size_t SweepsAdded = 0;
  // Groups, models and copies.
  std::size_t CompositesAdded = 0;
  // Block models that models place but whose resources are not available: those models show
  // their bounding boxes.
  std::size_t MissingBlockModels = 0;
  // Line-type objects breaking their rules, unused nodes, regions without lines, and sweeps whose
  // path or profile is left out.
  std::size_t Dropped = 0;
  // Records of kinds that are not objects yet, and texture records no region uses.
  std::size_t Unbound = 0;
  bool ok() const { return Status != TLitLoadStatus::Invalid; }
};

struct TLitSaveReport {
  bool Saved = false;
  std::string Message;  // the program's message when the save failed
  // Objects of kinds the file writer cannot write yet, and regions naming such objects (or a
  // texture that is not in the document's texture table).
  std::size_t Unwritten = 0;
};

class TLitWriter {
 public:
  explicit TLitWriter(const TLitDocument& document) : doc_(document) {}

  // The document as file content. `header` fills offsets 0..30 (see MakeLitHeader). Every
  // object's Tag is 0 again afterwards. Throws std::logic_error when a line or a region holds a
  // node that the node collection does not hold.
  TLitContent Content(const std::array<std::uint8_t, kLitHeaderSize>& header,
                      std::size_t* unwritten = nullptr) const;
  // The file's bytes, written straight from the document (no TLitContent copy in between).
  std::vector<std::uint8_t> Write(const std::array<std::uint8_t, kLitHeaderSize>& header,
                                  std::size_t* unwritten = nullptr) const;
  // The file's bytes, with a header seeded from `seed`.
  std::vector<std::uint8_t> SaveBytes(std::uint64_t seed) const;
  // Writes the file atomically; the header is seeded from the current time.
  TLitSaveReport Save(const std::string& path) const;
  // A save while a crash is handled: the current tool id, the last-command number, the
  // crash-site number and 0 go to header offsets 6..9.
  void SetCrashDiagnostic(const std::array<std::uint8_t, 4>& bytes) { diagnostic_ = bytes; }

 private:
  TLitDocument doc_;
  std::optional<std::array<std::uint8_t, 4>> diagnostic_;
};

class TLitReader {
 public:
  explicit TLitReader(const TLitDocument& document) : doc_(document) {}

  // Empties the document, then fills it from the file. Invalid: the document stays empty.
  TLitLoadReport Load(const std::string& path);
  TLitLoadReport LoadBytes(std::span<const std::uint8_t> bytes);
  // Adds the objects of another project; its camera, settings, hide list, view records,
  // visibility flags and preview are ignored. Invalid: the document is left as it was.
  TLitLoadReport Merge(const std::string& path);
  TLitLoadReport MergeBytes(std::span<const std::uint8_t> bytes);

  // The trailer section after skipping `index` sections; the file must exist, be readable and
  // end in ".lit" (any case). The note is the one at index 1, with tag 2.
  static std::optional<TLitTrailerSection> ReadTrailerSection(const std::string& fileName,
                                                              std::size_t index);
  // The project note of a file (UTF-8), empty when it has none.
  static std::string ReadNote(const std::string& fileName);
  // The preview picture (a BMP stream) as the open dialog finds it; none without one.
  static std::optional<std::vector<std::uint8_t>> PeekPreview(const std::string& fileName);

 private:
  TLitLoadReport Apply(std::span<const std::uint8_t> bytes, bool merge);
  void ClearDocument();

  TLitDocument doc_;
};

}  // namespace tessane
