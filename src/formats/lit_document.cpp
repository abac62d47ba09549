#include "formats/lit_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "geometry/byte_fields.h"
#include "platform/text_encoding.h"
#include "scene/meshes.h"
#include "scene/object_pool.h"
#include "scene/solids.h"
#include "scene/sweeps.h"

namespace tessane {

namespace {

constexpr std::string_view kSaveFailedMessage = "保存文件失败!";

TLitObjectHead HeadOf(const TPickAbleObject& object) {
  TLitObjectHead head;
  head.Kind = object.Kind;
  head.UndoState = object.UndoState;
  head.ChangeFlags = object.ChangeFlags;
  head.SelMode = object.SelMode;
  head.StateBits = object.StateBits;
  head.GroupBits = object.GroupBits;
  head.RefCount = object.RefCount;
  head.Name = object.NameText();
  return head;
}

// Fields a loaded object keeps from its head; the rest starts cleared.
void TakeHead(TPickAbleObject& object, const TLitObjectHead& head) {
  object.StateBits = head.StateBits;
  // No composite holds anything yet, so no loaded object is a member of one.
  object.GroupBits = 0;
  object.ChangeFlags = 0;
  object.SelMode = 0;
  object.UndoState = usNone;
  object.Tag = 0;
  object.SetNameSilently(TObjectName::FromText(head.Name));
}

// The line-type records that become objects: plain kinds whose node counts keep their rules.
bool KeepsLine(const TLitLine& line) {
  const std::size_t n = line.Nodes.size();
  switch (line.Tag) {
    case TLitTag::Line:
      return n >= 2;
    case TLitTag::Rect:
      return n == 4;
    case TLitTag::Circle:
      return n >= 3 && n == line.SegmentCount;
    default:
      return false;
  }
}

std::unique_ptr<TLineGL> MakeLine(const TLitLine& record, const std::vector<TVertexGL*>& nodes) {
  std::unique_ptr<TLineGL> line;
  if (record.Tag == TLitTag::Rect) {
    line = std::make_unique<TRectGL>();
  } else if (record.Tag == TLitTag::Circle) {
    auto circle = std::make_unique<TCircleGL>();
    circle->SetShape(record.SegmentCount, record.Centre);
    line = std::move(circle);
  } else {
    line = std::make_unique<TLineGL>();
    // A closed line of two nodes is an open line.
    line->Kind = record.Nodes.size() == 2 ? okOpenLine : record.Head.Kind;
  }
  // The attribute setters also write the sticky defaults of new objects; loading must not.
  TLineStyle& sticky = AppOptions().Style(line->StyleGroup());
  const TLineStyle before = sticky;
  line->SetColour(record.Colour);
  line->SetWidth(record.Width);
  line->SetStyleScale(record.StyleScale);
  sticky = before;
  line->LoadStylePattern(record.StylePattern);
  line->ReserveNodes(record.Nodes.size());
  for (const std::uint32_t id : record.Nodes) line->AddNode(nodes[id]);
  TakeHead(*line, record.Head);
  return line;
}

// The record tag a line-type object is written under; none for kinds not written yet.
std::optional<TLitTag> LineTagOf(const TLineGL& line) {
  switch (line.Kind) {
    case okOpenLine:
    case okClosedLine:
      return TLitTag::Line;
    case okRect:
      return TLitTag::Rect;
    case okCircle:
      return TLitTag::Circle;
    default:
      return std::nullopt;  // legends arrive with their own class
  }
}

std::vector<TLitTexture>& TexturesOf(const TLitDocument& doc) {
  return doc.Textures != nullptr ? *doc.Textures : LitTextures();
}

std::int32_t HandleCell(const TPickAbleObject& object) {
  return static_cast<std::int32_t>(TObjectPool::HandleOf(&object));
}

}  // namespace

std::vector<TLitTexture>& LitTextures() {
  static std::vector<TLitTexture> textures;
  return textures;
}

// ---- saving ----

namespace {

// Receives the document in file order while it is written.
struct TWalkTarget {
  virtual ~TWalkTarget() = default;
  virtual void Begin(const TLitContent& frame) = 0;
  virtual void Node(const TLitNode& node) = 0;
  virtual void Line(const TLitLine& line) = 0;
  virtual void Mesh(const TLitMesh& mesh) = 0;
  virtual void Composite(const TLitComposite& composite) = 0;
  virtual void Finish(const TLitContent& frame) = 0;
};

// Whether a composite has a record: groups, models and copies (billboards have none).
bool CompositeWritable(const TPickAbleObject& object) {
  return object.Kind == okGroup || object.Kind == okModel || object.Kind == okCopy;
}

void PutMatrix(std::uint8_t* p, const TM44f& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) std::memcpy(p + 16 * r + 4 * c, &m.m[r][c], 4);
}

TM44f GetMatrix(const std::uint8_t* p) {
  TM44f m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) std::memcpy(&m.m[r][c], p + 16 * r + 4 * c, 4);
  return m;
}

