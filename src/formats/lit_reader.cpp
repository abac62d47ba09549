// Reading of the project file: validation of every count, id, length and kind, and the records
// handed to a sink as they are read.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <unordered_map>
#include <utility>

#include "formats/lit_format.h"
#include "formats/lit_text.h"
#include "geometry/byte_fields.h"
#include "platform/text_encoding.h"

namespace tessane {

namespace {

using lit_detail::IsAscii;

bool Finite(const TV3f& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A view record that shows nothing: a number that is not finite, a zero vector, no line of
// sight, or a scale or depth range that is not positive. Only such a record is repaired as it is
// read; any other is kept as stored and repaired by the camera when it is used.
bool ViewUnusable(const TViewState& s) {
  // A zero-initialised vector to compare against.
  const TV3f zero{};
  const bool finite = Finite(s.Eye) && Finite(s.Centre) && Finite(s.Up) && Finite(s.Right) &&
                      Finite(s.Dir) && std::isfinite(s.LensLength) && std::isfinite(s.DepthRange) &&
                      std::isfinite(s.NearDist) && std::isfinite(s.ViewFactor) &&
                      std::isfinite(s.Scale);
  // Written as !(x > 0) so a zero or negative scale or depth range counts as unusable.
  return !finite || s.Up == zero || s.Right == zero || s.Dir == zero || s.Eye == s.Centre ||
         !(s.Scale > 0.0f) || !(s.DepthRange > 0.0f);
}

// The view of a camera or view record as it will be kept: as stored unless unusable.
TViewState KeptView(std::span<const std::uint8_t, kViewBlockSize> bytes) {
  TViewState view = DecodeViewBlock(bytes);
  // A usable view is kept exactly as stored.
  if (ViewUnusable(view)) RepairViewState(view);
  return view;
}

// Object names repeat a great deal (a kind word and a number), so their conversions are cached.
class NameDecoder {
 public:
  // `bytes`: the length byte and the 7 text bytes of a head (unmasked).
  // A name cut in the middle of a double-byte character loses that half character.
  std::string Decode(const std::uint8_t* bytes) {
    // The name length byte was already checked to be at most 7 by Head, so at most 7 text bytes
    // are read.
    const std::size_t length = WholeCharacters(bytes + 1, bytes[0]);
    std::string_view gbk(reinterpret_cast<const char*>(bytes + 1), length);
    // ASCII names need no conversion and skip the cache.
    if (IsAscii(gbk)) return std::string(gbk);
    // The key packs the length into its low byte and each name byte into the bytes above it; with
    // at most 7 text bytes this fills 64 bits, so different names never share a key. E.g. length 2
    // and bytes 0xB0, 0xA1 give 0xA1B002.
    std::uint64_t key = length;
    for (std::size_t i = 0; i < length; ++i) key |= std::uint64_t{bytes[1 + i]} << (8 * (i + 1));
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(key, GbkToUtf8Replacing(gbk)).first;
    return it->second;
  }

  // The number of leading bytes that hold whole GBK characters: a lead byte (0x81..0xFE) in
  // the last place has lost its second byte.
  static std::size_t WholeCharacters(const std::uint8_t* gbk, std::size_t length) {
    // Only lead bytes are examined; the byte after a lead is skipped as its second half. E.g.
    // bytes 0x41, 0xB0 of length 2 give 1: the 0x41 counts, the lone lead 0xB0 does not.
    std::size_t i = 0;
    while (i < length) {
      const bool lead = gbk[i] >= 0x81 && gbk[i] <= 0xFE;
      if (!lead) {
        ++i;
      } else if (i + 1 < length) {
        i += 2;
      } else {
        break;
      }
    }
    return i;
  }

 private:
  std::unordered_map<std::uint64_t, std::string> cache_;
};

// Thrown by Fail and by CheckComposites, caught only in ReadLitContent; the offset is where the
// failing record starts (0 for checks that span all composites).
struct ReadError {
  std::string what;
  std::size_t offset;
};

// The object records' kind order; EnterPhase lets the phase stay or rise, never fall.
constexpr std::uint8_t kPhaseStart = 0;
constexpr std::uint8_t kPhaseNodes = 1;
constexpr std::uint8_t kPhaseLines = 2;
constexpr std::uint8_t kPhaseMeshes = 3;
constexpr std::uint8_t kPhaseComposites = 4;
constexpr std::uint8_t kPhaseSettings = 5;

// One pass over the records after the header, writing into the result's content (or handing nodes
// and line-type records to the sink) and throwing ReadError at the first problem, so the caller
// can discard everything read.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, TLitReadResult& result, TLitObjectSink* sink)
      : bytes_(bytes), result_(result), content_(result.Content), sink_(sink) {}

  std::size_t NodeCount() const { return nodeCount_; }
  // Counted from lineNodeCounts_, since Content.Lines stays empty when a sink takes the lines.
  std::size_t LineCount() const { return lineNodeCounts_.size(); }

  void Run() {
    // With a sink the content holds no nodes or lines, so there is nothing to reserve.
    if (sink_ == nullptr) Presize();
    pos_ = kLitRecordsAt;
    while (pos_ < bytes_.size()) {
      recordAt_ = pos_;
      // Only the low 7 bits of a tag byte select the record; the top bit is ignored.
      const auto tag = static_cast<std::uint8_t>(bytes_[pos_++] & 0x7F);
      if (tag == static_cast<std::uint8_t>(TLitTag::End)) {
        result_.EndRecord = true;
        // The trailer is looked for only after the end record; a file that runs out without one
        // has no trailer.
        ReadTrailer();
        break;
      }
      ReadRecord(tag);
    }
    // Runs whether or not the end record was found, so a damaged file's composites are checked
    // too.
    CheckComposites();
  }

 private:
  [[noreturn]] void Fail(std::string what) const { throw ReadError{std::move(what), recordAt_}; }

  // Counts the node and line-type records in a quick pass that only follows the record lengths,
  // so their lists are allocated once. Stops at the first thing it does not follow; the real
  // pass checks everything. Every counted record consumed its bytes, so the reservation is
  // bounded by the file's size.
  void Presize() {
    std::size_t nodes = 0, lines = 0;
    std::size_t pos = kLitRecordsAt;
    // The same 0x6B mask that Body applies byte by byte, applied to four bytes at once.
    auto masked32 = [&](std::size_t at) { return GetU32(bytes_.data() + at) ^ 0x6B6B6B6Bu; };
    while (pos < bytes_.size()) {
      const auto tag = static_cast<TLitTag>(bytes_[pos] & 0x7F);
      ++pos;
      const std::size_t left = bytes_.size() - pos;
      std::size_t body = 0;
      if (tag == TLitTag::Node) {
        body = kLitNodeBodySize;
        ++nodes;
      } else if (tag == TLitTag::Line || tag == TLitTag::Rect || tag == TLitTag::Circle ||
                 tag == TLitTag::Legend) {
        const std::size_t fixed = tag == TLitTag::Circle   ? kLitCircleBodySize
                                  : tag == TLitTag::Legend ? kLitLegendBodySize
                                                           : kLitLineBodySize;
        // Room is needed for the fixed body and the 32-bit node count that follows it.
        if (left < fixed + 4) break;
        const std::uint32_t count = masked32(pos + fixed);
        // Dividing instead of multiplying keeps a huge count from wrapping around.
        if (count > (left - fixed - 4) / 4) break;
        body = fixed + 4 + 4 * std::size_t{count};
        ++lines;
      } else if (tag == TLitTag::Empty) {
        body = 0;
      } else if (tag == TLitTag::Camera) {
        body = kViewBlockSize;
      } else {
        // Any other tag ends the count; the reservation is only a hint, since the real pass
        // appends anyway.
        break;
      }
      if (body > left) break;
      pos += body;
    }
    content_.Nodes.reserve(nodes);
    content_.Lines.reserve(lines);
  }

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  // Unmasks `size` body bytes into `out` and advances.
  void Body(std::uint8_t* out, std::size_t size, const char* what) {
    // Checked before any byte is touched, so a short file fails instead of reading past its end.
    if (size > Remaining()) Fail(std::string(what) + " runs past the end of the file");
    const std::uint8_t* in = bytes_.data() + pos_;
    for (std::size_t i = 0; i < size; ++i) out[i] = in[i] ^ kLitMask;
    pos_ += size;
  }
  std::uint32_t MaskedU32(const char* what) {
    std::uint8_t b[4];
    Body(b, 4, what);
    return GetU32(b);
  }
  // A count of 32-bit cells that must fit in the rest of the file.
  std::uint32_t CellCount(const char* what) {
    const std::uint32_t count = MaskedU32(what);
    // Comparing with Remaining() / 4 keeps 4 x count from overflowing and guarantees Cells reads
    // inside the file.
    if (count > Remaining() / 4) Fail(std::string(what) + " count exceeds the file");
    return count;
  }
  // The caller must have checked that count cells fit (CellCount or the hide-list check).
  void Cells(std::vector<std::uint32_t>& out, std::uint32_t count) {
    out.resize(count);
    const std::uint8_t* in = bytes_.data() + pos_;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* c = in + 4 * std::size_t{i};
      out[i] = GetU32(c) ^ 0x6B6B6B6Bu;
    }
    pos_ += 4 * std::size_t{count};
  }
  std::string String(const char* what) {
    const std::uint32_t length = MaskedU32(what);
    // Checked before the string is allocated, so a huge stored length fails without allocating.
    if (length > Remaining()) Fail(std::string(what) + " length exceeds the file");
    std::string gbk(length, '\0');
    Body(reinterpret_cast<std::uint8_t*>(gbk.data()), length, what);
    return gbk;
  }

