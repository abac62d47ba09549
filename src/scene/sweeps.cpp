/*
 * Keeps a sweep's whole state in one integer cell list, data_: the path and profile handles first,
 * then three float-bit cells per ring vertex, four indices per quad, then the colour cells, with
 * fields_ holding the count of each section. RebuildSweep is the central path: it reads both
 * lines' node positions into a TSweepInput, BuildSweepRings makes the rings, StoreRings rewrites
 * the cell list and its normals, and the colour mode's cells (node colours, texture coordinates or
 * one colour) are put back. The path, profile and angle setters lead into it. Repair checks each
 * section's size against its count and, on any mismatch, starts again from the two lines.
 */
#include "scene/sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "scene/app_options.h"
#include "scene/collections.h"
#include "scene/object_pool.h"

namespace tessane {

namespace {

// A node is found by comparing these cells, so equal handle cells stand for the same object in
// NodeColours, VertexColourOf and StoreNodeColours.
std::int32_t HandleCell(const TPickAbleObject* object) {
  return static_cast<std::int32_t>(TObjectPool::HandleOf(object));
}

// The float's bits are copied unchanged into the cell, so CellFloat gives back exactly the stored
// coordinate.
std::int32_t FloatCell(float v) {
  std::int32_t cell;
  std::memcpy(&cell, &v, sizeof cell);
  return cell;
}

float CellFloat(std::int32_t cell) {
  float v;
  std::memcpy(&v, &cell, sizeof v);
  return v;
}

// Every node slot in order; this is what BuildSweepRings gets as path or profile.
std::vector<TV3f> PositionsOf(const TLineGL& line) {
  std::vector<TV3f> points;
  points.reserve(line.NodeSlots());
  for (std::size_t i = 0; i < line.NodeSlots(); ++i) points.push_back(line.NodePos(i));
  return points;
}

// The channel-wise mean of two RGBA cells.
std::int32_t MixCells(std::int32_t a, std::int32_t b) {
  // Each byte is averaged rounding up, with no carry into the next channel: channels 0x10 and 0x21
  // give (16 + 33 + 1) / 2 = 25, that is 0x19.
  const auto ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t ca = (ua >> shift) & 0xFF, cb = (ub >> shift) & 0xFF;
    out |= ((ca + cb + 1) / 2) << shift;
  }
  return static_cast<std::int32_t>(out);
}

}  // namespace

TLoftGL::TLoftGL() { Kind = okSweep; }

// A new sweep holds only its one colour cell; it has no lines, so SetPath must come before
// SetProfile.
std::unique_ptr<TLoftGL> TLoftGL::New() {
  auto sweep = std::make_unique<TLoftGL>();
  sweep->fields_.MeshFlags =
      static_cast<std::uint8_t>(mfShading | (MeshSettings().NewDoubleSided ? mfDoubleSided : 0));
  sweep->fields_.ColourMode = cmSingle;
  sweep->fields_.ColourCells = 1;
  sweep->data_.Add(PackColour(AppOptions().SweepColour));
  sweep->SetNameSilently(TObjectName::Generated(TObjectName::Sweep, NextNameNumber(999)));
  return sweep;
}

TColourRGB& TLoftGL::DefaultColour() const { return AppOptions().SweepColour; }

TV3f TLoftGL::VertexPosition(std::size_t i) const {
  const std::size_t at = VerticesAt() + 3 * i;
  return {CellFloat(data_[at]), CellFloat(data_[at + 1]), CellFloat(data_[at + 2])};
}

// ---- path and profile ----

void TLoftGL::SetPath(TLineGL* line) {
  if (line == nullptr || line == Path()) return;
  if (OwnerCollection() != nullptr) {
    SetLineAt(0, line);
    return;
  }
  // Detached: the path alone, the profile (and the rings built on it) dropped.
  std::vector<std::int32_t> colours(data_.Cells().begin() + std::ptrdiff_t(ColoursAt()),
                                    data_.Cells().begin() + std::ptrdiff_t(SplitAt()));
  // The colour cells were copied out first, so after clearing, the data is just the path handle
  // followed by the old colour section.
  data_.Clear();
  data_.Add(HandleCell(line));
  for (std::int32_t c : colours) data_.Add(c);
  fields_.LineCount = 1;
  fields_.VertexCount = fields_.IndexCount = fields_.NormalCount = 0;
}

