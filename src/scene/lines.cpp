#include "scene/lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "geometry/intersections.h"
#include "geometry/matrices.h"
#include "geometry/planes.h"
#include "geometry/shapes.h"
#include "scene/node_lists.h"

namespace tessane {

namespace {

double Norm(const TV3d& v) { return tessane::Length(v); }

// Twice the area of triangle a b c, in double.
double TriangleArea2(const TV3f& a, const TV3f& b, const TV3f& c) {
  return Norm(Cross(ToDouble(b) - ToDouble(a), ToDouble(c) - ToDouble(a)));
}

double Distance(const TV3f& a, const TV3f& b) { return Norm(ToDouble(b) - ToDouble(a)); }

}  // namespace

// ---- TLineGL ----

// The layout the memory figures rest on (64-bit): the base's 36 bytes, the attributes, the node
// array.
static_assert(sizeof(void*) != 8 || sizeof(TLineGL) == 72);

TLineGL::TLineGL() { Kind = okOpenLine; }

std::unique_ptr<TLineGL> TLineGL::New() {
  auto line = std::make_unique<TLineGL>();
  line->ApplyDefaults(TObjectName::Line);
  return line;
}

void TLineGL::ApplyDefaults(TObjectName::Word word) {
  const TLineStyle& s = AppOptions().Style(StyleGroup());
  colour_ = s.Colour;
  width_ = s.Width;
  styleScale_ = s.StyleScale;
  stylePattern_ = s.StylePattern;
  SetNameSilently(TObjectName::Generated(word, NextNameNumber(999)));
}

LineGroup TLineGL::StyleGroup() const {
  switch (Kind) {
    case okRect:
      return LineGroup::Rects;
    case okCircle:
      return LineGroup::Circles;
    case okLegend:
      return LineGroup::Legends;
    default:
      return LineGroup::Lines;
  }
}

void TLineGL::SetColour(TColourRGB colour) {
  if (colour == colour_) return;
  BeginChange(cfAttribute);
  colour_ = colour;
  AppOptions().Style(StyleGroup()).Colour = colour;
}

void TLineGL::SetStylePattern(std::int16_t pattern) {
  if (pattern == 0 || pattern == stylePattern_) return;
  BeginChange(cfAttribute);
  stylePattern_ = pattern;
  AppOptions().Style(StyleGroup()).StylePattern = pattern;
}

void TLineGL::SetStyleScale(int scale) {
  const auto s = static_cast<std::uint8_t>(std::clamp(scale, 1, 32));
  if (s == styleScale_) return;
  BeginChange(cfAttribute);
  styleScale_ = s;
  AppOptions().Style(StyleGroup()).StyleScale = s;
}

void TLineGL::SetWidth(int width) {
  const auto w = static_cast<std::uint8_t>(std::clamp(width, 1, 8));
  if (w == width_) return;
  BeginChange(cfAttribute);
  width_ = w;
  AppOptions().Style(StyleGroup()).Width = w;
}

bool TLineGL::CountsNodes() const { return OwnerCollection() != nullptr; }

std::ptrdiff_t TLineGL::IndexOfNode(const TVertexGL* node) const {
  const auto it = std::find(nodes_.begin(), nodes_.end(), node);
  return it == nodes_.end() ? -1 : it - nodes_.begin();
}

std::ptrdiff_t TLineGL::NextIndex(std::ptrdiff_t i) const {
  const auto n = static_cast<std::ptrdiff_t>(nodes_.size());
  if (n == 0) return -1;
  if (i + 1 < n) return i + 1;
  return Kind == okOpenLine ? -1 : 0;
}

std::ptrdiff_t TLineGL::PrevIndex(std::ptrdiff_t i) const {
  const auto n = static_cast<std::ptrdiff_t>(nodes_.size());
  if (n == 0) return -1;
  if (i > 0) return i - 1;
  return Kind == okOpenLine ? -1 : n - 1;
}

TVertexGL* TLineGL::NextNode(std::ptrdiff_t i) const {
  const std::ptrdiff_t k = NextIndex(i);
  return k < 0 ? nullptr : nodes_[static_cast<std::size_t>(k)];
}

TVertexGL* TLineGL::PrevNode(std::ptrdiff_t i) const {
  const std::ptrdiff_t k = PrevIndex(i);
  return k < 0 ? nullptr : nodes_[static_cast<std::size_t>(k)];
}

void TLineGL::AddNode(TVertexGL* node) {
  const bool counting = CountsNodes();
  if (counting && node->RefCount >= TVertexGL::kMaxUses)
    throw std::length_error("a node is held by too many line slots");
  ChangeFlags |= cfGeometry;
  if (counting) node->AddUse(*this);
  Notify();
  nodes_.push_back(node);
}

void TLineGL::InsertNode(std::size_t index, TVertexGL* node) {
  const bool counting = CountsNodes();
  if (counting && node->RefCount >= TVertexGL::kMaxUses)
    throw std::length_error("a node is held by too many line slots");
  BeginChange(cfGeometry);
  if (counting) node->AddUse(*this);
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(std::min(index, nodes_.size())), node);
}

