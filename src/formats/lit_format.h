// The project file (".lit") as plain, validated data, independent of the scene classes.
//
// A file is a 31-byte header, one byte of kind-visibility flags, a sequence of tagged records
// that ends with the end record, and a trailer of tagged sections. Record bodies are masked with
// 0x6B byte by byte (the preview record excepted); the trailer is not masked. Text is GBK on disk
// and UTF-8 here.
//
// ReadLitContent turns bytes into a TLitContent and checks everything before it is used: every
// length against the bytes that remain, every object id against the objects read before it,
// every index against the resources read before it, and the kind byte of each object head
// against its record tag. The object records must come in kind order (nodes, line-type objects,
// meshes, composites, then settings), since ids are numbered in that order. WriteLitContent
// writes a content back, byte for byte per the record layouts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/vector_types.h"
#include "scene/app_options.h"
#include "scene/object_base.h"
#include "view/view_record.h"

namespace tessane {

inline constexpr std::uint8_t kLitMask = 0x6B;
inline constexpr std::size_t kLitHeaderSize = 31;
inline constexpr std::size_t kLitVisibilityAt = 31;
inline constexpr std::size_t kLitRecordsAt = 32;
inline constexpr std::size_t kLitCompleteAt = 25;  // 16-bit: 2 once the save completed
inline constexpr std::size_t kLitTrailerAt = 27;   // 32-bit: the offset of the trailer
inline constexpr std::uint16_t kLitMagic = 0xD625;
inline constexpr std::uint32_t kLitForbiddenSerial = 1478;

// Record tags.
enum class TLitTag : std::uint8_t {
  Empty = 0,
  Camera = 1,
  Node = 2,
  Line = 3,
  Rect = 4,
  Circle = 5,
  Settings = 6,
  End = 7,
  Legend = 8,
  Region = 9,
  Sweep = 10,
  Group = 11,
  Model = 12,
  Copy = 13,
  ViewRecord = 14,
  HideList = 15,
  Texture = 16,
  BlockModel = 17,
  Preview = 18,
};

// Body sizes of the fixed parts.
inline constexpr std::size_t kLitHeadSize = 24;
inline constexpr std::size_t kLitNodeBodySize = 36;
inline constexpr std::size_t kLitLineBodySize = 36;
inline constexpr std::size_t kLitCircleBodySize = 52;
inline constexpr std::size_t kLitLegendBodySize = 48;
inline constexpr std::size_t kLitRegionBodySize = 52;
inline constexpr std::size_t kLitSweepBodySize = 56;
inline constexpr std::size_t kLitGroupBodySize = 28;
inline constexpr std::size_t kLitModelBodySize = 96;
inline constexpr std::size_t kLitCopyBodySize = 88;
inline constexpr std::size_t kLitTextureSettingsSize = 14;

// Bits of the visibility byte.
inline constexpr std::uint8_t kLitNodesShown = 1;
inline constexpr std::uint8_t kLitLinesShown = 2;
inline constexpr std::uint8_t kLitMeshesShown = 4;
inline constexpr std::uint8_t kLitCompositesShown = 8;

// The first 24 bytes of every object body.
struct TLitObjectHead {
  std::uint8_t Kind = 0;
  std::uint8_t UndoState = 0;
  std::uint8_t ChangeFlags = 0;
  std::uint8_t SelMode = 0;
  std::uint32_t Owner = 0;     // meaningless on disk
  std::uint8_t StateBits = 0;  // display flags, bit 0 hidden
  std::uint8_t GroupBits = 0;  // bit 0 member of a composite, bits 1..7 a counter
  std::uint16_t RefCount = 0;
  std::string Name;  // UTF-8; at most 7 bytes once written in GBK
  std::uint32_t Scratch = 0;
  friend bool operator==(const TLitObjectHead&, const TLitObjectHead&) = default;
};

struct TLitNode {
  TLitObjectHead Head;
  TV3f Position;
  friend bool operator==(const TLitNode&, const TLitNode&) = default;
};

// Lines, rectangles, circles and legends (tags 3, 4, 5, 8).
struct TLitLine {
  TLitTag Tag = TLitTag::Line;
  TLitObjectHead Head;
  std::uint8_t Width = 1;
  std::uint8_t StyleScale = 1;
  std::int16_t StylePattern = -1;
  TColourRGB Colour;
  std::uint8_t Padding = 0;
  std::uint32_t NodeListRef = 0;  // meaningless on disk
  // Circles.
  std::uint8_t SegmentCount = 0;
  std::array<std::uint8_t, 3> CirclePadding{};
  TV3f Centre;
  // Legends: base node count, split index, opening bottom and top (mm), door ratio, flip, type.
  std::uint16_t LegendBaseCount = 0;
  std::uint16_t LegendSplit = 0;
  std::uint16_t LegendBottom = 0;
  std::uint16_t LegendTop = 0;
  std::uint8_t LegendDoorRatio = 0;
  std::uint8_t LegendFlip = 0;
  std::uint8_t LegendType = 0;
  std::uint8_t LegendPadding = 0;
  // Node ids (positions in the node records).
  std::vector<std::uint32_t> Nodes;
  friend bool operator==(const TLitLine&, const TLitLine&) = default;
};

// Regions and sweeps (tags 9, 10). The cells keep the file's order: lines (ids), vertices (a
// region: node ids; a sweep: three raw cells each), the first index part (a region: three vertex
// indices per triangle), the second (a region: its normals), the mapping (colour cells; mode 2
// starts with a texture index), then (regions) pairs of split-line node ids. A region read is
// sound: every index names one of its vertices, its normals are one per triangle, one per vertex
// or none, its mapping is what its colour mode asks for and its split nodes come in pairs.
struct TLitMesh {
  TLitTag Tag = TLitTag::Region;
  TLitObjectHead Head;
  // The body after the head: 28 bytes for a region, 32 for a sweep.
  std::vector<std::uint8_t> Fields;
  std::uint8_t ColourMode = 0;
  std::int32_t LineCount = 0, VertexCount = 0, FirstIndexCount = 0, SecondIndexCount = 0,
               MappingCount = 0;
  std::vector<std::uint32_t> Cells;
  friend bool operator==(const TLitMesh&, const TLitMesh&) = default;
};

// Groups, models and copies (tags 11, 12, 13), kept as read.
struct TLitComposite {
  TLitTag Tag = TLitTag::Group;
  TLitObjectHead Head;
  // The body after the head: 4 bytes (group), 72 (model), 64 (copy).
  std::vector<std::uint8_t> Fields;
  // Group: member ids. Model: the block-model index. Copy: the master id.
  std::vector<std::uint32_t> Refs;
  friend bool operator==(const TLitComposite&, const TLitComposite&) = default;
};

struct TLitTexture {
  std::string FileName;  // UTF-8
  std::int16_t OffsetX = 0, OffsetY = 0;
  std::uint16_t Width = 0, Height = 0, Rotation = 0;
  std::uint8_t Role = 0;
  std::int8_t Hue = 0, Saturation = 0, Lightness = 0;
  friend bool operator==(const TLitTexture&, const TLitTexture&) = default;
};

// A view record as the project file holds it.
using TLitViewRecord = TNamedView;

struct TLitTrailerSection {
  std::uint8_t Tag = 0;
  std::vector<std::uint8_t> Bytes;
  friend bool operator==(const TLitTrailerSection&, const TLitTrailerSection&) = default;
};

// The whole file. Ids in line, mesh, composite and hide-list records are file ids: nodes from 0
// in record order, then line-type objects, then meshes, then composites.
struct TLitContent {
  std::array<std::uint8_t, kLitHeaderSize> Header{};
  std::uint8_t Visibility = 0x0F;
  std::vector<std::uint8_t> Preview;  // a BMP stream; empty when the file has none
  std::optional<TViewState> Camera;
  std::vector<TLitTexture> Textures;
  std::vector<std::string> BlockModels;  // file names, UTF-8
  std::vector<TLitNode> Nodes;
  std::vector<TLitLine> Lines;
  std::vector<TLitMesh> Meshes;
  std::vector<TLitComposite> Composites;
  std::optional<TAppOptions> Settings;
  std::vector<std::uint32_t> HideList;
  std::vector<TLitViewRecord> ViewRecords;
  std::vector<TLitTrailerSection> Trailer;