void TLoftGL::SetProfile(TLineGL* line) {
  if (line == nullptr || Path() == nullptr || line == Profile()) return;
  // With a profile already present its slot is replaced; otherwise its handle goes in at cell 1,
  // right after the path, and its reference count rises only when the sweep is in a collection.
  if (LineCount() >= 2) {
    SetLineAt(1, line);
  } else {
    const std::int32_t cell = HandleCell(line);
    data_.InsertBlock(1, &cell, 1);
    fields_.LineCount = 2;
    if (OwnerCollection() != nullptr) ++line->RefCount;
  }
  RebuildSweep();
}

bool TLoftGL::PathDirection(TV3f& direction) const {
  if (Path() == nullptr) return false;
  TV3d d;
  if (!SweepPathDirection(PositionsOf(*Path()), d)) return false;
  direction = ToFloat(d);
  return true;
}

void TLoftGL::SetRelativeAngle(int angle) {
  // Brings any angle into 0..359: -90 gives ((-90 % 360) + 360) % 360 = 270 and 450 gives 90. An
  // unchanged value returns before BeginChange, so no change is recorded.
  const int value = ((angle % 360) + 360) % 360;
  if (value == relativeAngle_) return;
  BeginChange(cfGeometry);
  relativeAngle_ = value;
  RebuildSweep();
}

TSweepInput TLoftGL::Input() const {
  TSweepInput input;
  // Dereferences both lines without a check: callers make sure the path and profile exist.
  input.Path = PositionsOf(*Path());
  input.PathClosed = Path()->IsClosedKind();
  input.Profile = PositionsOf(*Profile());
  input.ProfileClosed = Profile()->IsClosedKind();
  input.RelativeAngle = RelativeAngle();
  return input;
}

// The ring size only when the vertices fill whole rings: a 4-node profile with 12 vertices gives 4
// (three rings), with 10 vertices 0. A result of 0 makes texture coordinates, vertex colouring,
// explosion and Repair treat the sweep as unusable.
std::size_t TLoftGL::RingSize() const {
  const TLineGL* profile = Profile();
  if (profile == nullptr || profile->NodeSlots() < 2) return 0;
  const std::size_t m = profile->NodeSlots();
  return VertexCount() % m == 0 ? m : 0;
}

// ---- building ----

void TLoftGL::StoreRings(const TSweepRings& rings, std::size_t profileNodes) {
  // Copied before data_ is replaced, since the colour section moves when the vertex and index
  // counts change.
  const std::vector<std::int32_t> colours(data_.Cells().begin() + std::ptrdiff_t(ColoursAt()),
                                          data_.Cells().begin() + std::ptrdiff_t(SplitAt()));
  std::vector<std::int32_t> quads = SweepQuads(rings.RingCount(), profileNodes,
                                               Path()->IsClosedKind(), Profile()->IsClosedKind());
  // Reversing each quad's four indices reverses its winding, so the face normals built below point
  // the other way.
  if (IsFlipped())
    for (std::size_t f = 0; f + 4 <= quads.size(); f += 4)
      std::reverse(quads.begin() + std::ptrdiff_t(f), quads.begin() + std::ptrdiff_t(f + 4));
  // The new list keeps the line handles, then the points, the quads and the old colours; the
  // counts are set to match and the normal count is zero until BuildFaceNormals sets it.
  TIntegerList data;
  for (std::size_t i = 0; i < LineCount(); ++i) data.Add(data_[i]);
  for (const TV3f& p : rings.Points) {
    data.Add(FloatCell(p.x));
    data.Add(FloatCell(p.y));
    data.Add(FloatCell(p.z));
  }
  for (std::int32_t q : quads) data.Add(q);
  for (std::int32_t c : colours) data.Add(c);
  data_ = std::move(data);
  fields_.VertexCount = static_cast<std::int32_t>(rings.Points.size());
  fields_.IndexCount = static_cast<std::int32_t>(quads.size());
  fields_.NormalCount = 0;
  fields_.ColourCells = static_cast<std::int32_t>(colours.size());
  BuildFaceNormals();
}