// The record of a group, model or copy whose ids (Tag - 1) and block-model numbers are known.
// Members without a record (kinds the file cannot hold) are left out of a group's list.
void FillCompositeRecord(const TPickAbleObject& object, const std::vector<std::string>& blockModels,
                         TLitComposite& record) {
  record.Head = HeadOf(object);
  record.Refs.clear();
  if (const auto* group = dynamic_cast<const TGroupGL*>(&object)) {
    record.Tag = TLitTag::Group;
    record.Fields.assign(kLitGroupBodySize - kLitHeadSize, 0);
    record.Fields[0] = group->Pickable;
    std::copy(group->Padding.begin(), group->Padding.end(), record.Fields.begin() + 1);
    for (const TPickAbleObject* m : group->Members())
      if (m->Tag > 0) record.Refs.push_back(static_cast<std::uint32_t>(m->Tag - 1));
  } else if (const auto* model = dynamic_cast<const TGhostGL*>(&object)) {
    record.Tag = TLitTag::Model;
    record.Fields.assign(kLitModelBodySize - kLitHeadSize, 0);
    std::uint8_t* p = record.Fields.data();
    PutMatrix(p, model->Matrix);
    p[64] = model->Mirrored;
    p[65] = model->TexturesOff;
    p[66] = model->SelfIllum;
    p[67] = model->Transparency;
    p[68] = model->BlendColour.r;
    p[69] = model->BlendColour.g;
    p[70] = model->BlendColour.b;
    p[71] = model->NeedsNormalize;
    const auto at = std::find(blockModels.begin(), blockModels.end(), model->Resource);
    record.Refs.push_back(static_cast<std::uint32_t>(at - blockModels.begin()));
  } else if (const auto* copy = dynamic_cast<const TProxyGL*>(&object)) {
    record.Tag = TLitTag::Copy;
    record.Fields.assign(kLitCopyBodySize - kLitHeadSize, 0);
    PutMatrix(record.Fields.data(), copy->Matrix);
    record.Refs.push_back(static_cast<std::uint32_t>(copy->Master()->Tag - 1));
  }
}

std::size_t SweepRawColourCells(const TLoftGL& sweep);

// Whether a region or sweep can be written: every line is a written line-type object of the
// document, a textured one names a texture of the table, and a sweep's node colours name nodes of
// the document.
bool RegionWritable(const TLitDocument& doc, const TMeshGL& region) {
  for (std::size_t i = 0; i < region.LineCount(); ++i) {
    const TLineGL* line = region.Line(i);
    if (line->OwnerCollection() != doc.Lines || !LineTagOf(*line)) return false;
  }
  if (region.ColourMode() == cmTexture) {
    const std::int32_t texture = region.Texture();
    if (texture < 1 || static_cast<std::size_t>(texture) > TexturesOf(doc).size()) return false;
  }
  if (const auto* sweep = dynamic_cast<const TLoftGL*>(&region)) {
    if (sweep->IsDegenerate()) return false;
    if (sweep->ColourMode() == cmVertex)
      for (std::size_t i = sweep->ColourCells(); i-- > SweepRawColourCells(*sweep);) {
        const auto* node = dynamic_cast<const TVertexGL*>(static_cast<const TPickAbleObject*>(
            TObjectPool::At(static_cast<TObjectHandle>(sweep->ColourCell(i)))));
        if (node == nullptr || node->OwnerCollection() != doc.Nodes) return false;
      }
  }
  return true;
}

// The colour cells of a sweep in vertex-colour mode that are not node references: one per vertex,
// then one per node of the path and of the profile.
std::size_t SweepRawColourCells(const TLoftGL& sweep) {
  return std::min(sweep.ColourCells(),
                  sweep.VertexCount() + sweep.Path()->NodeSlots() + sweep.Profile()->NodeSlots());
}

// The file id of a node a region holds (its Tag is id + 1 while the document is written).
std::uint32_t NodeIdOf(const TLitDocument& doc, const TVertexGL* node) {
  if (node->OwnerCollection() != doc.Nodes || node->Tag <= 0)
    throw std::logic_error("a region holds a node outside the node collection");
  return static_cast<std::uint32_t>(node->Tag - 1);
}

// The part of a mesh record regions and sweeps share: tag, head, counts and the first 24 bytes
// of the body (flags, colour mode, transparency, self-illumination, the five counts); the rest of
// the body (`bodySize` in all) is zero.
void FillMeshHead(const TMeshGL& mesh, TLitTag tag, std::size_t bodySize, TLitMesh& record) {
  const TMeshFields& f = mesh.Fields();
  record.Tag = tag;
  record.Head = HeadOf(mesh);
  record.ColourMode = f.ColourMode;
  record.LineCount = f.LineCount;
  record.VertexCount = f.VertexCount;
  record.FirstIndexCount = f.IndexCount;
  record.SecondIndexCount = f.NormalCount;
  record.MappingCount = f.ColourCells;
  record.Fields.assign(bodySize - kLitHeadSize, 0);
  std::uint8_t* p = record.Fields.data();
  p[0] = f.MeshFlags;
  p[1] = f.ColourMode;
  p[2] = f.Transparency;
  p[3] = f.SelfIllum;
  const std::int32_t counts[] = {f.LineCount, f.VertexCount, f.IndexCount, f.NormalCount,
                                 f.ColourCells};
  for (std::size_t i = 0; i < 5; ++i) PutU32(p + 4 + 4 * i, static_cast<std::uint32_t>(counts[i]));
}

// The mesh fields a region or sweep record stores.
TMeshFields MeshFieldsOf(const TLitMesh& record) {
  TMeshFields fields;
  fields.MeshFlags = record.Fields[0];
  fields.ColourMode = record.ColourMode;
  fields.Transparency = record.Fields[2];
  fields.SelfIllum = record.Fields[3];
  fields.LineCount = record.LineCount;
  fields.VertexCount = record.VertexCount;
  fields.IndexCount = record.FirstIndexCount;
  fields.NormalCount = record.SecondIndexCount;
  fields.ColourCells = record.MappingCount;
  return fields;
}

// The region record: the fields of the mesh, its cells with objects as file ids and the texture
// reference as the file's texture index (`textureIds`: table position -> file index).
void FillRegionRecord(const TLitDocument& doc, const TContourGL& region,
                      const std::vector<std::uint32_t>& textureIds, TLitMesh& record) {
  FillMeshHead(region, TLitTag::Region, kLitRegionBodySize, record);

  const std::vector<std::int32_t>& cells = region.Data().Cells();
  record.Cells.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    record.Cells[i] = static_cast<std::uint32_t>(cells[i]);
  for (std::size_t i = 0; i < region.LineCount(); ++i)
    record.Cells[i] = static_cast<std::uint32_t>(region.Line(i)->Tag - 1);
  for (std::size_t i = 0; i < region.VertexCount(); ++i)
    record.Cells[region.VerticesAt() + i] = NodeIdOf(doc, region.Vertex(i));
  if (region.ColourMode() == cmTexture)
    record.Cells[region.ColoursAt()] = textureIds[static_cast<std::size_t>(region.Texture() - 1)];
  for (std::size_t i = region.SplitAt(); i < cells.size(); ++i)
    record.Cells[i] = NodeIdOf(doc, region.SplitNode((i - region.SplitAt()) / 2,
                                                     static_cast<int>((i - region.SplitAt()) % 2)));
}

