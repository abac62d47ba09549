// Writing of the project file: the records in their order, masked, with the trailer.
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

// Turns object names into the bytes of a head's name field. Short ASCII names come back through a
// scratch string whose reference is good only until the next call. Other names are cut to
// kObjectNameBytes, converted once, and cached by their UTF-8 text, so a repeated name costs one
// lookup.
class NameEncoder {
 public:
  // The GBK bytes of a name, cut to 7 bytes on a character boundary.
  const std::string& Encode(const std::string& utf8) {
    // ASCII bytes are the same in GBK, so a name that already fits needs no conversion or cache
    // entry.
    if (utf8.size() <= kObjectNameBytes && IsAscii(utf8)) {
      scratch_ = utf8;
      return scratch_;
    }
    auto it = cache_.find(utf8);
    if (it == cache_.end())
      it = cache_.emplace(utf8, Utf8ToGbkReplacing(TruncateToGbkBytes(utf8, kObjectNameBytes)))
               .first;
    return it->second;
  }

 private:
  std::string scratch_;
  std::unordered_map<std::string, std::string> cache_;
};

// Appends to a borrowed output vector. A pointer returned by Grow stays valid only until the next
// append, because resize may move the data, so every caller fills its bytes before writing more.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  std::uint8_t* Grow(std::size_t n) {
    const std::size_t at = out_.size();
    out_.resize(at + n);
    return out_.data() + at;
  }
  void Tag(TLitTag tag) { out_.push_back(static_cast<std::uint8_t>(tag)); }
  // Masks everything written since `from`.
  void Mask(std::size_t from) {
    // Each record passes the size taken just after its tag, so tag bytes stay plain and only
    // bodies are XORed; masking the same range twice would restore it.
    for (std::size_t i = from; i < out_.size(); ++i) out_[i] ^= kLitMask;
  }
  std::size_t Size() const { return out_.size(); }

  // Head layout: bytes 0-3 are single-byte fields, 4-7 the owner, 8-9 the bit fields, 10-11 the
  // ref count, 12 the name length, 13-19 the zero-padded name and 20-23 the scratch value. The
  // memcpy relies on Encode's cut to fit the seven cleared bytes.
  void Head(std::uint8_t* p, const TLitObjectHead& head) {
    p[0] = head.Kind;
    p[1] = head.UndoState;
    p[2] = head.ChangeFlags;
    p[3] = head.SelMode;
    PutU32(p + 4, head.Owner);
    p[8] = head.StateBits;
    p[9] = head.GroupBits;
    PutU16(p + 10, head.RefCount);
    const std::string& name = names_.Encode(head.Name);
    p[12] = static_cast<std::uint8_t>(name.size());
    std::memset(p + 13, 0, 7);
    std::memcpy(p + 13, name.data(), name.size());
    PutU32(p + 20, head.Scratch);
  }
  // Count-prefixed list: a u32 count, then each cell as a u32, so {5, 9} takes 12 bytes.
  void Cells(const std::vector<std::uint32_t>& cells) {
    std::uint8_t* p = Grow(4 + 4 * cells.size());
    PutU32(p, static_cast<std::uint32_t>(cells.size()));
    for (std::size_t i = 0; i < cells.size(); ++i) PutU32(p + 4 + 4 * i, cells[i]);
  }
  // The u32 prefix is the GBK byte count after conversion, not the UTF-8 length, so non-ASCII text
  // changes size.
  void String(std::string_view utf8) {
    const std::string gbk = Utf8ToGbkReplacing(utf8);
    std::uint8_t* p = Grow(4 + gbk.size());
    PutU32(p, static_cast<std::uint32_t>(gbk.size()));
    std::memcpy(p + 4, gbk.data(), gbk.size());
  }

 private:
  std::vector<std::uint8_t>& out_;
  NameEncoder names_;
};

