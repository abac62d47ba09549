/*
 * Packs normals and colours into 32-bit cells and keeps each mesh's data in one cell array. Line
 * handles sit at its start, and the vertex, index, normal and colour sections are sized by counts
 * in fields_. Section offsets follow from those counts, so resizing a section shifts the cells
 * after it, and the count is written only after the move. Setters skip unchanged values, mark an
 * attribute or geometry change, then edit flags or cells; a change of translucency moves the mesh
 * within its owning TMeshsGL. Reference counts of held lines are kept only while the mesh is in a
 * collection, lowered and raised around wholesale copies and swaps.
 */
#include "scene/meshes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "geometry/intersections.h"
#include "geometry/matrices.h"
#include "scene/collections.h"
#include "scene/object_pool.h"

namespace tessane {

namespace {

// Each component is clamped to -1..1 and scaled to -127..127, so 0.5 becomes 63.5 and rounds to
// 64.
std::int8_t PackComponent(float v) {
  const float c = std::clamp(v, -1.0f, 1.0f) * 127.0f;
  return static_cast<std::int8_t>(std::lround(c));
}

}  // namespace

// The three signed bytes sit in bits 0-7, 8-15 and 16-23, and the top byte stays 0. Example: (0,
// 0, 1) packs to 0x7F0000, and (0, 0, -1) gives byte 0x81, which unpacks to -127 / 127 = -1.
std::int32_t PackNormal(const TV3f& n) {
  const auto x = static_cast<std::uint8_t>(PackComponent(n.x));
  const auto y = static_cast<std::uint8_t>(PackComponent(n.y));
  const auto z = static_cast<std::uint8_t>(PackComponent(n.z));
  return static_cast<std::int32_t>(std::uint32_t{x} | (std::uint32_t{y} << 8) |
                                   (std::uint32_t{z} << 16));
}

TV3f UnpackNormal(std::int32_t cell) {
  const auto u = static_cast<std::uint32_t>(cell);
  auto component = [&](int shift) {
    // The byte is read back as signed before dividing, so values of 0x80 and above come out
    // negative.
    return float(static_cast<std::int8_t>(static_cast<std::uint8_t>(u >> shift))) / 127.0f;
  };
  return {component(0), component(8), component(16)};
}

// Red is the low byte and alpha the high byte, the same layout TMeshLook keeps in its rgba_ value.
std::int32_t PackColour(TColourRGB c, std::uint8_t alpha) {
  return static_cast<std::int32_t>(std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) |
                                   (std::uint32_t{c.b} << 16) | (std::uint32_t{alpha} << 24));
}

TColourRGB UnpackColour(std::int32_t cell) {
  const auto u = static_cast<std::uint32_t>(cell);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16)};
}

std::uint8_t AlphaOfTransparency(int transparency) {
  const int t = std::clamp(transparency, 0, 100);
  // Integer arithmetic: transparency 50 gives 255 - 12750 / 100 = 128, 100 gives 0, and values
  // outside 0..100 are clamped first.
  return static_cast<std::uint8_t>(255 - t * 255 / 100);
}

TMeshSettings& MeshSettings() {
  static TMeshSettings settings;
  return settings;
}

// ---- data ----

void TMeshGL::SetRaw(const TMeshFields& fields, std::vector<std::int32_t> cells) {
  // The caller supplies fields and cells that match each other; nothing here checks them
  // (SectionsValid does that).
  fields_ = fields;
  data_.Clear();
  for (std::int32_t c : cells) data_.Add(c);
}

TLineGL* TMeshGL::Line(std::size_t i) const {
  // The first LineCount cells hold object-pool handles rather than pointers, so they stay
  // meaningful while the cell array is copied or swapped.
  return static_cast<TLineGL*>(TObjectPool::At(static_cast<TObjectHandle>(data_[i])));
}