// The sweep record: as a region's, with the 32 bytes of a sweep's body (its relative angle
// last), vertices as raw points and, in vertex-colour mode, the node references as file ids.
void FillSweepRecord(const TLitDocument& doc, const TLoftGL& sweep,
                     const std::vector<std::uint32_t>& textureIds, TLitMesh& record) {
  FillMeshHead(sweep, TLitTag::Sweep, kLitSweepBodySize, record);
  PutU32(record.Fields.data() + 28, static_cast<std::uint32_t>(sweep.StoredRelativeAngle()));

  const std::vector<std::int32_t>& cells = sweep.Data().Cells();
  record.Cells.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    record.Cells[i] = static_cast<std::uint32_t>(cells[i]);
  for (std::size_t i = 0; i < sweep.LineCount(); ++i)
    record.Cells[i] = static_cast<std::uint32_t>(sweep.Line(i)->Tag - 1);
  if (sweep.ColourMode() == cmTexture)
    record.Cells[sweep.ColoursAt()] = textureIds[static_cast<std::size_t>(sweep.Texture() - 1)];
  if (sweep.ColourMode() == cmVertex)
    for (std::size_t i = SweepRawColourCells(sweep); i < sweep.ColourCells(); ++i)
      record.Cells[sweep.ColoursAt() + i] =
          NodeIdOf(doc, static_cast<const TVertexGL*>(
                            TObjectPool::At(static_cast<TObjectHandle>(sweep.ColourCell(i)))));
}

// Numbers the objects (nodes from 0, then line-type objects) in their Tag while it hands them
// to `target`, and fills the frame: header, visibility, preview, camera and settings first, hide
// list, view records and note once every object has its id. Tags are 0 again afterwards, also
// when something throws. Answers the number of objects nothing could be written for.
std::size_t WalkDocument(const TLitDocument& doc,
                         const std::array<std::uint8_t, kLitHeaderSize>& header, TLitContent& frame,
                         TWalkTarget& target) {
  frame.Header = header;
  frame.Visibility = static_cast<std::uint8_t>((doc.Nodes->Shown() ? kLitNodesShown : 0) |
                                               (doc.Lines->Shown() ? kLitLinesShown : 0) |
                                               (doc.Meshes->Shown() ? kLitMeshesShown : 0) |
                                               (doc.Solids->Shown() ? kLitCompositesShown : 0));
  if (doc.Preview != nullptr) frame.Preview = *doc.Preview;
  frame.Camera = doc.Camera->RecordState();
  frame.Settings = *doc.Options;
  // Only the textures that written regions use, numbered in table order.
  const std::vector<TLitTexture>& table = TexturesOf(doc);
  std::vector<std::uint32_t> textureIds(table.size(), 0);
  {
    std::vector<bool> used(table.size(), false);
    doc.Meshes->ForEach([&](TPickAbleObject& object) {
      const auto* region = dynamic_cast<const TMeshGL*>(&object);
      if (region != nullptr && region->ColourMode() == cmTexture && RegionWritable(doc, *region))
        used[static_cast<std::size_t>(region->Texture() - 1)] = true;
    });
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (!used[i]) continue;
      textureIds[i] = static_cast<std::uint32_t>(frame.Textures.size());
      frame.Textures.push_back(table[i]);
    }
  }
  // The block models that models use, numbered in the order of their first use.
  doc.Solids->ForEach([&](TPickAbleObject& object) {
    const auto* model = dynamic_cast<const TGhostGL*>(&object);
    if (model != nullptr && std::find(frame.BlockModels.begin(), frame.BlockModels.end(),
                                      model->Resource) == frame.BlockModels.end())
      frame.BlockModels.push_back(model->Resource);
  });
  target.Begin(frame);

  // Ids go into the objects' scratch Tag as id + 1, so 0 means "not written".
  std::vector<TPickAbleObject*> tagged;
  struct Untag {
    std::vector<TPickAbleObject*>& objects;
    ~Untag() {
      for (TPickAbleObject* o : objects) o->Tag = 0;
    }
  } untag{tagged};
  std::size_t skipped = 0;
  std::uint32_t nextId = 0;

  tagged.reserve(doc.Nodes->Count() + doc.Lines->Count() + doc.Meshes->Count());
  TLitNode nodeRecord;
  doc.Nodes->ForEach([&](TPickAbleObject& object) {
    auto& node = static_cast<TVertexGL&>(object);
    tagged.push_back(&node);
    node.Tag = static_cast<std::int32_t>(++nextId);
    nodeRecord.Head = HeadOf(node);
    nodeRecord.Position = node.Position();
    target.Node(nodeRecord);
  });
  TLitLine record;
  doc.Lines->ForEach([&](TPickAbleObject& object) {
    auto& line = static_cast<TLineGL&>(object);
    const std::optional<TLitTag> tag = LineTagOf(line);
    if (!tag) {
      ++skipped;
      return;
    }
    record.Tag = *tag;
    record.Head = HeadOf(line);
    record.Width = line.Width();
    record.StyleScale = line.StyleScale();
    record.StylePattern = line.StylePattern();
    record.Colour = line.Colour();
    record.SegmentCount = 0;
    record.Centre = {};
    if (const auto* circle = dynamic_cast<const TCircleGL*>(&line)) {
      record.SegmentCount = circle->SegmentCount();
      record.Centre = circle->Centre();
    }
    record.Nodes.clear();
    for (const TVertexGL* node : line.Nodes()) {
      if (node->OwnerCollection() != doc.Nodes || node->Tag <= 0)
        throw std::logic_error("a line holds a node outside the node collection");
      record.Nodes.push_back(static_cast<std::uint32_t>(node->Tag - 1));
    }
    tagged.push_back(&line);
    line.Tag = static_cast<std::int32_t>(++nextId);
    target.Line(record);
  });
  // Regions and sweeps follow the line-type objects; composites have no classes yet: they get no
  // ids and nothing is written for them.
  TLitMesh meshRecord;
  doc.Meshes->ForEach([&](TPickAbleObject& object) {
    auto* mesh = dynamic_cast<TMeshGL*>(&object);
    if (mesh == nullptr || !RegionWritable(doc, *mesh)) {
      ++skipped;
      return;
    }
    if (auto* sweep = dynamic_cast<TLoftGL*>(mesh))
      FillSweepRecord(doc, *sweep, textureIds, meshRecord);
    else
      FillRegionRecord(doc, static_cast<TContourGL&>(*mesh), textureIds, meshRecord);
    tagged.push_back(mesh);
    mesh->Tag = static_cast<std::int32_t>(++nextId);
    target.Mesh(meshRecord);
  });
  // Composites: every group, model and copy takes its id first, since a group may hold members
  // written after it; then the records follow in collection order.
  std::vector<TPickAbleObject*> composites;
  doc.Solids->ForEach([&](TPickAbleObject& object) {
    const auto* copy = dynamic_cast<const TProxyGL*>(&object);
    if (!CompositeWritable(object) ||
        (object.Kind == okCopy && (copy == nullptr || copy->Master() == nullptr))) {
      ++skipped;
      return;
    }
    composites.push_back(&object);
    tagged.push_back(&object);
    object.Tag = static_cast<std::int32_t>(++nextId);
  });
  TLitComposite compositeRecord;
  for (TPickAbleObject* object : composites) {
    FillCompositeRecord(*object, frame.BlockModels, compositeRecord);
    target.Composite(compositeRecord);
  }

  for (const TPickAbleObject* object : *doc.HideList) {
    if (object == nullptr || object->Tag <= 0) continue;
    const TbaseColl* owner = object->OwnerCollection();
    if (owner != doc.Nodes && owner != doc.Lines && owner != doc.Meshes && owner != doc.Solids)
      continue;
    frame.HideList.push_back(static_cast<std::uint32_t>(object->Tag - 1));
  }
  frame.ViewRecords = *doc.ViewRecords;
  const std::string gbk = Utf8ToGbkReplacing(*doc.Note);
  frame.Trailer = {{1, {}}, {2, std::vector<std::uint8_t>(gbk.begin(), gbk.end())}};
  target.Finish(frame);
  return skipped;
}

}  // namespace