  // `b` is an unmasked object body: kind at 0, the state bytes at 1..3, owner at 4, state and
  // group bits at 8 and 9, reference count at 10, the name's length byte at 12 with its text at
  // 13..19, scratch at 20.
  void Head(const std::uint8_t* b, TLitObjectHead& head, TLitTag tag) {
    const std::uint8_t kind = KindCode(b[0]);
    bool ok = false;
    switch (tag) {
      case TLitTag::Node:
        ok = kind == okNode;
        break;
      case TLitTag::Line:
        ok = kind == okOpenLine || kind == okClosedLine;
        break;
      case TLitTag::Rect:
        ok = kind == okRect;
        break;
      case TLitTag::Circle:
        ok = kind == okCircle;
        break;
      case TLitTag::Legend:
        ok = kind == okLegend;
        break;
      case TLitTag::Region:
        ok = kind == okRegion;
        break;
      case TLitTag::Sweep:
        ok = kind == okSweep;
        break;
      case TLitTag::Group:
        ok = kind == okGroup;
        break;
      case TLitTag::Model:
        ok = kind == okModel;
        break;
      case TLitTag::Copy:
        ok = kind == okCopy;
        break;
      default:
        break;
    }
    if (!ok)
      Fail("kind " + std::to_string(b[0]) + " does not match record tag " +
           std::to_string(static_cast<int>(tag)));
    // Checked before decoding, which relies on the name length being at most 7.
    if (b[12] > kObjectNameBytes) Fail("object name longer than 7 bytes");
    head.Kind = kind;
    head.UndoState = b[1];
    head.ChangeFlags = b[2];
    head.SelMode = b[3];
    head.Owner = GetU32(b + 4);
    head.StateBits = b[8];
    head.GroupBits = b[9];
    head.RefCount = GetU16(b + 10);
    head.Name = names_.Decode(b + 12);
    head.Scratch = GetU32(b + 20);
  }