std::ptrdiff_t TMeshGL::IndexOfLine(const TLineGL* line) const {
  // Only the first place of the line is returned; ReplaceHeld calls this again to find later ones.
  if (line == nullptr) return -1;
  const auto h = static_cast<std::int32_t>(TObjectPool::FindHandle(line));
  for (std::size_t i = 0; i < LineCount(); ++i)
    if (data_[i] == h) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

bool TMeshGL::SectionsValid() const {
  const TMeshFields& f = fields_;
  if (f.LineCount < 0 || f.VertexCount < 0 || f.IndexCount < 0 || f.NormalCount < 0 ||
      f.ColourCells < 0)
    return false;
  // The sum is taken in 64 bits so that large counts cannot wrap around and pass the size test.
  const std::uint64_t used =
      std::uint64_t(f.LineCount) + std::uint64_t(f.VertexCount) * VertexCells() +
      std::uint64_t(f.IndexCount) + std::uint64_t(f.NormalCount) + std::uint64_t(f.ColourCells);
  if (used > data_.Count()) return false;
  // Every index must also name an existing vertex, because the drawing and query code index
  // vertices without further checks.
  if (IndexCount() % FaceCorners() != 0) return false;
  for (std::size_t i = 0; i < IndexCount(); ++i) {
    const std::int32_t v = IndexAt(i);
    if (v < 0 || static_cast<std::size_t>(v) >= VertexCount()) return false;
  }
  return true;
}

// Zeros are inserted at the end of the section and cells are deleted from its tail, so the cells
// that remain keep their positions. The callers pass the old count and store the new one
// afterwards, because the offset of the section comes from the counts.
void TMeshGL::ResizeSection(std::size_t at, std::size_t oldCount, std::size_t newCount) {
  if (newCount < oldCount) {
    data_.DeleteRange(at + newCount, oldCount - newCount);
  } else if (newCount > oldCount) {
    const std::vector<std::int32_t> zeros(newCount - oldCount, 0);
    data_.InsertBlock(at + oldCount, zeros.data(), zeros.size());
  }
}

void TMeshGL::SetNormalCount(std::size_t count) {
  ResizeSection(NormalsAt(), NormalCount(), count);
  fields_.NormalCount = static_cast<std::int32_t>(count);
}

void TMeshGL::SetColourCells(std::size_t count) {
  ResizeSection(ColoursAt(), ColourCells(), count);
  fields_.ColourCells = static_cast<std::int32_t>(count);
}

void TMeshGL::SetLineAt(std::size_t i, TLineGL* line) {
  // An index past the line section or a null line is ignored.
  if (i >= LineCount() || line == nullptr) return;
  TLineGL* old = Line(i);
  if (old == line) return;
  const bool held = OwnerCollection() != nullptr;
  // Reference counts and the geometry mark apply only inside a collection. A geometry mark makes
  // Regenerate choose a full rebuild for this mesh.
  if (held) {
    BeginChange(cfGeometry);
    if (old->RefCount > 0) --old->RefCount;
    ++line->RefCount;
  }
  data_[i] = static_cast<std::int32_t>(TObjectPool::HandleOf(line));
}

bool TMeshGL::ReplaceHeld(TPickAbleObject& held, const std::vector<TPickAbleObject*>& with) {
  auto* old = dynamic_cast<TLineGL*>(&held);
  // Nothing happens if the mesh does not hold the line. If every replacement is null, already held
  // or the old line itself, the old line is dropped instead.
  std::ptrdiff_t at = IndexOfLine(old);
  if (at < 0) return false;
  std::vector<TLineGL*> lines;
  for (TPickAbleObject* o : with) {
    auto* line = dynamic_cast<TLineGL*>(o);
    if (line == nullptr || line == old || IndexOfLine(line) >= 0) continue;
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  if (lines.empty()) return DropHeld(held);
  const bool isHeld = OwnerCollection() != nullptr;
  if (isHeld) BeginChange(cfGeometry);
  bool first = true;
  // The first place takes the whole replacement list and later places are deleted. Example: lines
  // A, B, A with A replaced by C, D becomes C, D, B, A, then C, D, B; LineCount goes 3, 4, 3 and
  // A's count drops twice.
  for (; at >= 0; at = IndexOfLine(old)) {
    if (isHeld && old->RefCount > 0) --old->RefCount;
    if (!first) {
      // Later places of the same line only let it go: the replacements are in already.
      data_.DeleteRange(static_cast<std::size_t>(at), 1);
      --fields_.LineCount;
      continue;
    }
    first = false;
    std::vector<std::int32_t> handles;
    for (TLineGL* line : lines) {
      handles.push_back(static_cast<std::int32_t>(TObjectPool::HandleOf(line)));
      if (isHeld) ++line->RefCount;
    }
    const auto index = static_cast<std::size_t>(at);
    data_[index] = handles.front();
    if (handles.size() > 1) data_.InsertBlock(index + 1, handles.data() + 1, handles.size() - 1);
    fields_.LineCount += static_cast<std::int32_t>(handles.size() - 1);
  }
  return true;
}

// ---- attributes ----

void TMeshGL::SetSmooth(bool on) {
  // The flag is set before the normals are rebuilt. EmitFaceCorners uses smooth normals only when
  // their count equals the vertex count, and face normals only when it equals the face count.
  if (on == IsSmooth()) return;
  AttributeChange();
  if (on) {
    fields_.MeshFlags |= mfSmooth;
    BuildSmoothNormals();
  } else {
    fields_.MeshFlags = static_cast<std::uint8_t>(fields_.MeshFlags & ~mfSmooth);
    BuildFaceNormals();
  }
}

void TMeshGL::SetDoubleSided(bool on) {
  if (on == IsDoubleSided()) return;
  AttributeChange();
  fields_.MeshFlags = static_cast<std::uint8_t>(on ? fields_.MeshFlags | mfDoubleSided
                                                   : fields_.MeshFlags & ~mfDoubleSided);
}

void TMeshGL::SetFlip(bool on) {
  if (on == IsFlipped()) return;
  AttributeChange();
  // Flipping negates every stored normal and reverses each face's corner order, so that both
  // lighting and the front face turn round. Calling it again restores the mesh.
  for (std::size_t i = 0; i < NormalCount(); ++i) {
    const TV3f n = UnpackNormal(data_[NormalsAt() + i]);
    data_[NormalsAt() + i] = PackNormal(-n);
  }
  ReverseFaces();
  fields_.MeshFlags =
      static_cast<std::uint8_t>(on ? fields_.MeshFlags | mfFlip : fields_.MeshFlags & ~mfFlip);
}

void TMeshGL::SetShading(bool on) {
  if (on == HasShading()) return;
  AttributeChange();
  fields_.MeshFlags = static_cast<std::uint8_t>(on ? fields_.MeshFlags | mfShading
                                                   : fields_.MeshFlags & ~mfShading);
}

void TMeshGL::SetTransparency(int t) {
  // Clamped to 0..100 before the comparison, so 120 and 100 count as the same value.
  const auto value = static_cast<std::uint8_t>(std::clamp(t, 0, 100));
  if (value == fields_.Transparency) return;
  AttributeChange();
  // Translucency is read before the new value is stored, so Reposition can tell whether the mesh
  // crossed between the opaque and translucent blocks.
  const bool wasTranslucent = IsTranslucent();
  fields_.Transparency = value;
  // Vertex colours carry the transparency in their alpha.
  if (fields_.ColourMode == cmVertex) {
    const std::uint32_t alpha = AlphaOfTransparency(value);
    for (std::size_t i = 0; i < ColourCells(); ++i) {
      const auto cell = static_cast<std::uint32_t>(data_[ColoursAt() + i]);
      // Only the alpha byte is replaced and the colour bytes are kept; for example 50 writes alpha
      // 128 into every colour cell.
      data_[ColoursAt() + i] = static_cast<std::int32_t>((cell & 0x00FFFFFFu) | (alpha << 24));
    }
  }
  if (auto* meshes = dynamic_cast<TMeshsGL*>(OwnerCollection()))
    meshes->Reposition(*this, wasTranslucent);
}

void TMeshGL::SetSelfIllum(int v) {
  const auto value = static_cast<std::uint8_t>(std::clamp(v, 0, 100));
  if (value == fields_.SelfIllum) return;
  AttributeChange();
  fields_.SelfIllum = value;
}

TColourRGB TMeshGL::Colour() const {
  // Meshes that are not single-coloured, or that have no colour cell yet, report the default
  // colour.
  if (fields_.ColourMode != cmSingle || ColourCells() == 0) return DefaultColour();
  return UnpackColour(ColourCell(0));
}

void TMeshGL::SetColour(TColourRGB colour) {
  if (fields_.ColourMode != cmSingle) return;
  // The default colour is updated even when the stored cell already matches, so SetColourMode(0)
  // later writes this colour.
  DefaultColour() = colour;
  if (ColourCells() > 0 && UnpackColour(ColourCell(0)) == colour) return;
  AttributeChange();
  if (ColourCells() == 0) SetColourCells(1);
  data_[ColoursAt()] = PackColour(colour);
}

void TMeshGL::SetColourMode(int mode) {
  // Mode 1 turns on vertex colouring, mode 0 gives a single colour cell holding the default
  // colour, and any other mode is ignored.
  if (mode == 1) {
    SetVertexColouring(true);
    return;
  }
  if (mode != 0) return;
  const std::int32_t cell = PackColour(DefaultColour());
  if (fields_.ColourMode == cmSingle && ColourCells() == 1 && ColourCell(0) == cell) return;
  AttributeChange();
  fields_.ColourMode = cmSingle;
  SetColourCells(1);
  data_[ColoursAt()] = cell;
}

void TMeshGL::SetTexture(std::int32_t texture) {
  // Texture 0 is ignored. The texture layout uses IndexCount + 2 cells: the texture, a span cell,
  // then one packed coordinate per index.
  if (texture == 0) return;
  if (fields_.ColourMode != cmTexture) {
    AttributeChange();
    fields_.ColourMode = cmTexture;
    SetColourCells(IndexCount() + 2);
    data_[ColoursAt()] = texture;
    data_[ColoursAt() + 1] = 0;
    BuildTexCoords();
    return;
  }
  if (ColourCell(0) == texture) return;
  AttributeChange();
  data_[ColoursAt()] = texture;
}

namespace {

float SpanOf(std::int32_t cell) {
  float s;
  std::memcpy(&s, &cell, sizeof s);
  return s;
}

}  // namespace

bool TMeshGL::IsFitted() const {
  // A span cell whose float value is 0 marks fitted coordinates; FitTexCoords writes it.
  return fields_.ColourMode == cmTexture && ColourCells() >= 2 && SpanOf(ColourCell(1)) == 0.0f;
}

void TMeshGL::SetFitted(bool on) {
  if (fields_.ColourMode != cmTexture || on == IsFitted()) return;
  AttributeChange();
  if (on)
    FitTexCoords();
  else
    BuildTexCoords();
}

void TMeshGL::FitTexCoords() {
  if (fields_.ColourMode != cmTexture || ColourCells() < 2) return;
  const std::size_t at = ColoursAt() + 2;
  const std::size_t n = ColourCells() - 2;
  if (n > 0) {
    // Each 16-bit half is stretched to the full 0..65535 range. Example: s values from 1000 to
    // 33767 map 1000 to 0 and 33767 to 65535. A half already spanning 0..65535 is left alone, and
    // a half whose values are all equal becomes 0.
    for (int shift : {0, 16}) {
      std::uint32_t lo = 0xFFFF, hi = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = (static_cast<std::uint32_t>(data_[at + i]) >> shift) & 0xFFFF;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (lo == 0 && hi == 0xFFFF) continue;
      const double range = hi > lo ? double(hi - lo) : 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        auto u = static_cast<std::uint32_t>(data_[at + i]);
        const std::uint32_t v = (u >> shift) & 0xFFFF;
        const auto scaled = static_cast<std::uint32_t>(
            range > 0 ? std::lround(double(v - lo) / range * 65535.0) : 0);
        u = (u & ~(0xFFFFu << shift)) | (scaled << shift);
        data_[at + i] = static_cast<std::int32_t>(u);
      }
    }
  }
  // The span cell is cleared even when no corner cells exist, so IsFitted then reports true.
  data_[ColoursAt() + 1] = 0;
}

// The colour section is resized first and then overwritten, so it ends up exactly the length of
// cells.
void TMeshGL::StoreColourCells(const std::vector<std::int32_t>& cells) {
  SetColourCells(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) data_[ColoursAt() + i] = cells[i];
}

void TMeshGL::ReverseFaces() {
  const std::size_t corners = FaceCorners();
  const std::size_t at = IndicesAt();
  // Texture coordinates are reversed along with the indices, so each corner keeps its own
  // coordinate after a flip.
  const bool textured = fields_.ColourMode == cmTexture && ColourCells() == IndexCount() + 2;
  const std::size_t tex = ColoursAt() + 2;
  for (std::size_t f = 0; f + corners <= IndexCount(); f += corners) {
    std::reverse(&data_[at + f], &data_[at + f] + corners);
    if (textured) std::reverse(&data_[tex + f], &data_[tex + f] + corners);
  }
}

std::uint8_t TMeshGL::MinVertexAlpha() const {
  if (fields_.ColourMode != cmVertex) return 255;
  // (only the vertex cells: a sweep keeps node colours and references after them)
  for (std::size_t i = 0; i < std::min(ColourCells(), VertexCount()); ++i)
    if (CellAlpha(ColourCell(i)) < 255) return CellAlpha(ColourCell(i));
  return 255;
}

std::int32_t TMeshGL::VertexColourOf(const TVertexGL& node) const {
  (void)node;
  return 0;
}

void TMeshGL::SetVertexColour(const TVertexGL& node, std::int32_t rgba) {
  (void)node;
  (void)rgba;
}

// ---- queries ----

TV3f TMeshGL::FaceNormal(std::size_t f) const {
  // Only the first three corners of the face are used, so quads are taken to be planar.
  const std::size_t at = f * FaceCorners();
  const TV3d a = ToDouble(VertexPosition(static_cast<std::size_t>(IndexAt(at))));
  const TV3d b = ToDouble(VertexPosition(static_cast<std::size_t>(IndexAt(at + 1))));
  const TV3d c = ToDouble(VertexPosition(static_cast<std::size_t>(IndexAt(at + 2))));
  const TV3d n = Cross(b - a, c - a);
  const double len = tessane::Length(n);
  // Degenerate faces, and faces whose cross product is 1e-5 long or shorter, give a zero normal.
  if (!(len > 0.0) || 1.0 / len >= 100000.0) return {};
  return ToFloat(n * (1.0 / len));
}

double TMeshGL::Area(const TM44f* matrix) const {
  double sum = 0.0;
  const std::size_t corners = FaceCorners();
  auto at = [&](std::size_t i) {
    const TV3f p = VertexPosition(static_cast<std::size_t>(IndexAt(i)));
    return ToDouble(matrix != nullptr ? TransformPoint(p, *matrix) : p);
  };
  for (std::size_t f = 0; f + corners <= IndexCount(); f += corners) {
    const TV3d a = at(f), b = at(f + 1), c = at(f + 2);
    // A triangle adds half its cross product. A quad adds the length of its first edge times its
    // second, which treats it as a rectangle.
    if (corners == 3)
      sum += 0.5 * tessane::Length(Cross(b - a, c - a));
    else
      sum += tessane::Length(b - a) * tessane::Length(c - b);
  }
  return sum;
}

bool TMeshGL::SegmentHitPoint(const TV3f& a, const TV3f& b, TV3f& hit, TV3f& normal) const {
  bool found = false;
  double best = 0.0;
  const std::size_t corners = FaceCorners();
  for (std::size_t f = 0; f + corners <= IndexCount(); f += corners) {
    // Each face is split into a fan from its first corner: a quad tests (0, 1, 2) and (0, 2, 3), a
    // triangle only (0, 1, 2).
    for (std::size_t t = 0; t + 2 < corners; ++t) {
      const TV3f v0 = VertexPosition(static_cast<std::size_t>(IndexAt(f)));
      const TV3f v1 = VertexPosition(static_cast<std::size_t>(IndexAt(f + t + 1)));
      const TV3f v2 = VertexPosition(static_cast<std::size_t>(IndexAt(f + t + 2)));
      TV3f p, n;
      if (!SegmentTriangle(a, b, v0, v1, v2, p, n)) continue;
      const TV3d d = ToDouble(p) - ToDouble(a);
      const double d2 = Dot(d, d);
      // The hit nearest to a is kept, compared by squared distance.
      if (!found || d2 < best) {
        found = true;
        best = d2;
        hit = p;
        // The triangle test's normal faces away from the side the corners turn
        // counter-clockwise on, which is the face's front.
        normal = -n;
      }
    }
  }
  return found;
}

bool TMeshGL::SegmentHits(const TV3f& a, const TV3f& b) const {
  TV3f hit, normal;
  return SegmentHitPoint(a, b, hit, normal);
}

// ---- collection ----

void TMeshGL::SetCollection(TMeshsGL* meshes) {
  TbaseColl* current = OwnerCollection();
  if (meshes == current) return;
  // A null collection removes the mesh through its current owner. If both are null, the earlier
  // equality check has already returned.
  if (meshes == nullptr) {
    static_cast<TMeshsGL*>(current)->Remove(*this);
    return;
  }
  TSceneHooks* hooks = SceneHooks();
  // The hooks must give up ownership of the detached mesh. Its unique_ptr is released so that the
  // collection can take this same object, and without a claim the call throws.
  std::unique_ptr<TPickAbleObject> claimed = hooks ? hooks->ClaimDetached(*this) : nullptr;
  if (!claimed) throw std::logic_error("a mesh of unknown ownership cannot join the document");
  claimed.release();
  meshes->Add(std::unique_ptr<TPickAbleObject>(this));
}

// ---- object operations ----

void TMeshGL::Assign(const TPickAbleObject& source) {
  AssignBase(source);
  const auto* mesh = dynamic_cast<const TMeshGL*>(&source);
  if (mesh == nullptr) return;
  const bool counted = OwnerCollection() != nullptr;
  const bool wasTranslucent = IsTranslucent();
  // Counts of the old lines are lowered before the cells are overwritten and counts of the new
  // lines raised afterwards, so every line's RefCount matches the meshes holding it.
  if (counted) CountHeld(false, false);
  fields_ = mesh->fields_;
  data_ = mesh->data_;
  if (counted) CountHeld(true, false);
  if (auto* meshes = dynamic_cast<TMeshsGL*>(OwnerCollection()))
    meshes->Reposition(*this, wasTranslucent);
}

void TMeshGL::Exchange(TPickAbleObject& other) {
  auto* mesh = dynamic_cast<TMeshGL*>(&other);
  if (mesh == nullptr) {
    ExchangeBase(other);
    return;
  }
  const bool thisCounts = OwnerCollection() != nullptr;
  const bool otherCounts = mesh->OwnerCollection() != nullptr;
  const bool thisWas = IsTranslucent();
  const bool otherWas = mesh->IsTranslucent();
  // Each side adjusts its counts only if it is in a collection, since the lines swap owners along
  // with the cells.
  if (thisCounts) CountHeld(false, false);
  if (otherCounts) mesh->CountHeld(false, false);
  ExchangeBase(other);
  std::swap(fields_, mesh->fields_);
  std::swap(data_, mesh->data_);
  if (thisCounts) CountHeld(true, false);
  if (otherCounts) mesh->CountHeld(true, false);
  // Transparency decides the block of the collection: the order follows the exchanged values.
  if (auto* meshes = dynamic_cast<TMeshsGL*>(OwnerCollection())) meshes->Reposition(*this, thisWas);
  if (auto* meshes = dynamic_cast<TMeshsGL*>(mesh->OwnerCollection()))
    meshes->Reposition(*mesh, otherWas);
}

bool TMeshGL::GetCenter(TV3f& centre) const {
  // The centre is the middle of the bounding box, not the mean of the vertices; a mesh with no
  // vertices reports none.
  if (VertexCount() == 0) return false;
  TBoundingBox box;
  AddToBounds(box);
  centre = ToFloat((ToDouble(box.min) + ToDouble(box.max)) * 0.5);
  return true;
}

void TMeshGL::AddToBounds(TBoundingBox& box) const {
  for (std::size_t i = 0; i < VertexCount(); ++i) box.Add(VertexPosition(i));
}

void TMeshGL::CountHeld(bool raise, bool cascade) {
  (void)cascade;  // lines stay in the document when no mesh uses them
  for (std::size_t i = 0; i < LineCount(); ++i) {
    TLineGL* line = Line(i);
    // Lowering stops at zero instead of going negative.
    if (raise)
      ++line->RefCount;
    else if (line->RefCount > 0)
      --line->RefCount;
  }
}

void TMeshGL::VisitHeld(void (*visit)(TPickAbleObject& held, void* context), void* context) const {
  for (std::size_t i = 0; i < LineCount(); ++i) visit(*Line(i), context);
}

// The view-wide setting draws every mesh double-sided without changing its own flag.
bool TMeshGL::CullingOff() const { return IsDoubleSided() || MeshSettings().ShowAllDoubleSided; }

}  // namespace tessane