TLitContent TLitWriter::Content(const std::array<std::uint8_t, kLitHeaderSize>& header,
                                std::size_t* unwritten) const {
  struct Collect : TWalkTarget {
    explicit Collect(TLitContent& c) : content(c) {}
    void Begin(const TLitContent&) override {}
    void Node(const TLitNode& node) override { content.Nodes.push_back(node); }
    void Line(const TLitLine& line) override { content.Lines.push_back(line); }
    void Mesh(const TLitMesh& mesh) override { content.Meshes.push_back(mesh); }
    void Composite(const TLitComposite& composite) override {
      content.Composites.push_back(composite);
    }
    void Finish(const TLitContent&) override {}
    TLitContent& content;
  };
  TLitContent content;
  content.Nodes.reserve(doc_.Nodes->Count());
  content.Lines.reserve(doc_.Lines->Count());
  Collect collect(content);
  const std::size_t skipped = WalkDocument(doc_, header, content, collect);
  if (unwritten != nullptr) *unwritten = skipped;
  return content;
}

std::vector<std::uint8_t> TLitWriter::Write(const std::array<std::uint8_t, kLitHeaderSize>& header,
                                            std::size_t* unwritten) const {
  struct Stream : TWalkTarget {
    explicit Stream(std::vector<std::uint8_t>& out) : writer(out) {}
    void Begin(const TLitContent& frame) override { writer.Begin(frame); }
    void Node(const TLitNode& node) override { writer.Node(node); }
    void Line(const TLitLine& line) override { writer.Line(line); }
    void Mesh(const TLitMesh& mesh) override { writer.Mesh(mesh); }
    void Composite(const TLitComposite& composite) override { writer.Composite(composite); }
    void Finish(const TLitContent& frame) override { writer.Finish(frame); }
    TLitStreamWriter writer;
  };
  std::vector<std::uint8_t> bytes;
  // Room for the whole file at once, so that a large document is never copied into a buffer
  // twice its size: a node record takes 37 bytes, a line-type record its body, the tag and 4
  // bytes per node slot; the settings, the lists at the end and the trailer fit in the rest.
  std::size_t size = (std::size_t{64} << 10) +
                     (doc_.Preview != nullptr ? doc_.Preview->size() : 0) +
                     (1 + kLitNodeBodySize) * doc_.Nodes->Count() + 4 * doc_.HideList->size() +
                     256 * doc_.ViewRecords->size() + doc_.Note->size();
  doc_.Lines->ForEach([&](const TPickAbleObject& object) {
    const auto& line = static_cast<const TLineGL&>(object);
    size += 1 + (line.Kind == okCircle ? kLitCircleBodySize : kLitLineBodySize) + 4 +
            4 * line.NodeSlots();
  });
  doc_.Meshes->ForEach([&](const TPickAbleObject& object) {
    if (const auto* mesh = dynamic_cast<const TMeshGL*>(&object))
      size += 1 + kLitSweepBodySize + 4 + 4 * mesh->Data().Count();
  });
  doc_.Solids->ForEach([&](const TPickAbleObject& object) {
    size += 1 + kLitModelBodySize + 4;
    if (const auto* group = dynamic_cast<const TGroupGL*>(&object))
      size += 4 * group->Members().size();
    if (const auto* model = dynamic_cast<const TGhostGL*>(&object))
      size += 5 + model->Resource.size();
  });
  for (const TLitTexture& texture : TexturesOf(doc_))
    size += 1 + 4 + texture.FileName.size() + kLitTextureSettingsSize;
  bytes.reserve(size);
  Stream stream(bytes);
  TLitContent frame;
  const std::size_t skipped = WalkDocument(doc_, header, frame, stream);
  if (unwritten != nullptr) *unwritten = skipped;
  return bytes;
}