void TLineGL::SetNode(std::size_t index, TVertexGL* node) {
  TVertexGL* old = nodes_[index];
  if (old == node) return;
  if (!CountsNodes()) {
    nodes_[index] = node;
    return;
  }
  if (node->RefCount >= TVertexGL::kMaxUses)
    throw std::length_error("a node is held by too many line slots");
  ChangeFlags |= cfGeometry;
  node->AddUse(*this);
  Notify();
  nodes_[index] = node;
  old->DropUse(*this, true);
}

void TLineGL::EraseSlot(std::size_t index) {
  TVertexGL* node = nodes_[index];
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index));
  if (CountsNodes()) node->DropUse(*this, true);
}

bool TLineGL::SettleAfterLoss() {
  if (nodes_.size() < 2) {
    SetCollection(nullptr);
    return false;
  }
  if (nodes_.size() == 2 && Kind != okOpenLine) SetKind(okOpenLine);
  return CountsNodes();
}

bool TLineGL::RemoveNode(TVertexGL* node) {
  if (Kind != okOpenLine && Kind != okClosedLine) return CountsNodes();
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    if (nodes_[i] != node) continue;
    BeginChange(cfGeometry);
    EraseSlot(i);
    if (nodes_.size() > 1) {
      if (nodes_.size() == 2) SetKind(okOpenLine);
      return true;
    }
    SetCollection(nullptr);
    return false;
  }
  return CountsNodes();
}

void TLineGL::RemoveNodeAll(TVertexGL* node) {
  if (!CountsNodes() || IndexOfNode(node) < 0) return;
  BeginChange(cfGeometry);
  for (std::size_t i = nodes_.size(); i-- > 0;)
    if (nodes_[i] == node) EraseSlot(i);
  SettleAfterLoss();
}

void TLineGL::DeleteNodeAt(std::size_t index) {
  if (index >= nodes_.size()) return;
  BeginChange(cfGeometry);
  EraseSlot(index);
  SettleAfterLoss();
}

bool TLineGL::DropHeld(TPickAbleObject& held) {
  auto* node = dynamic_cast<TVertexGL*>(&held);
  if (node == nullptr || IndexOfNode(node) < 0) return false;
  RemoveNodeAll(node);
  return true;
}

void TLineGL::SetStartNode(TVertexGL* node) {
  if (!IsPlainLineKind(Kind)) return;
  const std::ptrdiff_t i = IndexOfNode(node);
  if (i <= 0 || i >= static_cast<std::ptrdiff_t>(nodes_.size())) return;
  if (Kind == okOpenLine) {
    // An open line only turns round when the node is its last one.
    if (nodes_.back() == node) ReverseLine();
    return;
  }
  BeginChange(cfGeometry);
  RotateStart(nodes_, i);
}