// Only a reserve hint. It allows 1024 bytes for the header and fixed records, and counts every
// line at the circle body size, every mesh at the sweep size, every composite at the model size
// and each view record at 100 bytes. A low guess only costs a reallocation.
std::size_t EstimateSize(const TLitContent& c) {
  std::size_t size = 1024 + c.Preview.size() + c.Nodes.size() * (1 + kLitNodeBodySize);
  for (const TLitLine& line : c.Lines) size += 1 + kLitCircleBodySize + 4 + 4 * line.Nodes.size();
  for (const TLitMesh& mesh : c.Meshes) size += 1 + kLitSweepBodySize + 4 + 4 * mesh.Cells.size();
  for (const TLitComposite& comp : c.Composites)
    size += 1 + kLitModelBodySize + 4 + 4 * comp.Refs.size();
  size += 4 * c.HideList.size() + 100 * c.ViewRecords.size();
  return size;
}

}  // namespace

// Keeps the offset where this file starts in the output, so Finish patches the right header even
// when the vector already held bytes.
struct TLitStreamWriter::State {
  explicit State(std::vector<std::uint8_t>& out) : w(out), start(out.size()) {}
  Writer w;
  std::size_t start;  // where the file begins in the output
};

TLitStreamWriter::TLitStreamWriter(std::vector<std::uint8_t>& out)
    : out_(out), state_(std::make_unique<State>(out)) {}
TLitStreamWriter::~TLitStreamWriter() = default;

// Zeroes the header from kLitCompleteAt to its end, so these bytes hold no completion mark until
// Finish writes it. Then come the plain visibility byte, an optional unmasked preview, the Empty
// tag, and the masked camera, texture and block model records.
void TLitStreamWriter::Begin(const TLitContent& c) {
  Writer& w = state_->w;
  std::uint8_t* header = w.Grow(kLitHeaderSize);
  std::copy(c.Header.begin(), c.Header.end(), header);
  std::fill(header + kLitCompleteAt, header + kLitHeaderSize, std::uint8_t{0});
  out_.push_back(c.Visibility);

  // The preview has a u32 length and is never masked; an empty preview writes no record.
  if (!c.Preview.empty()) {
    w.Tag(TLitTag::Preview);
    PutU32(w.Grow(4), static_cast<std::uint32_t>(c.Preview.size()));
    out_.insert(out_.end(), c.Preview.begin(), c.Preview.end());
  }
  w.Tag(TLitTag::Empty);
  w.Tag(TLitTag::Camera);
  std::size_t at = w.Size();
  // Content without a camera writes the default TViewState, so the camera record is always
  // present.
  EncodeViewBlock(c.Camera.value_or(TViewState{}),
                  std::span<std::uint8_t, kViewBlockSize>(w.Grow(kViewBlockSize), kViewBlockSize));
  w.Mask(at);

  for (const TLitTexture& t : c.Textures) {
    w.Tag(TLitTag::Texture);
    at = w.Size();
    w.String(t.FileName);
    std::uint8_t* p = w.Grow(kLitTextureSettingsSize);
    // The casts keep the low 16 bits, so a value of -1 is stored as 0xFFFF.
    PutU16(p, static_cast<std::uint16_t>(t.OffsetX));
    PutU16(p + 2, static_cast<std::uint16_t>(t.OffsetY));
    PutU16(p + 4, t.Width);
    PutU16(p + 6, t.Height);
    PutU16(p + 8, t.Rotation);
    p[10] = t.Role;
    // Hue, saturation and lightness keep only their low 8 bits.
    p[11] = static_cast<std::uint8_t>(t.Hue);
    p[12] = static_cast<std::uint8_t>(t.Saturation);
    p[13] = static_cast<std::uint8_t>(t.Lightness);
    w.Mask(at);
  }
  for (const std::string& name : c.BlockModels) {
    w.Tag(TLitTag::BlockModel);
    at = w.Size();
    w.String(name);
    w.Mask(at);
  }
}