std::vector<std::uint8_t> TLitWriter::SaveBytes(std::uint64_t seed) const {
  return Write(MakeLitHeader(seed, diagnostic_));
}

TLitSaveReport TLitWriter::Save(const std::string& path) const {
  TLitSaveReport report;
  std::vector<std::uint8_t> bytes;
  try {
    const auto seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    bytes = Write(MakeLitHeader(seed, diagnostic_), &report.Unwritten);
  } catch (const std::exception& e) {
    report.Message = std::string(kSaveFailedMessage) + " (" + e.what() + ")";
    return report;
  }
  std::string error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    report.Message = std::string(kSaveFailedMessage) + " (" + error + ")";
    return report;
  }
  report.Saved = true;
  return report;
}

// ---- loading ----

void TLitReader::ClearDocument() {
  doc_.Lines->Clear();
  doc_.Meshes->Clear();
  doc_.Solids->Clear();
  doc_.Nodes->Clear();
  doc_.HideList->clear();
  doc_.ViewRecords->clear();
  doc_.Note->clear();
  if (doc_.Preview != nullptr) doc_.Preview->clear();
}

namespace {

// First pass: how many kept line slots hold each node, and what will be left out.
class UseCounter : public TLitObjectSink {
 public:
  void Node(const TLitNode&) override { uses.push_back(0); }
  void Line(const TLitLine& line) override {
    kept.push_back(KeepsLine(line));
    if (!kept.back()) {
      ++(line.Tag == TLitTag::Legend ? legends : droppedLines);
      return;
    }
    for (const std::uint32_t id : line.Nodes) ++uses[id];
  }
  // A problem when a region names a line-type record or a node that will not become an object.
  std::optional<std::string> RegionProblem(const TLitMesh& region) const {
    const auto l = static_cast<std::size_t>(region.LineCount);
    const std::size_t nodesEnd = l + static_cast<std::size_t>(region.VertexCount);
    const std::size_t splitAt = nodesEnd + static_cast<std::size_t>(region.FirstIndexCount) +
                                static_cast<std::size_t>(region.SecondIndexCount) +
                                static_cast<std::size_t>(region.MappingCount);
    for (std::size_t i = 0; i < l; ++i)
      if (!kept[region.Cells[i] - uses.size()])
        return "a region names a line-type record that is left out";
    auto nodeLeftOut = [&](std::size_t i) { return uses[region.Cells[i]] == 0; };
    for (std::size_t i = l; i < nodesEnd; ++i)
      if (nodeLeftOut(i)) return "a region names a node that no kept line holds";
    for (std::size_t i = splitAt; i < region.Cells.size(); ++i)
      if (nodeLeftOut(i)) return "a region names a node that no kept line holds";
    return std::nullopt;
  }
  // Whether a sweep's path and profile become objects (a sweep over a left-out line is left out).
  bool SweepLinesKept(const TLitMesh& sweep) const {
    if (sweep.LineCount != 2) return false;
    for (std::size_t i = 0; i < 2; ++i)
      if (!kept[sweep.Cells[i] - uses.size()]) return false;
    return sweep.Cells[0] != sweep.Cells[1];
  }
  std::vector<std::uint32_t> uses;
  std::vector<bool> kept;  // per line-type record: whether it becomes an object
  std::size_t legends = 0;
  std::size_t droppedLines = 0;
};

// Second pass over a file already found sound: the objects join the document as they come.
class SceneBuilder : public TLitObjectSink {
 public:
  SceneBuilder(const TLitDocument& doc, const std::vector<std::uint32_t>& uses,
               const std::vector<std::uint32_t>& hidden)
      : doc_(doc), uses_(uses), hidden_(hidden) {
    nodes_.reserve(uses.size());
    std::sort(hidden_.begin(), hidden_.end());
  }
  void Node(const TLitNode& record) override {
    const std::size_t id = nodes_.size();
    if (uses_[id] == 0) {
      nodes_.push_back(nullptr);
      return;
    }
    auto node = std::make_unique<TVertexGL>();
    node->SetPosition(record.Position);
    TakeHead(*node, record.Head);
    nodes_.push_back(doc_.Nodes->Add(std::move(node)));
    Remember(id, nodes_.back());
  }
  void Line(const TLitLine& record) override {
    const std::size_t id = uses_.size() + lines_.size();
    if (!KeepsLine(record)) {
      lines_.push_back(nullptr);
      return;
    }
    lines_.push_back(doc_.Lines->Add(MakeLine(record, nodes_)));
    Remember(id, lines_.back());
    ++added_;
  }
  // Builds the region of a record found sound (ids naming kept objects) and adds it to the
  // meshes; `meshIndex` counts the mesh records before it, `textures` maps the file's texture
  // indices to texture references. A region without lines is left out (false).
  bool Region(const TLitMesh& record, std::size_t meshIndex,
              const std::vector<std::int32_t>& textures) {
    if (record.LineCount == 0) return false;
    TMeshFields fields = MeshFieldsOf(record);
    const auto l = static_cast<std::size_t>(record.LineCount);
    const std::size_t verticesEnd = l + static_cast<std::size_t>(record.VertexCount);
    const std::size_t coloursAt = verticesEnd + static_cast<std::size_t>(record.FirstIndexCount) +
                                  static_cast<std::size_t>(record.SecondIndexCount);
    const std::size_t splitAt = coloursAt + static_cast<std::size_t>(record.MappingCount);
    std::vector<std::int32_t> cells(record.Cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::uint32_t id = record.Cells[i];
      if (i < l)
        cells[i] = HandleCell(*lines_[id - uses_.size()]);
      else if (i < verticesEnd || i >= splitAt)
        cells[i] = HandleCell(*nodes_[id]);
      else if (i == coloursAt && record.ColourMode == cmTexture)
        cells[i] = textures[id];
      else
        cells[i] = static_cast<std::int32_t>(id);
    }
    auto region = std::make_unique<TContourGL>();
    region->SetRaw(fields, std::move(cells));
    TakeHead(*region, record.Head);
    TPickAbleObject* added = doc_.Meshes->Add(std::move(region));
    if (meshes_.size() <= meshIndex) meshes_.resize(meshIndex + 1, nullptr);
    meshes_[meshIndex] = added;
    Remember(uses_.size() + lines_.size() + meshIndex, added);
    return true;
  }
  // Builds the sweep of a record whose lines become objects and adds it to the meshes. Its cells
  // are kept as stored (saving gives back the same bytes); node colours naming nodes that were left
  // out fall back to the sweep's single colour. Sections that do not describe a drawable sweep
  // are built again by the document's repair after loading.
  void Sweep(const TLitMesh& record, std::size_t meshIndex,
             const std::vector<std::int32_t>& textures) {
    TMeshFields fields = MeshFieldsOf(record);
    const std::size_t coloursAt = 2 + 3 * static_cast<std::size_t>(record.VertexCount) +
                                  static_cast<std::size_t>(record.FirstIndexCount) +
                                  static_cast<std::size_t>(record.SecondIndexCount);
    TLineGL* path = lines_[record.Cells[0] - uses_.size()];
    TLineGL* profile = lines_[record.Cells[1] - uses_.size()];
    const std::size_t raw = coloursAt + static_cast<std::size_t>(record.VertexCount) +
                            path->NodeSlots() + profile->NodeSlots();
    std::vector<std::int32_t> cells(record.Cells.size());
    bool nodesLost = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::uint32_t id = record.Cells[i];
      if (i < 2) {
        cells[i] = HandleCell(*lines_[id - uses_.size()]);
      } else if (i == coloursAt && record.ColourMode == cmTexture) {
        cells[i] = textures[id];
      } else if (record.ColourMode == cmVertex && i >= raw) {
        nodesLost = nodesLost || nodes_[id] == nullptr;
        cells[i] = nodes_[id] != nullptr ? HandleCell(*nodes_[id]) : 0;
      } else {
        cells[i] = static_cast<std::int32_t>(id);
      }
    }
    if (nodesLost) {
      cells.resize(coloursAt);
      cells.push_back(PackColour(AppOptions().SweepColour));
      fields.ColourMode = cmSingle;
      fields.ColourCells = 1;
    }
    auto sweep = std::make_unique<TLoftGL>();
    sweep->SetRaw(fields, std::move(cells));
    sweep->LoadRelativeAngle(static_cast<std::int32_t>(GetU32(record.Fields.data() + 28)));
    TakeHead(*sweep, record.Head);
    TPickAbleObject* added = doc_.Meshes->Add(std::move(sweep));
    if (meshes_.size() <= meshIndex) meshes_.resize(meshIndex + 1, nullptr);
    meshes_[meshIndex] = added;
    Remember(uses_.size() + lines_.size() + meshIndex, added);
  }