void TLineGL::ReverseLine() {
  if (nodes_.size() < 2) return;
  BeginChange(cfGeometry);
  ReverseNodes(nodes_, Kind != okOpenLine);
}

void TLineGL::SetCollection(TLinesGL* lines) {
  TbaseColl* current = OwnerCollection();
  if (lines == current) return;
  if (lines == nullptr) {
    static_cast<TLinesGL*>(current)->Remove(*this);
    return;
  }
  TSceneHooks* hooks = SceneHooks();
  std::unique_ptr<TPickAbleObject> claimed = hooks ? hooks->ClaimDetached(*this) : nullptr;
  if (!claimed) throw std::logic_error("a line of unknown ownership cannot join the document");
  claimed.release();
  lines->Add(std::unique_ptr<TLineGL>(this));
}

void TLineGL::SetKind(std::uint8_t kind) {
  // A plain line is open or closed; closed needs more than two nodes.
  if (kind != okOpenLine && !(kind == okClosedLine && nodes_.size() > 2)) return;
  TPickAbleObject::SetKind(kind);
}

void TLineGL::SetVisible(bool visible) {
  TPickAbleObject::SetVisible(visible);
  if (visible)
    for (TVertexGL* node : nodes_) node->SetVisible(true);
}

void TLineGL::CountHeld(bool raise, bool cascade) {
  if (raise) {
    for (TVertexGL* node : nodes_) node->AddUse(*this);
    return;
  }
  // Copy: a node that leaves may not disturb the walk, but the list itself does not change.
  for (std::size_t i = nodes_.size(); i-- > 0;) nodes_[i]->DropUse(*this, cascade);
}

void TLineGL::VisitHeld(void (*visit)(TPickAbleObject& held, void* context), void* context) const {
  for (TVertexGL* node : nodes_) visit(*node, context);
}

bool TLineGL::IsDegenerate() const {
  switch (Kind) {
    case okOpenLine:
    case okClosedLine:
      return nodes_.size() < 2;
    case okRect:
      return nodes_.size() != 4;
    case okCircle: {
      const auto* circle = dynamic_cast<const TCircleGL*>(this);
      return circle == nullptr || nodes_.size() != circle->SegmentCount() || nodes_.size() < 3;
    }
    default:
      return false;
  }
}

void TLineGL::Assign(const TPickAbleObject& source) {
  AssignBase(source);
  const auto* line = dynamic_cast<const TLineGL*>(&source);
  if (line == nullptr) return;
  width_ = line->width_;
  styleScale_ = line->styleScale_;
  stylePattern_ = line->stylePattern_;
  colour_ = line->colour_;
  if (CountsNodes()) {
    CountHeld(false, false);
    nodes_ = line->nodes_;
    CountHeld(true, false);
  } else {
    nodes_ = line->nodes_;
  }
}

void TLineGL::Exchange(TPickAbleObject& other) {
  auto* line = dynamic_cast<TLineGL*>(&other);
  if (line == nullptr) {
    ExchangeBase(other);
    return;
  }
  // Counts follow the node lists: a counted line stops counting its old nodes and counts the
  // ones it receives.
  const bool thisCounts = CountsNodes();
  const bool otherCounts = line->CountsNodes();
  if (thisCounts) CountHeld(false, false);
  if (otherCounts) line->CountHeld(false, false);
  ExchangeBase(other);
  std::swap(width_, line->width_);
  std::swap(styleScale_, line->styleScale_);
  std::swap(stylePattern_, line->stylePattern_);
  std::swap(colour_, line->colour_);
  nodes_.swap(line->nodes_);
  if (thisCounts) CountHeld(true, false);
  if (otherCounts) line->CountHeld(true, false);
}

void TLineGL::Transform(const TM44f& matrix, int mode) {
  if (ChangeFlags & cfGeometry) return;
  for (TVertexGL* node : nodes_) node->Transform(matrix, mode);
  // Mirroring reverses the orientation even though no attribute of the line changes.
  if (mode == 4) BeginChange(cfGeometry);
}