void TLoftGL::RebuildSweep() {
  const TLineGL* path = Path();
  const TLineGL* profile = Profile();
  if (path == nullptr || profile == nullptr || path->NodeSlots() < 2 || profile->NodeSlots() < 2)
    return;
  // Outside a collection the rebuild is not announced as a change.
  if (OwnerCollection() != nullptr) BeginChange(cfGeometry);
  // What survives a rebuild: node colours, the single colour, the texture and its fitting.
  const std::uint8_t mode = fields_.ColourMode;
  // Everything read here comes from the old cells, which StoreRings is about to overwrite.
  const std::int32_t fallback = PackColour(DefaultColour(), AlphaOfTransparency(Transparency()));
  const std::vector<std::int32_t> nodeColours =
      mode == cmVertex ? NodeColours(fallback) : std::vector<std::int32_t>{};
  const bool fitted = IsFitted();
  const std::int32_t texture = Texture();
  // Outside single-colour mode the remembered single colour is the default colour.
  const std::int32_t single =
      mode == cmSingle && ColourCells() > 0 ? ColourCell(0) : PackColour(DefaultColour());

  StoreRings(BuildSweepRings(Input()), profile->NodeSlots());

  if (mode == cmVertex) {
    StoreNodeColours(nodeColours);
  } else if (mode == cmTexture) {
    // Texture layout: cell 0 the texture, cell 1 the span, then one packed coordinate pair per
    // quad corner, sized from the new index count.
    std::vector<std::int32_t> cells(IndexCount() + 2, 0);
    cells[0] = texture;
    StoreColourCells(cells);
    BuildTexCoords();
    if (fitted) FitTexCoords();
  } else {
    StoreColourCells({single});
  }
}

std::unique_ptr<TLoftGL> BuildSweep(TLineGL& path, TLineGL& profile) {
  // The same line as path and profile, or a line with fewer than two nodes, gives no sweep.
  if (&path == &profile || path.NodeSlots() < 2 || profile.NodeSlots() < 2) return nullptr;
  auto sweep = TLoftGL::New();
  // The path first: SetProfile returns without effect while there is no path.
  sweep->SetPath(&path);
  sweep->SetProfile(&profile);
  return sweep;
}

// ---- normals ----

void TLoftGL::BuildFaceNormals() {
  // Smooth: one normal per vertex, the normalised sum of the normals of the quads that use it; a
  // vertex whose sum has zero length stores 0.
  if (IsSmooth()) {
    // The quads' own normals around each vertex. A flipped sweep's quads run the other way
    // already, so their normals need no further turn.
    std::vector<TV3d> sums(VertexCount());
    for (std::size_t f = 0; f < FaceCount(); ++f) {
      const TV3d n = ToDouble(FaceNormal(f));
      for (std::size_t k = 0; k < 4; ++k) {
        TV3d& s = sums[static_cast<std::size_t>(IndexAt(f * 4 + k))];
        s = s + n;
      }
    }
    SetNormalCount(VertexCount());
    for (std::size_t v = 0; v < VertexCount(); ++v) {
      const double len = tessane::Length(sums[v]);
      data_[NormalsAt() + v] = len > 0.0 ? PackNormal(ToFloat(sums[v] * (1.0 / len))) : 0;
    }
    return;
  }
  // Flat: one normal per quad.
  SetNormalCount(FaceCount());
  for (std::size_t f = 0; f < FaceCount(); ++f) data_[NormalsAt() + f] = PackNormal(FaceNormal(f));
}

void TLoftGL::BuildSmoothNormals() {
  // The stored per-quad normals around each vertex (the quads' own when none are stored).
  const bool stored =
      NormalCount() == FaceCount() && !(IsSmooth() && NormalCount() == VertexCount());
  std::vector<TV3d> sums(VertexCount());
  for (std::size_t f = 0; f < FaceCount(); ++f) {
    const TV3d n = ToDouble(stored ? UnpackNormal(data_[NormalsAt() + f]) : FaceNormal(f));
    for (std::size_t k = 0; k < 4; ++k) {
      TV3d& s = sums[static_cast<std::size_t>(IndexAt(f * 4 + k))];
      s = s + n;
    }
  }
  SetNormalCount(VertexCount());
  for (std::size_t v = 0; v < VertexCount(); ++v) {
    const double len = tessane::Length(sums[v]);
    data_[NormalsAt() + v] = len > 0.0 ? PackNormal(ToFloat(sums[v] * (1.0 / len))) : 0;
  }
}