void TLitStreamWriter::Node(const TLitNode& node) {
  Writer& w = state_->w;
  w.Tag(TLitTag::Node);
  const std::size_t at = w.Size();
  std::uint8_t* p = w.Grow(kLitNodeBodySize);
  w.Head(p, node.Head);
  // The position follows the head directly and is masked together with it.
  PutV3(p + kLitHeadSize, node.Position);
  w.Mask(at);
}

void TLitStreamWriter::Line(const TLitLine& line) {
  Writer& w = state_->w;
  w.Tag(line.Tag);
  const std::size_t at = w.Size();
  // Circle and legend add their own fields from byte 12 of the line fields; any other tag gets the
  // plain line body size.
  const std::size_t size = line.Tag == TLitTag::Circle   ? kLitCircleBodySize
                           : line.Tag == TLitTag::Legend ? kLitLegendBodySize
                                                         : kLitLineBodySize;
  std::uint8_t* p = w.Grow(size);
  w.Head(p, line.Head);
  std::uint8_t* f = p + kLitHeadSize;
  f[0] = line.Width;
  f[1] = line.StyleScale;
  PutU16(f + 2, static_cast<std::uint16_t>(line.StylePattern));
  f[4] = line.Colour.r;
  f[5] = line.Colour.g;
  f[6] = line.Colour.b;
  f[7] = line.Padding;
  PutU32(f + 8, line.NodeListRef);
  if (line.Tag == TLitTag::Circle) {
    f[12] = line.SegmentCount;
    std::copy(line.CirclePadding.begin(), line.CirclePadding.end(), f + 13);
    PutV3(f + 16, line.Centre);
  } else if (line.Tag == TLitTag::Legend) {
    PutU16(f + 12, line.LegendBaseCount);
    PutU16(f + 14, line.LegendSplit);
    PutU16(f + 16, line.LegendBottom);
    PutU16(f + 18, line.LegendTop);
    f[20] = line.LegendDoorRatio;
    f[21] = line.LegendFlip;
    f[22] = line.LegendType;
    f[23] = line.LegendPadding;
  }
  // The node list follows the fixed body and falls inside the same masked range.
  w.Cells(line.Nodes);
  w.Mask(at);
}

void TLitStreamWriter::Mesh(const TLitMesh& mesh) {
  Writer& w = state_->w;
  w.Tag(mesh.Tag);
  const std::size_t at = w.Size();
  // Any tag other than Sweep is written at the region body size.
  const std::size_t size = mesh.Tag == TLitTag::Sweep ? kLitSweepBodySize : kLitRegionBodySize;
  std::uint8_t* p = w.Grow(size);
  w.Head(p, mesh.Head);
  std::uint8_t* f = p + kLitHeadSize;
  // Fields are zeroed, raw Fields are laid over them up to the body size, and then the named
  // values overwrite byte 1 and bytes 4-23, so those values override whatever Fields held there.
  std::fill(f, p + size, std::uint8_t{0});
  std::copy_n(mesh.Fields.begin(), std::min(mesh.Fields.size(), size - kLitHeadSize), f);
  f[1] = mesh.ColourMode;
  PutU32(f + 4, static_cast<std::uint32_t>(mesh.LineCount));
  PutU32(f + 8, static_cast<std::uint32_t>(mesh.VertexCount));
  PutU32(f + 12, static_cast<std::uint32_t>(mesh.FirstIndexCount));
  PutU32(f + 16, static_cast<std::uint32_t>(mesh.SecondIndexCount));
  PutU32(f + 20, static_cast<std::uint32_t>(mesh.MappingCount));
  w.Cells(mesh.Cells);
  w.Mask(at);
}