bool TLineGL::GetCenter(TV3f& centre) const {
  if (nodes_.size() < 2) return false;
  TBoundingBox box;
  AddToBounds(box);
  centre = ToFloat((ToDouble(box.min) + ToDouble(box.max)) * 0.5);
  return true;
}

void TLineGL::AddToBounds(TBoundingBox& box) const {
  for (const TVertexGL* node : nodes_) node->AddToBounds(box);
}

bool TLineGL::BoundingSphere(TV3f& centre, float& radius) const {
  if (nodes_.empty()) return false;
  TBoundingBox box;
  AddToBounds(box);
  centre = ToFloat((ToDouble(box.min) + ToDouble(box.max)) * 0.5);
  radius = static_cast<float>(Distance(centre, box.min));
  return true;
}

double TLineGL::Area() const {
  if (Kind == okOpenLine || Kind == okLegend || nodes_.size() < 3) return 0.0;
  TV3d newell;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const TV3d a = ToDouble(nodes_[i]->Position());
    const TV3d b = ToDouble(nodes_[(i + 1) % nodes_.size()]->Position());
    newell = newell + Cross(a, b);
  }
  return Norm(newell) / 2.0;
}

double TLineGL::Length(const TM44f* matrix) const {
  if (Kind == okLegend || nodes_.size() < 2) return 0.0;
  auto at = [&](std::size_t i) {
    const TV3f& p = nodes_[i]->Position();
    return matrix ? TransformPoint(p, *matrix) : p;
  };
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < nodes_.size(); ++i) sum += Distance(at(i), at(i + 1));
  if (IsClosedKind()) sum += Distance(at(nodes_.size() - 1), at(0));
  return sum;
}

bool TLineGL::GetPlane(TPlane4f& plane) const {
  if (Kind != okOpenLine && Kind != okClosedLine) return false;
  const std::size_t n = nodes_.size();
  if (n == 0) return false;
  auto pos = [&](std::size_t i) -> const TV3f& { return nodes_[i]->Position(); };

  // The triangle of largest area decides. Up to kExactNodes nodes every triple is tried (ties
  // keep the first); beyond that the triangle is built from extreme nodes: the node farthest
  // from node 0, the node farthest from that one, and the node farthest from the line through
  // both. These are corners of the convex hull, so on a planar outline they span the same plane
  // with the same orientation as the largest triangle, in linear time.
  constexpr std::size_t kExactNodes = 64;
  std::size_t bi = 0, bj = 0, bk = 0;
  double best = 0.0;
  if (n <= kExactNodes) {
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        for (std::size_t k = j + 1; k < n; ++k) {
          const double area = TriangleArea2(pos(i), pos(j), pos(k));
          if (area > best) best = area, bi = i, bj = j, bk = k;
        }
  } else {
    std::size_t a = 0, b = 0;
    double far = -1.0;
    for (std::size_t i = 0; i < n; ++i)
      if (const double d = Distance(pos(0), pos(i)); d > far) far = d, a = i;
    far = -1.0;
    for (std::size_t i = 0; i < n; ++i)
      if (const double d = Distance(pos(a), pos(i)); d > far) far = d, b = i;
    std::size_t c = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (const double area = TriangleArea2(pos(a), pos(b), pos(i)); area > best)
        best = area, c = i;
    std::size_t idx[3] = {a, b, c};
    std::sort(idx, idx + 3);
    bi = idx[0], bj = idx[1], bk = idx[2];
  }
  if (best > 0.0 && PlaneFrom3Points(pos(bi), pos(bj), pos(bk), plane)) return true;

  // All nodes on one line: the two farthest apart give the direction.
  TV3d dir;
  if (n <= kExactNodes) {
    double far = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        if (const double d = Distance(pos(i), pos(j)); d > far)
          far = d, dir = ToDouble(pos(j)) - ToDouble(pos(i));
  } else {
    // On a line the farthest pair is found from any node: the farthest from it, then the
    // farthest from that one.
    std::size_t a = 0, b = 0;
    double far = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      if (const double d = Distance(pos(0), pos(i)); d > far) far = d, a = i;
    far = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      if (const double d = Distance(pos(a), pos(i)); d > far) far = d, b = i;
    dir = ToDouble(pos(b)) - ToDouble(pos(a));
  }
  if (Norm(dir) == 0.0) return false;
  const TV3f normal = Normalize(AnyPerpendicular(ToFloat(dir)));
  plane = PlaneFromPointNormal(pos(0), normal);
  return true;
}