  void EnterPhase(std::uint8_t phase, const char* what) {
    // E.g. a node record after a line record fails; objects after the settings record also fail,
    // since it sets the last phase.
    if (phase_ > phase) Fail(std::string(what) + " record after records of later kinds");
    phase_ = phase;
  }

  // The file id the next object would get; every id below it names an object already read.
  std::uint32_t ObjectsSoFar() const {
    return static_cast<std::uint32_t>(nodeCount_ + LineCount() + content_.Meshes.size() +
                                      content_.Composites.size());
  }

  void ReadRecord(std::uint8_t tagByte) {
    const auto tag = static_cast<TLitTag>(tagByte);
    switch (tag) {
      case TLitTag::Empty:
        return;
      case TLitTag::Camera: {
        std::array<std::uint8_t, kViewBlockSize> b;
        Body(b.data(), b.size(), "camera record");
        // A later camera record replaces an earlier one.
        content_.Camera = KeptView(b);
        return;
      }
      case TLitTag::Node:
        return ReadNode();
      case TLitTag::Line:
      case TLitTag::Rect:
      case TLitTag::Circle:
      case TLitTag::Legend:
        return ReadLine(tag);
      case TLitTag::Settings: {
        std::array<std::uint8_t, TAppOptions::kSize> b;
        Body(b.data(), b.size(), "settings record");
        content_.Settings = TAppOptions::Deserialize(b);
        // Set directly, so any object record after the settings fails in EnterPhase.
        phase_ = kPhaseSettings;
        return;
      }
      case TLitTag::Region:
      case TLitTag::Sweep:
        return ReadMesh(tag);
      case TLitTag::Group:
      case TLitTag::Model:
      case TLitTag::Copy:
        return ReadComposite(tag);
      case TLitTag::ViewRecord: {
        TLitViewRecord record;
        record.Name = GbkToUtf8Replacing(String("view record name"));
        std::array<std::uint8_t, kViewBlockSize> b;
        Body(b.data(), b.size(), "view record");
        record.View = KeptView(b);
        content_.ViewRecords.push_back(std::move(record));
        return;
      }
      case TLitTag::HideList: {
        // The hide-list length is in bytes and must hold whole 32-bit ids.
        const std::uint32_t length = MaskedU32("hide list");
        if (length > Remaining()) Fail("hide list length exceeds the file");
        if (length % 4 != 0) Fail("hide list length is not a whole number of ids");
        std::vector<std::uint32_t> ids;
        Cells(ids, length / 4);
        // Ids are checked against the objects read so far, so a hide list placed before the
        // objects it names fails.
        const std::uint32_t objects = ObjectsSoFar();
        for (const std::uint32_t id : ids)
          if (id >= objects) Fail("hidden object id out of range");
        content_.HideList = std::move(ids);
        return;
      }
      case TLitTag::Texture: {
        TLitTexture texture;
        texture.FileName = GbkToUtf8Replacing(String("texture file name"));
        std::uint8_t b[kLitTextureSettingsSize];
        Body(b, sizeof b, "texture settings");
        texture.OffsetX = static_cast<std::int16_t>(GetU16(b));
        texture.OffsetY = static_cast<std::int16_t>(GetU16(b + 2));
        texture.Width = GetU16(b + 4);
        texture.Height = GetU16(b + 6);
        texture.Rotation = GetU16(b + 8);
        texture.Role = b[10];
        texture.Hue = static_cast<std::int8_t>(b[11]);
        texture.Saturation = static_cast<std::int8_t>(b[12]);
        texture.Lightness = static_cast<std::int8_t>(b[13]);
        // Textures are numbered in file order; mesh texture indices are checked against those read
        // so far.
        content_.Textures.push_back(std::move(texture));
        return;
      }
      case TLitTag::BlockModel:
        // A model's block-model index is checked against the block models read before it.
        content_.BlockModels.push_back(GbkToUtf8Replacing(String("block-model file name")));
        return;
      case TLitTag::Preview: {
        if (Remaining() < 4) Fail("preview size runs past the end of the file");
        // The preview size is read unmasked, like the preview bytes themselves.
        const std::uint32_t size = GetU32(bytes_.data() + pos_);
        pos_ += 4;
        if (size > Remaining()) Fail("preview size exceeds the file");
        content_.Preview.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + size));
        pos_ += size;
        return;
      }
      case TLitTag::End:
        // Never reached: Run stops at the end record before calling ReadRecord.
        return;  // handled by Run
    }
    // Tags outside the enumeration, e.g. 19..127, reject the file.
    Fail("unknown record tag " + std::to_string(tagByte));
  }

  void ReadNode() {
    EnterPhase(kPhaseNodes, "node");
    std::uint8_t b[kLitNodeBodySize];
    Body(b, sizeof b, "node record");
    // With a sink one scratch node is reused for every record; the sink may use it only during its
    // call.
    TLitNode& node = sink_ != nullptr ? scratchNode_ : content_.Nodes.emplace_back();
    Head(b, node.Head, TLitTag::Node);
    node.Position = GetV3(b + kLitHeadSize);
    if (!Finite(node.Position)) Fail("node position is not a finite number");
    // Counted only after every check, so the node count is the next node's id.
    ++nodeCount_;
    if (sink_ != nullptr) sink_->Node(node);
  }

  void ReadLine(TLitTag tag) {
    EnterPhase(kPhaseLines, "line");
    // Sized for the largest body (a circle); lines and rectangles read only their first 36 bytes.
    std::uint8_t b[kLitCircleBodySize];
    const std::size_t size = tag == TLitTag::Circle   ? kLitCircleBodySize
                             : tag == TLitTag::Legend ? kLitLegendBodySize
                                                      : kLitLineBodySize;
    Body(b, size, "line record");
    TLitLine* target = &scratchLine_;
    if (sink_ == nullptr) {
      target = &content_.Lines.emplace_back();
    } else {
      // The scratch record is reused; its node list keeps its capacity.
      std::vector<std::uint32_t> ids = std::move(scratchLine_.Nodes);
      scratchLine_ = TLitLine{};
      scratchLine_.Nodes = std::move(ids);
    }
    TLitLine& line = *target;
    line.Tag = tag;
    Head(b, line.Head, tag);
    const std::uint8_t* f = b + kLitHeadSize;
    line.Width = f[0];
    line.StyleScale = f[1];
    line.StylePattern = static_cast<std::int16_t>(GetU16(f + 2));
    line.Colour = {f[4], f[5], f[6]};
    line.Padding = f[7];
    line.NodeListRef = GetU32(f + 8);
    if (tag == TLitTag::Circle) {
      line.SegmentCount = f[12];
      line.CirclePadding = {f[13], f[14], f[15]};
      line.Centre = GetV3(f + 16);
      if (!Finite(line.Centre)) Fail("circle centre is not a finite number");
    } else if (tag == TLitTag::Legend) {
      line.LegendBaseCount = GetU16(f + 12);
      line.LegendSplit = GetU16(f + 14);
      line.LegendBottom = GetU16(f + 16);
      line.LegendTop = GetU16(f + 18);
      line.LegendDoorRatio = f[20];
      line.LegendFlip = f[21];
      line.LegendType = f[22];
      line.LegendPadding = f[23];
    }
    const std::uint32_t count = CellCount("node list");
    Cells(line.Nodes, count);
    const auto nodes = static_cast<std::uint32_t>(nodeCount_);
    // Nodes all come before line-type records (EnterPhase), so every node id is already known
    // here.
    for (const std::uint32_t id : line.Nodes)
      if (id >= nodes) Fail("node id out of range in a line");
    // Kept for coloured sweeps, which need the node counts of their first two lines.
    lineNodeCounts_.push_back(count);
    if (sink_ != nullptr) sink_->Line(line);
  }

  void ReadMesh(TLitTag tag) {
    EnterPhase(kPhaseMeshes, "mesh");
    const bool sweep = tag == TLitTag::Sweep;
    // Sized for the larger sweep body; a region reads 52 bytes of it.
    std::uint8_t b[kLitSweepBodySize];
    const std::size_t size = sweep ? kLitSweepBodySize : kLitRegionBodySize;
    Body(b, size, "mesh record");
    TLitMesh mesh;
    mesh.Tag = tag;
    Head(b, mesh.Head, tag);
    mesh.Fields.assign(b + kLitHeadSize, b + size);
    const std::uint8_t* f = b + kLitHeadSize;
    // Byte 1 after the head holds the colour mode, bytes 4..23 the five section counts.
    mesh.ColourMode = f[1];
    mesh.LineCount = static_cast<std::int32_t>(GetU32(f + 4));
    mesh.VertexCount = static_cast<std::int32_t>(GetU32(f + 8));
    mesh.FirstIndexCount = static_cast<std::int32_t>(GetU32(f + 12));
    mesh.SecondIndexCount = static_cast<std::int32_t>(GetU32(f + 16));
    mesh.MappingCount = static_cast<std::int32_t>(GetU32(f + 20));
    if (mesh.ColourMode > 2) Fail("unknown colour mode of a mesh");
    if (mesh.LineCount < 0 || mesh.VertexCount < 0 || mesh.FirstIndexCount < 0 ||
        mesh.SecondIndexCount < 0 || mesh.MappingCount < 0)
      Fail("negative count in a mesh");
    const std::uint32_t cells = CellCount("cell list");
    Cells(mesh.Cells, cells);

    const auto l = static_cast<std::uint64_t>(mesh.LineCount);
    const auto v = static_cast<std::uint64_t>(mesh.VertexCount) * (sweep ? 3 : 1);
    const auto a = static_cast<std::uint64_t>(mesh.FirstIndexCount);
    const auto bb = static_cast<std::uint64_t>(mesh.SecondIndexCount);
    const auto m = static_cast<std::uint64_t>(mesh.MappingCount);
    // Each count is below 2^31, so the 64-bit sum cannot overflow.
    const std::uint64_t used = l + v + a + bb + m;
    // A sweep's counts must use every cell; a region's may leave cells over, which are its
    // split-node pairs. E.g. 1 line, 3 vertices, 3 indices, no normals and 1 colour use 8 cells,
    // so a 10-cell region holds one pair.
    if (sweep ? used != cells : used > cells) Fail("mesh counts do not match its cell list");

    const auto nodes = static_cast<std::uint32_t>(nodeCount_);
    const auto lines = static_cast<std::uint32_t>(LineCount());
    auto nodeId = [&](std::uint64_t at) {
      if (mesh.Cells[at] >= nodes) Fail("node id out of range in a mesh");
    };
    for (std::uint64_t i = 0; i < l; ++i) {
      const std::uint32_t id = mesh.Cells[i];
      // A line id must lie in the line-type range: with 5 nodes and 3 line-type objects only 5..7
      // pass; written as id - nodes >= lines so the sum cannot wrap.
      if (id < nodes || id - nodes >= lines) Fail("line id out of range in a mesh");
    }
    // A sweep's vertex cells are raw values and are not checked as ids.
    if (!sweep)
      for (std::uint64_t i = l; i < l + v; ++i) nodeId(i);
    const std::uint64_t mapAt = l + v + a + bb;
    if (mesh.ColourMode == 2) {
      if (m == 0) Fail("textured mesh without its texture index");
      // The first mapping cell is a texture index, checked against the textures read before this
      // record.
      if (mesh.Cells[mapAt] >= content_.Textures.size()) Fail("texture index out of range");
    } else if (mesh.ColourMode == 1 && sweep) {
      if (l < 2) Fail("coloured sweep with fewer than two lines");
      // Cells[0] and Cells[1] were checked above as line ids, so both index lineNodeCounts_
      // safely. E.g. lines of 4 and 5 nodes with VertexCount 3 give 12 raw colour cells; mapping
      // cells after those are node ids.
      const std::uint64_t raw = lineNodeCounts_[mesh.Cells[0] - nodes] +
                                static_cast<std::uint64_t>(mesh.VertexCount) +
                                lineNodeCounts_[mesh.Cells[1] - nodes];
      if (raw > m) Fail("sweep colour cells exceed its mapping");
      for (std::uint64_t i = mapAt + raw; i < mapAt + m; ++i) nodeId(i);
    }
    if (!sweep) {
      // The cells after the counted sections are split-line node ids.
      for (std::uint64_t i = used; i < cells; ++i) nodeId(i);
      CheckRegion(mesh, used);
    }
    content_.Meshes.push_back(std::move(mesh));
  }

  // The sections of a region must describe a drawable surface: three indices per triangle, each
  // naming one of its vertices; one normal per face or per vertex (or none); the colour cells its
  // colour mode asks for; split nodes in pairs.
  void CheckRegion(const TLitMesh& mesh, std::uint64_t used) {
    const auto v = static_cast<std::uint64_t>(mesh.VertexCount);
    const auto a = static_cast<std::uint64_t>(mesh.FirstIndexCount);
    const auto normals = static_cast<std::uint64_t>(mesh.SecondIndexCount);
    const auto m = static_cast<std::uint64_t>(mesh.MappingCount);
    if (a % 3 != 0) Fail("region indices are not three per triangle");
    // Indices follow the line ids and the vertices.
    const std::uint64_t indicesAt = static_cast<std::uint64_t>(mesh.LineCount) + v;
    for (std::uint64_t i = indicesAt; i < indicesAt + a; ++i)
      if (mesh.Cells[i] >= v) Fail("region index beyond its vertices");
    if (normals != 0 && normals != a / 3 && normals != v)
      Fail("region normal count fits neither its triangles nor its vertices");
    // Mode 0 needs one colour, mode 1 one per vertex, mode 2 the index count plus 2; e.g. a
    // textured region of 2 triangles (6 indices) needs 8 mapping cells.
    const std::uint64_t colours = mesh.ColourMode == 0 ? 1 : mesh.ColourMode == 1 ? v : a + 2;
    if (m != colours) Fail("region colour cells do not match its colour mode");
    if ((mesh.Cells.size() - used) % 2 != 0) Fail("region split nodes are not in pairs");
  }

  void ReadComposite(TLitTag tag) {
    EnterPhase(kPhaseComposites, "composite");
    // Sized for the largest body (a model).
    std::uint8_t b[kLitModelBodySize];
    const std::size_t size = tag == TLitTag::Group   ? kLitGroupBodySize
                             : tag == TLitTag::Model ? kLitModelBodySize
                                                     : kLitCopyBodySize;
    Body(b, size, "composite record");
    TLitComposite composite;
    composite.Tag = tag;
    Head(b, composite.Head, tag);
    composite.Fields.assign(b + kLitHeadSize, b + size);
    if (tag == TLitTag::Group) {
      // Member ids are checked only in CheckComposites, since they may name composites that come
      // later.
      Cells(composite.Refs, CellCount("group members"));
    } else {
      composite.Refs.push_back(
          MaskedU32(tag == TLitTag::Model ? "block-model index" : "master id"));
      if (tag == TLitTag::Model) {
        // Block models must come before the models that name them.
        if (composite.Refs[0] >= content_.BlockModels.size())
          Fail("block-model index out of range");
      } else {
        // The id of the first composite: with 10 nodes, 4 line-type objects and 2 meshes it is 16,
        // so with 3 composites read so far a master must be 16..18.
        const std::uint64_t base = nodeCount_ + LineCount() + content_.Meshes.size();
        const std::uint32_t id = composite.Refs[0];
        if (id < base || id - base >= content_.Composites.size())
          Fail("master id of a copy out of range");
        const TLitTag master = content_.Composites[id - base].Tag;
        // A copy may not have another copy as its master.
        if (master != TLitTag::Group && master != TLitTag::Model)
          Fail("master of a copy is neither a group nor a model");
      }
    }
    content_.Composites.push_back(std::move(composite));
  }

  // Group members may name any object, composites that follow included; checked once every
  // object is known. Groups and copies must not contain themselves through any chain.
  void CheckComposites() {
    const std::uint32_t objects = ObjectsSoFar();
    const std::size_t base = nodeCount_ + LineCount() + content_.Meshes.size();
    const std::size_t n = content_.Composites.size();
    for (std::size_t i = 0; i < n; ++i) {
      const TLitComposite& c = content_.Composites[i];
      if (c.Tag != TLitTag::Group) continue;
      for (const std::uint32_t id : c.Refs) {
        // Checked against every object of the file, since all have been read by now.
        if (id >= objects) throw ReadError{"group member id out of range", 0};
      }
    }
    // Depth-first search for a cycle through group members and copy masters.
    std::vector<std::uint8_t> state(n, 0);  // 0 new, 1 on the path, 2 done
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    // Hands back the next composite that `c` names, advancing `edge` past ids that are not
    // composites; a model names none, since its reference is a block-model index.
    auto next = [&](std::size_t c, std::size_t& edge, std::size_t& out) {
      const TLitComposite& comp = content_.Composites[c];
      if (comp.Tag == TLitTag::Model) return false;
      while (edge < comp.Refs.size()) {
        const std::uint32_t ref = comp.Refs[edge++];
        if (ref >= base && ref - base < n) {
          out = ref - base;
          return true;
        }
      }
      return false;
    };
    // An iterative search, so deep nesting cannot exhaust the call stack; finished composites are
    // never entered again, so each is walked once.
    for (std::size_t start = 0; start < n; ++start) {
      if (state[start] != 0) continue;
      state[start] = 1;
      stack.assign(1, {start, 0});
      while (!stack.empty()) {
        // Rebound on every turn, since emplace_back may move the stack's elements.
        auto& [c, edge] = stack.back();
        std::size_t to = 0;
        if (next(c, edge, to)) {
          // Reaching a composite still on the path is a cycle, e.g. a group holding a group that
          // holds the first.
          if (state[to] == 1) throw ReadError{"a group or copy contains itself", 0};
          if (state[to] == 0) {
            state[to] = 1;
            stack.emplace_back(to, 0);
          }
        } else {
          state[c] = 2;
          stack.pop_back();
        }
      }
    }
  }

  // Sections from the trailer offset on: a tag, a 32-bit length, that many bytes; kept as far as
  // they fit. An offset that points back into the records (or the header) or beyond the file
  // leaves the file without a trailer.
  void ReadTrailer() {
    // The trailer offset is stored unmasked in the header.
    const std::uint32_t at = GetU32(bytes_.data() + kLitTrailerAt);
    // pos_ is just past the end record's tag, so an offset into the records or the header, or at
    // or beyond the file's end, means no trailer.
    if (at < pos_ || at >= bytes_.size()) return;
    result_.TrailerFound = true;
    pos_ = at;
    while (Remaining() >= 5) {
      TLitTrailerSection section;
      section.Tag = bytes_[pos_];
      const std::uint32_t length = GetU32(bytes_.data() + pos_ + 1);
      // A section that does not fit ends the trailer; the sections before it are kept.
      if (length > Remaining() - 5) break;
      const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + 5);
      section.Bytes.assign(from, from + length);
      pos_ += 5 + std::size_t{length};
      content_.Trailer.push_back(std::move(section));
    }
  }

  std::span<const std::uint8_t> bytes_;
  TLitReadResult& result_;
  TLitContent& content_;
  // The next unread byte.
  std::size_t pos_ = 0;
  // The tag byte of the record being read, reported by Fail.
  std::size_t recordAt_ = 0;
  std::uint8_t phase_ = kPhaseStart;
  NameDecoder names_;
  TLitObjectSink* sink_ = nullptr;
  // Counted with or without a sink, so node ids are checked either way.
  std::size_t nodeCount_ = 0;
  std::vector<std::uint32_t> lineNodeCounts_;  // node count of each line-type record so far
  TLitNode scratchNode_;
  TLitLine scratchLine_;
};

}  // namespace