// ---- colours ----

std::vector<std::int32_t> TLoftGL::NodeColours(std::int32_t fallback) const {
  // Section 5 in vertex-colour mode: vertex cells, node colour cells, node references.
  std::unordered_map<std::int32_t, std::int32_t> byNode;
  // In vertex mode the colour section holds VertexCount mixed cells, then N node colours, then N
  // node handles, N = (ColourCells - VertexCount) / 2; the map goes from handle to colour.
  if (ColourCells() > VertexCount()) {
    const std::size_t nodes = (ColourCells() - VertexCount()) / 2;
    const std::size_t colourAt = ColoursAt() + VertexCount();
    for (std::size_t i = 0; i < nodes; ++i)
      byNode.emplace(data_[colourAt + nodes + i], data_[colourAt + i]);
  }
  std::vector<std::int32_t> colours;
  for (const TLineGL* line : {Path(), Profile()})
    for (const TVertexGL* node : line->Nodes()) {
      const auto found = byNode.find(HandleCell(node));
      // Nodes without a stored colour, such as ones newly added to a line, take the fallback.
      colours.push_back(found != byNode.end() ? found->second : fallback);
    }
  return colours;
}

void TLoftGL::StoreNodeColours(const std::vector<std::int32_t>& nodeColours) {
  const TLineGL* path = Path();
  const TLineGL* profile = Profile();
  const std::size_t np = path->NodeSlots(), m = profile->NodeSlots();
  // Which path node each ring stands at: the rings of the current path.
  const TSweepRings rings = BuildSweepRings(Input());
  std::vector<std::int32_t> cells;
  cells.reserve(VertexCount() + 2 * nodeColours.size());
  for (std::size_t v = 0; v < VertexCount(); ++v) {
    const std::size_t ring = v / m, j = v % m;
    const std::size_t node = ring < rings.RingCount() ? rings.RingNode[ring] : 0;
    // A vertex's colour is the mean of its ring's path-node colour and its profile-node colour,
    // which sits after the np path colours.
    cells.push_back(MixCells(nodeColours[std::min(node, np - 1)], nodeColours[np + j]));
  }
  cells.insert(cells.end(), nodeColours.begin(), nodeColours.end());
  for (const TLineGL* line : {path, profile})
    for (const TVertexGL* node : line->Nodes()) cells.push_back(HandleCell(node));
  StoreColourCells(cells);
}

void TLoftGL::SetVertexColouring(bool on) {
  if (!on) {
    SetColourMode(0);
    return;
  }
  // Needs whole rings, since every vertex is mapped to a ring and a profile node.
  if (fields_.ColourMode == cmVertex || Path() == nullptr || Profile() == nullptr ||
      RingSize() == 0)
    return;
  AttributeChange();
  fields_.ColourMode = cmVertex;
  const std::int32_t cell = PackColour(DefaultColour(), AlphaOfTransparency(Transparency()));
  // Every path and profile node starts with the default colour carrying the sweep's transparency
  // as alpha.
  StoreNodeColours(std::vector<std::int32_t>(Path()->NodeSlots() + Profile()->NodeSlots(), cell));
}

std::int32_t TLoftGL::VertexColourOf(const TVertexGL& node) const {
  // Returns 0 outside vertex mode or when no node section follows the vertex cells.
  if (fields_.ColourMode != cmVertex || ColourCells() <= VertexCount()) return 0;
  const std::size_t nodes = (ColourCells() - VertexCount()) / 2;
  const std::size_t colourAt = ColoursAt() + VertexCount();
  const std::int32_t handle = HandleCell(&node);
  for (std::size_t i = 0; i < nodes; ++i)
    if (data_[colourAt + nodes + i] == handle) return data_[colourAt + i];
  return 0;
}