std::vector<TEdgeHit> TLineGL::IntersectEdge(const TEdgeGL& edge) const {
  std::vector<TEdgeHit> hits;
  if (!IsPlainLineKind(Kind) || nodes_.size() < 2 || edge.From == nullptr || edge.To == nullptr)
    return hits;
  const std::size_t n = nodes_.size();
  const std::size_t segments = IsClosedKind() ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const std::size_t end = (i + 1) % n;
    TV3f hit;
    if (IntersectSegments3D(true, nodes_[i]->Position(), nodes_[end]->Position(),
                            edge.From->Position(), edge.To->Position(), hit))
      hits.push_back({hit, end});
  }
  return hits;
}

// ---- TRectGL ----

TRectGL::TRectGL() { Kind = okRect; }

std::unique_ptr<TRectGL> TRectGL::New() {
  auto rect = std::make_unique<TRectGL>();
  rect->ApplyDefaults(TObjectName::Rect);
  return rect;
}

void TRectGL::SetKind(std::uint8_t kind) {
  if (kind == okRect) TPickAbleObject::SetKind(kind);
}

void TRectGL::RemoveNodeAll(TVertexGL* node) {
  if (CountsNodes() && IndexOfNode(node) >= 0) SetCollection(nullptr);
}

void TRectGL::DeleteNodeAt(std::size_t index) {
  if (!CountsNodes()) {
    TLineGL::DeleteNodeAt(index);  // still being built outside the document
    return;
  }
  if (index < nodes_.size()) SetCollection(nullptr);
}

double TRectGL::RectWidth() const {
  return nodes_.size() == 4 ? Distance(NodePos(0), NodePos(3)) : 0.0;
}

double TRectGL::RectHeight() const {
  return nodes_.size() == 4 ? Distance(NodePos(0), NodePos(1)) : 0.0;
}

void TRectGL::SetRectWidth(float width) {
  if (width == 0.0f || width == static_cast<float>(RectWidth())) return;
  SetSides(width, RectHeight());
}

void TRectGL::SetRectHeight(float height) {
  if (height == 0.0f || height == static_cast<float>(RectHeight())) return;
  SetSides(RectWidth(), height);
}

void TRectGL::SetSides(double width, double height) {
  if (nodes_.size() != 4) return;
  const TV3d p0 = ToDouble(NodePos(0));
  const TV3d du = ToDouble(NodePos(3)) - p0;
  TV3d dv = ToDouble(NodePos(1)) - p0;
  if (Norm(du) == 0.0 || Norm(dv) == 0.0) return;
  const TV3d u = Normalize(du);
  dv = dv - u * Dot(dv, u);  // the height side square to the width side, in their plane
  if (Norm(dv) == 0.0) return;
  const TV3d v = Normalize(dv);
  const TV3d corners[4] = {p0, p0 + v * height, p0 + v * height + u * width, p0 + u * width};
  TV3d oldCentre, newCentre;
  for (std::size_t i = 0; i < 4; ++i) {
    oldCentre = oldCentre + ToDouble(NodePos(i)) * 0.25;
    newCentre = newCentre + corners[i] * 0.25;
  }
  const TV3d shift = oldCentre - newCentre;
  BeginChange(cfGeometry);
  for (std::size_t i = 0; i < 4; ++i) nodes_[i]->SetPosition(ToFloat(corners[i] + shift));
}