  // Builds the groups, models and copies of a file found sound, after its meshes (`meshCount`
  // mesh records). Models, then groups (without members) and copies join in file order; the
  // groups take their members once every composite exists (a group may hold composites that
  // follow it), and only then do copies count on their masters. A member already held by an
  // earlier group, or one that was left out, is dropped from the group; a group left without
  // members and a copy without master are left out. Answers the number left out.
  std::size_t Composites(const TLitContent& content, std::size_t meshCount) {
    const std::size_t base = uses_.size() + lines_.size() + meshCount;
    meshes_.resize(meshCount, nullptr);
    std::vector<std::unique_ptr<TSolidGL>> made(content.Composites.size());
    composites_.assign(content.Composites.size(), nullptr);
    for (std::size_t i = 0; i < content.Composites.size(); ++i) {
      const TLitComposite& record = content.Composites[i];
      const std::uint8_t* f = record.Fields.data();
      if (record.Tag == TLitTag::Model) {
        auto model = std::make_unique<TGhostGL>();
        model->Matrix = GetMatrix(f);
        model->Mirrored = f[64];
        model->TexturesOff = f[65];
        model->SelfIllum = f[66];
        model->Transparency = f[67];
        model->BlendColour = {f[68], f[69], f[70]};
        model->NeedsNormalize = f[71];
        model->Resource = content.BlockModels[record.Refs[0]];
        made[i] = std::move(model);
      } else if (record.Tag == TLitTag::Group) {
        auto group = std::make_unique<TGroupGL>();
        group->Pickable = f[0];
        std::copy(f + 1, f + 4, group->Padding.begin());
        made[i] = std::move(group);
      } else {
        auto copy = std::make_unique<TProxyGL>();
        copy->Matrix = GetMatrix(f);
        made[i] = std::move(copy);
      }
      TakeHead(*made[i], record.Head);
      // A copy keeps its flags in the count's field: they load, only a count starts at 0.
      made[i]->RefCount = record.Tag == TLitTag::Copy
                              ? static_cast<std::uint16_t>(record.Head.RefCount & 0x00FF)
                              : 0;
      composites_[i] = made[i].get();
    }
    std::size_t leftOut = 0;
    auto join = [&](std::size_t i) {
      composites_[i] = doc_.Solids->Add(std::move(made[i]));
      Remember(base + i, composites_[i]);
    };
    // Models and groups first; copies need their masters' membership to count.
    for (std::size_t i = 0; i < made.size(); ++i)
      if (content.Composites[i].Tag == TLitTag::Model) join(i);
    std::vector<std::size_t> groups;
    for (std::size_t i = 0; i < made.size(); ++i)
      if (content.Composites[i].Tag == TLitTag::Group) {
        groups.push_back(i);
        join(i);
      }
    std::unordered_set<const TPickAbleObject*> taken;
    for (const std::size_t i : groups) {
      TGLObjectList members;
      for (const std::uint32_t id : content.Composites[i].Refs) {
        TPickAbleObject* m = ObjectOf(id, base);
        if (m == nullptr || m == composites_[i] || !taken.insert(m).second) continue;
        members.push_back(m);
      }
      auto& group = static_cast<TGroupGL&>(*composites_[i]);
      group.SetMembers(std::move(members));
      group.CountHeld(true, false);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (content.Composites[i].Tag != TLitTag::Copy) continue;
      auto& copy = static_cast<TProxyGL&>(*made[i]);
      copy.SetMaster(composites_[content.Composites[i].Refs[0] - base]);
      join(i);
    }
    // What the joins marked is no change of the loaded document.
    doc_.Solids->ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
    // Groups emptied by left-out members leave (their members stay).
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
      TPickAbleObject* g = composites_[*it];
      if (g != nullptr && doc_.Solids->Holds(*g) && g->IsDegenerate()) {
        doc_.Solids->RemoveKeepingMembers(*g);
        ++leftOut;
      }
    }
    return leftOut;
  }
  // The objects of the hide list's ids, in its order (left-out objects are skipped).
  std::vector<TPickAbleObject*> Hidden(const std::vector<std::uint32_t>& ids) const {
    std::vector<TPickAbleObject*> objects;
    for (const std::uint32_t id : ids) {
      const auto it = found_.find(id);
      if (it != found_.end()) objects.push_back(it->second);
    }
    return objects;
  }
  std::size_t NodesAdded() const {
    return static_cast<std::size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](const TVertexGL* n) { return n; }));
  }
  std::size_t LinesAdded() const { return added_; }

 private:
  // The object of a file id (null for records left out).
  TPickAbleObject* ObjectOf(std::uint32_t id, std::size_t compositesAt) const {
    std::size_t at = id;
    if (at < nodes_.size()) return nodes_[at];
    at -= nodes_.size();
    if (at < lines_.size()) return lines_[at];
    at -= lines_.size();
    if (at < meshes_.size()) return meshes_[at];
    at = id - compositesAt;
    return at < composites_.size() ? composites_[at] : nullptr;
  }

  void Remember(std::size_t id, TPickAbleObject* object) {
    if (!hidden_.empty() && std::binary_search(hidden_.begin(), hidden_.end(), id))
      found_[static_cast<std::uint32_t>(id)] = object;
  }

  TLitDocument doc_;
  const std::vector<std::uint32_t>& uses_;
  std::vector<std::uint32_t> hidden_;
  std::vector<TVertexGL*> nodes_;             // per node record; null for nodes left out
  std::vector<TLineGL*> lines_;               // per line-type record; null for records left out
  std::vector<TPickAbleObject*> meshes_;      // per mesh record; null for records left out
  std::vector<TPickAbleObject*> composites_;  // per composite record
  std::size_t added_ = 0;
  std::unordered_map<std::uint32_t, TPickAbleObject*> found_;
};