void TLoftGL::SetVertexColour(const TVertexGL& node, std::int32_t rgba) {
  if (fields_.ColourMode != cmVertex || RingSize() == 0) return;
  std::vector<std::int32_t> colours =
      NodeColours(PackColour(DefaultColour(), AlphaOfTransparency(Transparency())));
  bool changed = false;
  std::size_t i = 0;
  // i walks path nodes then profile nodes, the order NodeColours built, so a node in both lines
  // gets the new colour in both places.
  for (const TLineGL* line : {Path(), Profile()})
    for (const TVertexGL* n : line->Nodes()) {
      if (n == &node && colours[i] != rgba) {
        colours[i] = rgba;
        changed = true;
      }
      ++i;
    }
  if (!changed) return;
  AttributeChange();
  StoreNodeColours(colours);
}

// ---- texture coordinates ----

void TLoftGL::BuildTexCoords() {
  if (fields_.ColourMode != cmTexture) return;
  std::vector<std::int32_t> cells(IndexCount() + 2, 0);
  cells[0] = Texture();
  const std::size_t m = RingSize();
  if (m == 0 || VertexCount() == 0) {
    StoreColourCells(cells);
    return;
  }
  // RingSize is non-zero here, so r counts whole rings.
  const std::size_t r = VertexCount() / m;
  const bool profileClosed = Profile()->IsClosedKind() && m >= 3;
  const bool pathClosed = Path()->IsClosedKind() && r >= 3;
  // Along the profile: accumulated edge length of the first ring; along the path: accumulated
  // distance between the rings' centres. One more entry each for the closing edge.
  std::vector<double> s(m + 1, 0.0), t(r + 1, 0.0);
  // s[m] adds the closing edge back to node 0, used only when the profile is closed.
  for (std::size_t j = 1; j <= m; ++j)
    s[j] = s[j - 1] +
           tessane::Length(ToDouble(VertexPosition(j % m)) - ToDouble(VertexPosition(j - 1)));
  std::vector<TV3d> centres(r);
  for (std::size_t e = 0; e < r; ++e) {
    TV3d c{};
    for (std::size_t j = 0; j < m; ++j) c = c + ToDouble(VertexPosition(e * m + j));
    centres[e] = c * (1.0 / double(m));
  }
  for (std::size_t e = 1; e <= r; ++e)
    t[e] = t[e - 1] + tessane::Length(centres[e % r] - centres[e - 1]);
  std::vector<std::pair<double, double>> coords(IndexCount());
  double span = 0.0;
  for (std::size_t f = 0; f < FaceCount(); ++f) {
    bool hasFirstJ = false, hasLastJ = false, hasFirstE = false, hasLastE = false;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto v = static_cast<std::size_t>(IndexAt(f * 4 + k));
      hasFirstJ |= v % m == 0;
      hasLastJ |= v % m == m - 1;
      hasFirstE |= v / m == 0;
      hasLastE |= v / m == r - 1;
    }
    // A quad touching both the first and last profile column of a closed profile is the closing
    // strip; its column-0 corners take s[m], not 0, so the texture runs on instead of back. With m
    // = 4 the closing quad uses s[3] and s[4].
    const bool wrapJ = profileClosed && hasFirstJ && hasLastJ;
    // The same along a closed path: ring 0 of the closing quads takes t[r].
    const bool wrapE = pathClosed && hasFirstE && hasLastE;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto v = static_cast<std::size_t>(IndexAt(f * 4 + k));
      const std::size_t j = v % m == 0 && wrapJ ? m : v % m;
      const std::size_t e = v / m == 0 && wrapE ? r : v / m;
      coords[f * 4 + k] = {s[j], t[e]};
      span = std::max({span, s[j], t[e]});
    }
  }
  // Both directions are divided by the one largest coordinate, so the texture keeps its
  // proportions; with span 0 every pair stays 0.
  cells[1] = FloatCell(static_cast<float>(span));
  if (span > 0.0)
    for (std::size_t i = 0; i < coords.size(); ++i) {
      // Each coordinate becomes 16 bits, u low and v high: 2.5 with a span of 10 gives round(0.25
      // * 65535) = 16384.
      const auto a = static_cast<std::uint32_t>(std::lround(coords[i].first / span * 65535.0));
      const auto b = static_cast<std::uint32_t>(std::lround(coords[i].second / span * 65535.0));
      cells[2 + i] = static_cast<std::int32_t>(std::min(a, 65535u) | (std::min(b, 65535u) << 16));
    }
  StoreColourCells(cells);
}