void TLitStreamWriter::Composite(const TLitComposite& comp) {
  Writer& w = state_->w;
  w.Tag(comp.Tag);
  const std::size_t at = w.Size();
  // A tag that is neither Group nor Model is written at the copy body size.
  const std::size_t size = comp.Tag == TLitTag::Group   ? kLitGroupBodySize
                           : comp.Tag == TLitTag::Model ? kLitModelBodySize
                                                        : kLitCopyBodySize;
  std::uint8_t* p = w.Grow(size);
  w.Head(p, comp.Head);
  std::fill(p + kLitHeadSize, p + size, std::uint8_t{0});
  std::copy_n(comp.Fields.begin(), std::min(comp.Fields.size(), size - kLitHeadSize),
              p + kLitHeadSize);
  // A group stores its whole reference list with a count. Model and copy store a single u32: the
  // first reference, or 0 when Refs is empty. Any further refs are dropped.
  if (comp.Tag == TLitTag::Group) {
    w.Cells(comp.Refs);
  } else {
    PutU32(w.Grow(4), comp.Refs.empty() ? 0u : comp.Refs[0]);
  }
  w.Mask(at);
}

void TLitStreamWriter::Finish(const TLitContent& c) {
  Writer& w = state_->w;
  w.Tag(TLitTag::Settings);
  std::size_t at = w.Size();
  // Content without settings writes the serialized default TAppOptions.
  const auto settings = c.Settings.value_or(TAppOptions{}).Serialize();
  std::copy(settings.begin(), settings.end(), w.Grow(settings.size()));
  w.Mask(at);

  if (!c.HideList.empty()) {
    w.Tag(TLitTag::HideList);
    at = w.Size();
    std::uint8_t* p = w.Grow(4 + 4 * c.HideList.size());
    // The length field counts bytes, not entries, so three slots give 12.
    PutU32(p, static_cast<std::uint32_t>(4 * c.HideList.size()));
    for (std::size_t i = 0; i < c.HideList.size(); ++i) PutU32(p + 4 + 4 * i, c.HideList[i]);
    w.Mask(at);
  }
  for (const TLitViewRecord& record : c.ViewRecords) {
    w.Tag(TLitTag::ViewRecord);
    at = w.Size();
    w.String(record.Name);
    EncodeViewBlock(record.View, std::span<std::uint8_t, kViewBlockSize>(w.Grow(kViewBlockSize),
                                                                         kViewBlockSize));
    w.Mask(at);
  }
  w.Tag(TLitTag::End);

  std::uint8_t* header = out_.data() + state_->start;
  // The completion mark of 2 and the trailer offset are written only after End. The offset is
  // measured from start, so it equals the file's size up to and including the End tag.
  PutU16(header + kLitCompleteAt, 2);
  PutU32(header + kLitTrailerAt, static_cast<std::uint32_t>(out_.size() - state_->start));

  // Trailer sections are appended unmasked as tag byte, u32 length and bytes; content without any
  // gets two empty sections tagged 1 and 2.
  std::vector<TLitTrailerSection> trailer = c.Trailer;
  if (trailer.empty()) trailer = {{1, {}}, {2, {}}};
  for (const TLitTrailerSection& section : trailer) {
    out_.push_back(section.Tag);
    PutU32(w.Grow(4), static_cast<std::uint32_t>(section.Bytes.size()));
    out_.insert(out_.end(), section.Bytes.begin(), section.Bytes.end());
  }
}

// Calls the stream writer in the order it needs: Begin, all nodes, lines, meshes and composites,
// then Finish. A record written after Finish would land behind the trailer.
std::vector<std::uint8_t> WriteLitContent(const TLitContent& c) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(EstimateSize(c));
  TLitStreamWriter writer(bytes);
  writer.Begin(c);
  for (const TLitNode& node : c.Nodes) writer.Node(node);
  for (const TLitLine& line : c.Lines) writer.Line(line);
  for (const TLitMesh& mesh : c.Meshes) writer.Mesh(mesh);
  for (const TLitComposite& comp : c.Composites) writer.Composite(comp);
  writer.Finish(c);
  return bytes;
}

}  // namespace tessane