TLitLoadReport Refused(std::string problem) {
  TLitLoadReport report;
  report.Message = std::string(kLitInvalidMessage);
  report.Problem = std::move(problem);
  return report;
}

}  // namespace

TLitLoadReport TLitReader::Apply(std::span<const std::uint8_t> bytes, bool merge) {
  // The whole file is checked before anything changes.
  UseCounter counter;
  const TLitReadResult read = ReadLitContent(bytes, counter);
  if (read.Status == TLitStatus::Invalid) {
    std::string problem = read.Problem;
    if (read.ProblemOffset != 0)
      problem += " (record at offset " + std::to_string(read.ProblemOffset) + ")";
    return Refused(std::move(problem));
  }
  for (const std::uint32_t count : counter.uses)
    if (count > TVertexGL::kMaxUses)
      return Refused("a node is held by more line slots than a node can count");
  const TLitContent& c = read.Content;
  // Regions count their lines; a line's count is 16 bits wide.
  std::vector<std::uint32_t> lineUses(counter.kept.size(), 0);
  for (const TLitMesh& mesh : c.Meshes) {
    if (mesh.Tag == TLitTag::Sweep && !counter.SweepLinesKept(mesh)) continue;
    if (mesh.Tag == TLitTag::Region)
      if (auto problem = counter.RegionProblem(mesh)) return Refused(std::move(*problem));
    for (std::size_t i = 0; i < static_cast<std::size_t>(mesh.LineCount); ++i)
      if (++lineUses[mesh.Cells[i] - counter.uses.size()] > 0xFFFF)
        return Refused("a line is used by more regions than a line can count");
  }

  if (!merge) {
    doc_.Nodes->SetShown((c.Visibility & kLitNodesShown) != 0);
    doc_.Lines->SetShown((c.Visibility & kLitLinesShown) != 0);
    doc_.Meshes->SetShown((c.Visibility & kLitMeshesShown) != 0);
    doc_.Solids->SetShown((c.Visibility & kLitCompositesShown) != 0);
    if (c.Camera) doc_.Camera->SetViewState(*c.Camera, TCameraGL::TProjectionReport::Always);
    if (c.Settings) *doc_.Options = *c.Settings;
    if (doc_.Preview != nullptr) *doc_.Preview = c.Preview;
  }

  SceneBuilder builder(doc_, counter.uses, merge ? std::vector<std::uint32_t>{} : c.HideList);
  if (ReadLitContent(bytes, builder).Status != read.Status)
    throw std::logic_error("the file read differently the second time");

  // The file's textures join the table (an equal record there is reused); regions refer to them
  // by table position + 1.
  std::vector<TLitTexture>& table = TexturesOf(doc_);
  std::vector<std::int32_t> textureRefs;
  std::vector<bool> textureUsed(c.Textures.size(), false);
  for (const TLitTexture& texture : c.Textures) {
    auto it = std::find(table.begin(), table.end(), texture);
    if (it == table.end()) it = table.insert(table.end(), texture);
    textureRefs.push_back(static_cast<std::int32_t>(it - table.begin()) + 1);
  }
  std::size_t regions = 0, regionsLeftOut = 0, sweeps = 0;
  for (std::size_t i = 0; i < c.Meshes.size(); ++i) {
    const TLitMesh& mesh = c.Meshes[i];
    if (mesh.Tag == TLitTag::Sweep) {
      if (!counter.SweepLinesKept(mesh)) {
        ++regionsLeftOut;
        continue;
      }
      builder.Sweep(mesh, i, textureRefs);
      ++sweeps;
    } else if (!builder.Region(mesh, i, textureRefs)) {
      ++regionsLeftOut;
      continue;
    } else {
      ++regions;
    }
    if (mesh.ColourMode == cmTexture) {
      std::size_t at = 0;
      for (const std::int32_t count :
           {mesh.LineCount, mesh.VertexCount, mesh.FirstIndexCount, mesh.SecondIndexCount})
        at += static_cast<std::size_t>(count);
      if (mesh.Tag == TLitTag::Sweep) at += 2 * static_cast<std::size_t>(mesh.VertexCount);
      textureUsed[mesh.Cells[at]] = true;
    }
  }

  const std::size_t compositesLeftOut = builder.Composites(c, c.Meshes.size());
  // The block models that models place: their resources are not available (the libraries come
  // later), so those models show their bounding boxes.
  std::vector<bool> blockModelUsed(c.BlockModels.size(), false);
  for (const TLitComposite& comp : c.Composites)
    if (comp.Tag == TLitTag::Model) blockModelUsed[comp.Refs[0]] = true;
  const auto modelsUsed =
      static_cast<std::size_t>(std::count(blockModelUsed.begin(), blockModelUsed.end(), true));

  TLitLoadReport report;
  report.NodesAdded = builder.NodesAdded();
  report.LinesAdded = builder.LinesAdded();
  report.RegionsAdded = regions;
  report.SweepsAdded = sweeps;
  report.CompositesAdded = c.Composites.size() - compositesLeftOut;
  report.MissingBlockModels = modelsUsed;
  report.Dropped = (read.NodeRecords - report.NodesAdded) + counter.droppedLines + regionsLeftOut +
                   compositesLeftOut;
  report.Unbound =
      counter.legends +
      static_cast<std::size_t>(std::count(textureUsed.begin(), textureUsed.end(), false)) +
      (c.BlockModels.size() - modelsUsed);
  if (!merge) {
    *doc_.HideList = builder.Hidden(c.HideList);
    *doc_.ViewRecords = c.ViewRecords;
    *doc_.Note = c.Note();
  }
  if (read.Status == TLitStatus::Damaged) {
    report.Status = TLitLoadStatus::Damaged;
    report.Message = std::string(kLitDamagedMessage);
  } else {
    report.Status = TLitLoadStatus::Loaded;
  }
  return report;
}