// ---- object operations ----

void TLoftGL::Assign(const TPickAbleObject& source) {
  TMeshGL::Assign(source);
  if (const auto* sweep = dynamic_cast<const TLoftGL*>(&source))
    relativeAngle_ = sweep->relativeAngle_;
}

void TLoftGL::Exchange(TPickAbleObject& other) {
  TMeshGL::Exchange(other);
  if (auto* sweep = dynamic_cast<TLoftGL*>(&other))
    std::swap(relativeAngle_, sweep->relativeAngle_);
}

void TLoftGL::Transform(const TM44f& matrix, int mode) {
  // The path's and the profile's nodes carry the sweep; its rings follow them in the next
  // regeneration, built the same way round whichever way the nodes were mirrored.
  (void)matrix;
  (void)mode;
}

// Losing either line removes the whole sweep from its mesh collection; the result is true even
// when the sweep is in no such collection.
bool TLoftGL::DropHeld(TPickAbleObject& held) {
  auto* line = dynamic_cast<TLineGL*>(&held);
  if (line == nullptr || IndexOfLine(line) < 0) return false;
  if (auto* meshes = dynamic_cast<TMeshsGL*>(OwnerCollection())) meshes->Remove(*this);
  return true;
}

bool TLoftGL::ReplaceHeld(TPickAbleObject& held, const std::vector<TPickAbleObject*>& with) {
  auto* old = dynamic_cast<TLineGL*>(&held);
  const std::ptrdiff_t at = IndexOfLine(old);
  if (at < 0) return false;
  // The replacement may be neither the held line nor the sweep's other line, and needs at least
  // two nodes; without one the sweep is dropped.
  const TLineGL* other = at == 0 ? Profile() : Path();
  TLineGL* by = nullptr;
  for (TPickAbleObject* o : with) {
    auto* line = dynamic_cast<TLineGL*>(o);
    if (line != nullptr && line != old && line != other && line->NodeSlots() >= 2) {
      by = line;
      break;
    }
  }
  if (by == nullptr) return DropHeld(held);
  SetLineAt(static_cast<std::size_t>(at), by);
  return true;
}

bool TLoftGL::IsDegenerate() const {
  if (LineCount() != 2) return true;
  const TLineGL* path = Path();
  const TLineGL* profile = Profile();
  return path == nullptr || profile == nullptr || path == profile || path->NodeSlots() < 2 ||
         profile->NodeSlots() < 2;
}

void TLoftGL::Repair() {
  // Sound only when the sections are valid, the vertices form whole rings and the colour section
  // ends the data.
  bool sound = SectionsValid() && RingSize() != 0 && data_.Count() == SplitAt();
  const std::size_t normals = NormalCount();
  sound = sound && (normals == 0 || normals == FaceCount() || normals == VertexCount());
  if (sound) {
    switch (fields_.ColourMode) {
      case cmSingle:
        sound = ColourCells() == 1;
        break;
      case cmVertex:
        // Vertex mode needs the mixed cells plus a colour and a handle for every path and profile
        // node.
        sound = ColourCells() == VertexCount() + 2 * (Path()->NodeSlots() + Profile()->NodeSlots());
        break;
      default:
        sound = ColourCells() == IndexCount() + 2;
        break;
    }
  }
  if (sound) return;
  // Whatever the cells said, the sweep starts again from its lines and its single colour.
  BeginChange(cfGeometry);
  // Cells 0 and 1 are kept as the path and profile handles; everything after them is rebuilt.
  const std::int32_t path = data_[0], profile = data_[1];
  data_.Clear();
  data_.Add(path);
  data_.Add(profile);
  data_.Add(PackColour(DefaultColour()));
  fields_.ColourMode = cmSingle;
  fields_.LineCount = 2;
  fields_.VertexCount = fields_.IndexCount = fields_.NormalCount = 0;
  fields_.ColourCells = 1;
  RebuildSweep();
}

void TLoftGL::AppendSnapPoints(std::vector<TV3f>& points) const {
  // Snapping uses every ring vertex as it stands, before any later regeneration.
  for (std::size_t i = 0; i < VertexCount(); ++i) points.push_back(VertexPosition(i));
}

}  // namespace tessane