void TRectGL::RefitAfterNodeEdit(const std::array<TV3f, 4>& old) {
  if (nodes_.size() != 4) return;
  auto selected = [&](std::size_t i) { return (nodes_[i]->SelMode & smWhole) != 0; };
  std::size_t s;
  if (selected(2) && !selected(0))
    s = 2;
  else if (selected(3) && !selected(1))
    s = 3;
  else if (selected(3) || !selected(1))
    s = 0;
  else
    s = 1;
  const std::size_t o = (s + 2) % 4, a = (s + 1) % 4, b = (s + 3) % 4;
  const TV3d ua = ToDouble(old[a]) - ToDouble(old[o]);
  const TV3d ub = ToDouble(old[b]) - ToDouble(old[o]);
  if (Norm(ua) == 0.0 || Norm(ub) == 0.0) return;
  const TV3d na = Normalize(ua), nb = Normalize(ub);
  const TV3d origin = ToDouble(NodePos(o));
  const TV3d d = ToDouble(NodePos(s)) - origin;
  nodes_[a]->SetPosition(ToFloat(origin + na * Dot(d, na)));
  nodes_[b]->SetPosition(ToFloat(origin + nb * Dot(d, nb)));
}

bool TRectGL::GetPlane(TPlane4f& plane) const {
  if (nodes_.size() < 3) return false;
  return PlaneFrom3Points(NodePos(0), NodePos(1), NodePos(2), plane);
}

// ---- TCircleGL ----

TCircleGL::TCircleGL() { Kind = okCircle; }

std::unique_ptr<TCircleGL> TCircleGL::New() {
  auto circle = std::make_unique<TCircleGL>();
  circle->ApplyDefaults(TObjectName::Circle);
  return circle;
}

void TCircleGL::SetKind(std::uint8_t kind) {
  if (kind == okCircle) TPickAbleObject::SetKind(kind);
}

void TCircleGL::RemoveNodeAll(TVertexGL* node) {
  if (CountsNodes() && IndexOfNode(node) >= 0) SetCollection(nullptr);
}

void TCircleGL::DeleteNodeAt(std::size_t index) {
  if (!CountsNodes()) {
    TLineGL::DeleteNodeAt(index);  // still being built outside the document
    return;
  }
  if (index < nodes_.size()) SetCollection(nullptr);
}

void TCircleGL::Assign(const TPickAbleObject& source) {
  TLineGL::Assign(source);
  if (const auto* circle = dynamic_cast<const TCircleGL*>(&source)) {
    segmentCount_ = circle->segmentCount_;
    centre_ = circle->centre_;
  }
}

void TCircleGL::Exchange(TPickAbleObject& other) {
  TLineGL::Exchange(other);
  if (auto* circle = dynamic_cast<TCircleGL*>(&other)) {
    std::swap(segmentCount_, circle->segmentCount_);
    std::swap(centre_, circle->centre_);
  }
}

void TCircleGL::Transform(const TM44f& matrix, int mode) {
  if (ChangeFlags & cfGeometry) return;
  for (TVertexGL* node : nodes_) node->Transform(matrix, mode);
  BeginChange(cfGeometry);
  centre_ = TransformPoint(centre_, matrix);
}

bool TCircleGL::GetPlane(TPlane4f& plane) const {
  const std::size_t n = nodes_.size();
  if (n < 3) return false;
  return PlaneFrom3Points(NodePos(0), NodePos(n / 3), NodePos(2 * (n / 3)), plane);
}

void TCircleGL::SetShape(std::uint8_t segmentCount, const TV3f& centre) {
  segmentCount_ = segmentCount;
  centre_ = centre;
}

double TCircleGL::Radius() const { return nodes_.empty() ? 0.0 : Distance(NodePos(0), centre_); }