TLitLoadReport TLitReader::LoadBytes(std::span<const std::uint8_t> bytes) {
  ClearDocument();
  TLitLoadReport report;
  try {
    report = Apply(bytes, false);
  } catch (const std::exception& e) {
    report = {};
    report.Message = std::string(kLitInvalidMessage);
    report.Problem = e.what();
  }
  if (report.Status == TLitLoadStatus::Invalid) ClearDocument();
  return report;
}

TLitLoadReport TLitReader::Load(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    ClearDocument();
    TLitLoadReport report;
    report.Message = std::string(kLitInvalidMessage);
    report.Problem = "cannot read " + path;
    return report;
  }
  return LoadBytes(*bytes);
}

TLitLoadReport TLitReader::MergeBytes(std::span<const std::uint8_t> bytes) {
  // Everything that could refuse the file is checked in Apply before the first object is added,
  // so a refused merge leaves the document as it was.
  try {
    return Apply(bytes, true);
  } catch (const std::exception& e) {
    TLitLoadReport report;
    report.Message = std::string(kLitInvalidMessage);
    report.Problem = e.what();
    return report;
  }
}

TLitLoadReport TLitReader::Merge(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    TLitLoadReport report;
    report.Message = std::string(kLitInvalidMessage);
    report.Problem = "cannot read " + path;
    return report;
  }
  return MergeBytes(*bytes);
}

std::optional<TLitTrailerSection> TLitReader::ReadTrailerSection(const std::string& fileName,
                                                                 std::size_t index) {
  if (fileName.size() < 4) return std::nullopt;
  std::string extension = fileName.substr(fileName.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (extension != ".lit") return std::nullopt;
  const auto bytes = ReadWholeFile(fileName);
  if (!bytes) return std::nullopt;
  return FindLitTrailerSection(*bytes, index);
}

std::string TLitReader::ReadNote(const std::string& fileName) {
  const auto section = ReadTrailerSection(fileName, 1);
  if (!section || section->Tag != 2) return {};
  return GbkToUtf8Replacing(std::string_view(reinterpret_cast<const char*>(section->Bytes.data()),
                                             section->Bytes.size()));
}

std::optional<std::vector<std::uint8_t>> TLitReader::PeekPreview(const std::string& fileName) {
  const auto bytes = ReadWholeFile(fileName);
  if (!bytes) return std::nullopt;
  return FindLitPreview(*bytes);
}

}  // namespace tessane