  std::size_t ObjectCount() const {
    return Nodes.size() + Lines.size() + Meshes.size() + Composites.size();
  }
  // The project note: the second trailer section when its tag is 2; empty otherwise.
  std::string Note() const;
};

enum class TLitStatus : std::uint8_t {
  Complete,  // header accepted, every record sound, end record present, offset 25 holds 2
  Damaged,   // header and records sound, but the end record is missing or offset 25 is not 2
  Invalid,   // header rejected or a record out of range: nothing may be used
};

struct TLitReadResult {
  TLitStatus Status = TLitStatus::Invalid;
  bool HeaderAccepted = false;
  bool EndRecord = false;
  bool CompleteMark = false;  // offset 25 holds 2
  // The trailer offset at 27 points past the end record and inside the file, so the trailer
  // (and the note in it) was read from there. Otherwise the file has no trailer and no note.
  bool TrailerFound = false;
  TLitContent Content;
  // For Invalid: what was wrong and where (English, for logs and the command line).
  std::string Problem;
  std::size_t ProblemOffset = 0;
  // Node and line-type records read (also when a sink took them instead of the content).
  std::size_t NodeRecords = 0;
  std::size_t LineRecords = 0;
  // Records of kinds that exist only as data so far (legends, meshes, composites, textures,
  // block models); legends are counted only when the content holds the lines.
  std::size_t UnboundRecords() const;
};

// Takes the node and line-type records one by one while a file is read, in file order. A record
// is valid only during the call. The records a sink receives are provisional: the file may turn
// out invalid later on, so a sink that builds anything must wait for a read that succeeded.
class TLitObjectSink {
 public:
  virtual ~TLitObjectSink() = default;
  virtual void Node(const TLitNode& node) = 0;
  virtual void Line(const TLitLine& line) = 0;
};

// The messages the program shows.
inline constexpr std::string_view kLitInvalidMessage = "无效的文件!";
inline constexpr std::string_view kLitDamagedMessage = "文件不完整，只载入了可以读出的部分!";

// Whether the header bytes (at least the first 26) pass the checks of the reader.
bool LitHeaderAccepted(std::span<const std::uint8_t> bytes);

// A fresh header: pseudo-random bytes in 0..254 from `seed`, with the fixed bits and values set
// and offsets 25..30 zero. `diagnostic`, when given, goes to offsets 6..9 (a save during a crash).
std::array<std::uint8_t, kLitHeaderSize> MakeLitHeader(
    std::uint64_t seed, const std::optional<std::array<std::uint8_t, 4>>& diagnostic = {});

TLitReadResult ReadLitContent(std::span<const std::uint8_t> bytes);
// The same checks, but nodes and line-type records go to `sink` (the content's Nodes and Lines
// stay empty), so a large file is never held twice in memory.
TLitReadResult ReadLitContent(std::span<const std::uint8_t> bytes, TLitObjectSink& sink);
TLitReadResult ReadLitContent(std::span<const std::uint8_t> bytes, TLitObjectSink* sink);

// Writes a file record by record into `out` (appending), so a document can be written without
// first being copied into a TLitContent. Calls go in file order: Begin, every node, every
// line-type object, every mesh, every composite, Finish.
class TLitStreamWriter {
 public:
  explicit TLitStreamWriter(std::vector<std::uint8_t>& out);
  ~TLitStreamWriter();
  TLitStreamWriter(const TLitStreamWriter&) = delete;
  TLitStreamWriter& operator=(const TLitStreamWriter&) = delete;