namespace {

// The node nearest a quarter turn after node `from` on a circle of n nodes.
std::size_t QuarterNode(std::size_t from, std::size_t n) {
  const std::size_t k1 = n / 4, k2 = n / 4 + 1;
  const double a1 = std::fabs(double(k1) * 360.0 / double(n) - 90.0);
  const double a2 = std::fabs(double(k2) * 360.0 / double(n) - 90.0);
  return (from + (a2 < a1 ? k2 : k1)) % n;
}

}  // namespace

bool TCircleGL::Normal(TV3f& normal) const {
  const std::size_t n = nodes_.size();
  if (n < 3) return false;
  const TV3d c = ToDouble(centre_);
  const TV3d cross = Cross(ToDouble(NodePos(QuarterNode(0, n))) - c, ToDouble(NodePos(0)) - c);
  if (Norm(cross) == 0.0) return false;
  normal = ToFloat(Normalize(cross));
  return true;
}

bool TCircleGL::TurningAxis(TV3f& axis) const {
  // The reverse of Normal: node 0 turned about it by a quarter turn reaches the quarter node.
  if (!Normal(axis)) return false;
  axis = -axis;
  return true;
}

void TCircleGL::PlaceNodes(std::size_t first, const TV3f& axis, double radius) {
  const std::size_t n = nodes_.size();
  const TV3f start = NodePos(first);
  TV4farray points;
  if (!RegularPolygon(static_cast<int>(n), centre_, axis, &start, static_cast<float>(radius),
                      points))
    return;
  for (std::size_t j = 0; j < n; ++j)
    nodes_[(first + j) % n]->SetPosition({points[j].x, points[j].y, points[j].z});
}

void TCircleGL::SetRadius(float radius) {
  const double old = Radius();
  if (!(radius > 0.0f) || old == 0.0 || radius == static_cast<float>(old)) return;
  BeginChange(cfGeometry);
  const TV3d c = ToDouble(centre_);
  const double f = double(radius) / old;
  for (TVertexGL* node : nodes_)
    node->SetPosition(ToFloat(c + (ToDouble(node->Position()) - c) * f));
}

void TCircleGL::SetCentre(const TV3f& centre) {
  if (centre == centre_) return;
  BeginChange(cfGeometry);
  const TV3d shift = ToDouble(centre) - ToDouble(centre_);
  for (TVertexGL* node : nodes_) node->SetPosition(ToFloat(ToDouble(node->Position()) + shift));
  centre_ = centre;
}

std::vector<std::unique_ptr<TVertexGL>> TCircleGL::SetSegmentCount(int count) {
  std::vector<std::unique_ptr<TVertexGL>> detached;
  const auto n = static_cast<std::size_t>(std::clamp(count, 3, 36));
  if (n == segmentCount_ && n == nodes_.size()) return detached;
  TV3f axis;
  const double radius = Radius();
  if (nodes_.empty() || radius == 0.0 || !TurningAxis(axis)) return detached;
  BeginChange(cfGeometry);
  while (nodes_.size() > n) TLineGL::DeleteNodeAt(nodes_.size() - 1);
  auto* points = dynamic_cast<TPointsGl*>(nodes_[0]->OwnerCollection());
  while (nodes_.size() < n) {
    auto node = std::make_unique<TVertexGL>(NodePos(0));
    TVertexGL* raw = node.get();
    if (points != nullptr)
      points->Add(std::move(node));
    else
      detached.push_back(std::move(node));
    AddNode(raw);
  }
  PlaceNodes(0, axis, radius);
  segmentCount_ = static_cast<std::uint8_t>(n);
  return detached;
}

void TCircleGL::RecomputeCentre() {
  if (nodes_.empty()) return;
  TV3d sum;
  for (const TVertexGL* node : nodes_) sum = sum + ToDouble(node->Position());
  const TV3f centre = ToFloat(sum * (1.0 / double(nodes_.size())));
  if (centre == centre_) return;
  BeginChange(cfGeometry);
  centre_ = centre;
}