bool LitHeaderAccepted(std::span<const std::uint8_t> bytes) {
  // The checks below look only at bytes 0..23.
  if (bytes.size() < 26) return false;
  // The magic at 0, bit 1 of byte 5 clear, bit 6 of byte 10 set, bit 2 of byte 14 clear, bit 7 of
  // byte 19 set, and the 32-bit value at 20 not kLitForbiddenSerial.
  return GetU16(bytes.data()) == kLitMagic && (bytes[5] & 0x02) == 0 && (bytes[10] & 0x40) != 0 &&
         (bytes[14] & 0x04) == 0 && (bytes[19] & 0x80) != 0 &&
         GetU32(bytes.data() + 20) != kLitForbiddenSerial;
}

// Sets exactly the bits and values LitHeaderAccepted checks, after the random fill and the
// diagnostic copy, so every header it makes is accepted.
std::array<std::uint8_t, kLitHeaderSize> MakeLitHeader(
    std::uint64_t seed, const std::optional<std::array<std::uint8_t, 4>>& diagnostic) {
  std::array<std::uint8_t, kLitHeaderSize> h{};
  std::mt19937_64 random(seed);
  // Modulo 255 gives 0..254, so no random byte is 0xFF.
  for (auto& b : h) b = static_cast<std::uint8_t>(random() % 255);
  PutU16(h.data(), kLitMagic);
  h[5] &= static_cast<std::uint8_t>(~0x02);
  // The diagnostic covers bytes 6..9 only, none of the checked bytes.
  if (diagnostic) std::copy(diagnostic->begin(), diagnostic->end(), h.begin() + 6);
  h[10] |= 0x40;
  h[14] &= static_cast<std::uint8_t>(~0x04);
  h[19] |= 0x80;
  // A forbidden serial becomes 1479, which passes.
  if (GetU32(h.data() + 20) == kLitForbiddenSerial) PutU32(h.data() + 20, kLitForbiddenSerial + 1);
  h[24] = 0;
  // The completion mark and trailer offset stay zero until the writer's Finish fills them in.
  std::fill(h.begin() + kLitCompleteAt, h.end(), std::uint8_t{0});
  return h;
}