  // The header (offsets 25..30 zero until Finish), visibility byte, preview, empty record,
  // camera, textures and block models of `frame`.
  void Begin(const TLitContent& frame);
  void Node(const TLitNode& node);
  void Line(const TLitLine& line);
  void Mesh(const TLitMesh& mesh);
  void Composite(const TLitComposite& composite);
  // The settings, hide list and view records of `frame`, the end record, the completion mark
  // and trailer offset, and the trailer.
  void Finish(const TLitContent& frame);

 private:
  struct State;
  std::vector<std::uint8_t>& out_;
  std::unique_ptr<State> state_;
};

// Writes the whole file: the content's header (offsets 25..30 patched), the visibility byte, the
// preview, the empty record, the camera (the defaults when there is none), textures, block
// models, nodes, line-type objects, meshes, composites, settings (the defaults when there are
// none), hide list, view records, the end record and the trailer (tag 1 and tag 2 with the note
// when the content has no trailer of its own).
std::vector<std::uint8_t> WriteLitContent(const TLitContent& content);

// The trailer section after skipping `index` sections, as the note reader finds it: the file
// must be readable, the trailer offset at 27 must lie after the end record and inside the file
// (see TLitReadResult::TrailerFound); the section's length must be positive and fit.
std::optional<TLitTrailerSection> FindLitTrailerSection(std::span<const std::uint8_t> bytes,
                                                        std::size_t index);

// The preview the open dialog shows: the magic at 0, more than 8 bytes, tag 18 at offset 32 and a
// size that fits. None otherwise.
std::optional<std::vector<std::uint8_t>> FindLitPreview(std::span<const std::uint8_t> bytes);

}  // namespace tessane