void TCircleGL::RefitAfterNodeEdit() {
  const std::size_t n = nodes_.size();
  if (n < 3) return;
  std::size_t first = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (nodes_[i]->SelMode == smWhole) {
      first = i;
      break;
    }
  const TV3d c = ToDouble(centre_);
  const TV3d along = ToDouble(NodePos(first)) - c;
  const double radius = Norm(along);
  const TV3d cross = Cross(along, ToDouble(NodePos(QuarterNode(first, n))) - c);
  if (radius == 0.0 || Norm(cross) == 0.0) return;
  PlaceNodes(first, ToFloat(Normalize(cross)), radius);
}

// ---- TLinesGL ----

TLineGL* TLinesGL::Add(std::unique_ptr<TLineGL> line) {
  TLineGL* raw = line.get();
  // A node can count at most kMaxUses slots: refuse before anything changes.
  for (const TVertexGL* node : raw->Nodes())
    if (node->RefCount + raw->NodeSlots() > TVertexGL::kMaxUses) {
      const auto uses = std::count(raw->Nodes().begin(), raw->Nodes().end(), node);
      if (node->RefCount + static_cast<std::size_t>(uses) > TVertexGL::kMaxUses)
        throw std::length_error("a node is held by too many line slots");
    }
  raw->CompactNodes();
  raw->SetOwner(TOwnerRef(static_cast<TbaseColl*>(this)));
  raw->CountHeld(true, false);
  std::unique_ptr<TPickAbleObject> held(std::move(line));
  try {
    HookedAppend(held);
  } catch (...) {
    raw->CountHeld(false, false);
    raw->SetOwner(TOwnerRef());
    throw;
  }
  return raw;
}

TLineGL* TLinesGL::Add(std::unique_ptr<TLineGL> line, TPointsGl& points,
                       std::vector<std::unique_ptr<TVertexGL>> newNodes) {
  for (auto& node : newNodes)
    if (node) points.Add(std::move(node));
  return Add(std::move(line));
}

void TLinesGL::Remove(TLineGL& line) {
  if (!Holds(line)) return;
  line.SetOwner(TOwnerRef());
  line.CountHeld(false, true);
  HookedTakeOut(line);
}

void TLinesGL::AddSilent(std::unique_ptr<TPickAbleObject> object) {
  if (auto* line = dynamic_cast<TLineGL*>(object.get())) line->CompactNodes();
  TbaseColl::AddSilent(std::move(object));
}

void TLinesGL::RemoveNodeEverywhere(TVertexGL& node, const TGLObjectList& preferred) {
  for (TPickAbleObject* object : preferred) {
    if (node.RefCount == 0) return;
    auto* line = dynamic_cast<TLineGL*>(object);
    if (line != nullptr && Holds(*line)) line->RemoveNodeAll(&node);
  }
  // The node knows its lines: only they are visited, the latest first.
  while (node.RefCount > 0 && node.Users().Count() > 0) {
    TLineGL* line = node.Users().At(node.Users().Count() - 1);
    const std::uint32_t before = node.Users().Count();
    line->RemoveNodeAll(&node);
    if (node.Users().Count() >= before) break;  // a line that would not let go
  }
}

TLineList TLinesGL::LinesWithNode(const TVertexGL& node) const {
  TLineList lines;
  for (std::uint32_t i = 0; i < node.Users().Count(); ++i) {
    TLineGL* line = node.Users().At(i);
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end(),
            [this](const TLineGL* a, const TLineGL* b) { return IndexOf(a) < IndexOf(b); });
  return lines;
}

void ResetLineDefaults() {
  for (LineGroup g : {LineGroup::Lines, LineGroup::Rects, LineGroup::Circles, LineGroup::Legends})
    AppOptions().Style(g) = TLineStyle{};
}

}  // namespace tessane