TLitReadResult ReadLitContent(std::span<const std::uint8_t> bytes) {
  return ReadLitContent(bytes, nullptr);
}

TLitReadResult ReadLitContent(std::span<const std::uint8_t> bytes, TLitObjectSink& sink) {
  return ReadLitContent(bytes, &sink);
}

TLitReadResult ReadLitContent(std::span<const std::uint8_t> bytes, TLitObjectSink* sink) {
  TLitReadResult result;
  result.HeaderAccepted = LitHeaderAccepted(bytes);
  if (!result.HeaderAccepted) {
    result.Problem = "not a project file (header rejected)";
    return result;
  }
  // An accepted header needs only 26 bytes, but the visibility byte and records need 32, so files
  // of 26..31 bytes fail here.
  if (bytes.size() < kLitRecordsAt) {
    result.Problem = "file ends inside its header";
    return result;
  }
  std::copy_n(bytes.begin(), kLitHeaderSize, result.Content.Header.begin());
  result.Content.Visibility = bytes[kLitVisibilityAt];
  result.CompleteMark = GetU16(bytes.data() + kLitCompleteAt) == 2;
  try {
    Reader reader(bytes, result, sink);
    reader.Run();
    result.NodeRecords = reader.NodeCount();
    result.LineRecords = reader.LineCount();
  } catch (const ReadError& error) {
    result.Status = TLitStatus::Invalid;
    result.EndRecord = false;
    result.Content = TLitContent{};
    result.Problem = error.what;
    result.ProblemOffset = error.offset;
    return result;
  }
  // Both are needed: e.g. an end record with 0 at offset 25, or a file that runs out before its
  // end record, is Damaged.
  result.Status =
      result.EndRecord && result.CompleteMark ? TLitStatus::Complete : TLitStatus::Damaged;
  return result;
}

}  // namespace tessane
