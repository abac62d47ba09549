#include "scene/lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "geometry/intersections.h"
#include "geometry/matrices.h"
#include "geometry/planes.h"
#include "geometry/shapes.h"
#include "scene/collections.h"
#include "scene/node_lists.h"

namespace tessane {

namespace {

double Norm(const TV3d& v) { return tessane::Length(v); }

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

void TLineGL::ReplaceNodes(const TVertexList& nodes) {
  if (nodes == nodes_) return;
  const bool counting = CountsNodes();
  if (counting)
    for (const TVertexGL* node : nodes)
      if (node->RefCount >= TVertexGL::kMaxUses)
        throw std::length_error("a node is held by too many line slots");
  BeginChange(cfGeometry);
  if (!counting) {
    nodes_ = nodes;
    return;
  }
  TVertexList old = nodes_;
  for (TVertexGL* node : nodes) node->AddUse(*this);
  nodes_ = nodes;
  for (std::size_t i = old.size(); i-- > 0;) old[i]->DropUse(*this, true);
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

namespace {

// The largest triangle of a line's nodes: the triple i < j < k of largest doubled area, ties
// keeping the triple the exhaustive walk (i, then j, then k ascending) meets first. Areas are
// computed exactly as that walk computes them, so every search below chooses the same triple.
struct TTriangleChoice {
  double Area2 = 0.0;
  std::size_t I = 0, J = 0, K = 0;

  // Takes the triple when it wins. An area of 0 never wins: with no positive area there is no
  // triangle at all.
  void Offer(double area2, std::size_t i, std::size_t j, std::size_t k) {
    if (area2 > Area2 || (area2 == Area2 && Area2 > 0.0 && std::tie(i, j, k) < std::tie(I, J, K))) {
      Area2 = area2;
      I = i, J = j, K = k;
    }
  }
};

double DoubledArea(const std::vector<TV3d>& p, std::size_t i, std::size_t j, std::size_t k) {
  return Norm(Cross(p[j] - p[i], p[k] - p[i]));
}

// Offers the triple made of three distinct indices in any order.
void OfferUnordered(TTriangleChoice& choice, const std::vector<TV3d>& p, std::size_t a,
                    std::size_t b, std::size_t c) {
  if (a == b || b == c || a == c) return;
  std::size_t t[3] = {a, b, c};
  std::sort(t, t + 3);
  choice.Offer(DoubledArea(p, t[0], t[1], t[2]), t[0], t[1], t[2]);
}

TTriangleChoice LargestTriangleExhaustive(const std::vector<TV3d>& p) {
  TTriangleChoice choice;
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (std::size_t k = j + 1; k < n; ++k) choice.Offer(DoubledArea(p, i, j, k), i, j, k);
  return choice;
}

// A tree of bounds over runs of consecutive nodes (neighbours along a line lie close together):
// each run is held by a sphere and by a capsule (a segment and a thickness), whichever is
// tighter for the question asked.
class TNodeBounds {
 public:
  explicit TNodeBounds(const std::vector<TV3d>& p) : p_(p) {
    parts_.reserve(2 * (p.size() / kLeaf + 1));
    Build(0, p.size());
  }

  // The diameter of all nodes, enlarged a little (a bound for every distance between two).
  double Diameter() const { return 2.0 * parts_[0].Radius * (1.0 + 1e-9); }
  // Whether all nodes lie on one straight segment to within a few units in the last place of
  // their coordinates (as stored, in single precision): the largest "triangle" of such a line is
  // made of rounding alone.
  bool StraightWithinRounding() const {
    double largest = 0.0;
    for (const TV3d& q : p_)
      largest = std::max({largest, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
    return parts_[0].Thickness <= std::ldexp(largest, -21);
  }

  // Offers every triple (i, j, k) with k > j whose doubled area can still win.
  void Search(std::size_t i, std::size_t j, TTriangleChoice& choice) const {
    const TV3d a = p_[j] - p_[i];
    const double length = Norm(a);
    // What rounding can add to an area or take from a bound.
    const double slack = 1e-12 * length * Diameter();
    Visit(0, i, j, a, length, slack, choice);
  }

 private:
  static constexpr std::size_t kLeaf = 8;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct TPart {
    std::size_t Lo = 0, Hi = 0;
    std::size_t Left = kNone, Right = kNone;
    TV3d Centre;
    double Radius = 0.0;
    TV3d End0, End1;
    double Thickness = 0.0;
  };

  static double SegmentDistance(const TV3d& q, const TV3d& e0, const TV3d& e1) {
    const TV3d d = e1 - e0;
    const double dd = Dot(d, d);
    double t = dd > 0.0 ? Dot(q - e0, d) / dd : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Norm(q - (e0 + d * t));
  }

  std::size_t Build(std::size_t lo, std::size_t hi) {
    const std::size_t index = parts_.size();
    parts_.push_back({});
    TPart part;
    part.Lo = lo;
    part.Hi = hi;
    TV3d low = p_[lo], high = p_[lo];
    for (std::size_t k = lo; k < hi; ++k) {
      low = {std::min(low.x, p_[k].x), std::min(low.y, p_[k].y), std::min(low.z, p_[k].z)};
      high = {std::max(high.x, p_[k].x), std::max(high.y, p_[k].y), std::max(high.z, p_[k].z)};
    }
    part.Centre = (low + high) * 0.5;
    std::size_t e0 = lo, e1 = lo;
    double far0 = -1.0, far1 = -1.0;
    for (std::size_t k = lo; k < hi; ++k) {
      part.Radius = std::max(part.Radius, Norm(p_[k] - part.Centre));
      if (const double d = Norm(p_[k] - p_[lo]); d > far0) far0 = d, e0 = k;
    }
    for (std::size_t k = lo; k < hi; ++k)
      if (const double d = Norm(p_[k] - p_[e0]); d > far1) far1 = d, e1 = k;
    part.End0 = p_[e0];
    part.End1 = p_[e1];
    for (std::size_t k = lo; k < hi; ++k)
      part.Thickness = std::max(part.Thickness, SegmentDistance(p_[k], part.End0, part.End1));
    // Rounding of the radius and the thickness must not let a node slip out.
    part.Radius *= 1.0 + 1e-9;
    part.Thickness *= 1.0 + 1e-9;
    if (hi - lo > kLeaf) {
      const std::size_t mid = lo + (hi - lo) / 2;
      part.Left = Build(lo, mid);
      part.Right = Build(mid, hi);
    }
    parts_[index] = part;
    return index;
  }

  // Whether no triangle i j k with k in the part can beat `best` (not even tie with it). The
  // doubled area is the distance of k from the line through i and j times the length of i j;
  // the sphere bounds that distance by its centre's plus its radius, the capsule by its ends'
  // (distance to a line grows convexly along a segment) plus its thickness.
  bool BelowBest(const TPart& part, std::size_t i, const TV3d& a, double length, double slack,
                 double best) const {
    auto below = [&](double bound) { return bound * (1.0 + 1e-9) + slack < best; };
    const TV3d& origin = p_[i];
    if (below(Norm(Cross(a, part.Centre - origin)) + length * part.Radius)) return true;
    return below(std::max(Norm(Cross(a, part.End0 - origin)), Norm(Cross(a, part.End1 - origin))) +
                 length * part.Thickness);
  }

  void Visit(std::size_t index, std::size_t i, std::size_t j, const TV3d& a, double length,
             double slack, TTriangleChoice& choice) const {
    const TPart& part = parts_[index];
    if (part.Hi <= j + 1) return;  // only k > j
    if (BelowBest(part, i, a, length, slack, choice.Area2)) return;
    if (part.Left == kNone) {
      for (std::size_t k = std::max(part.Lo, j + 1); k < part.Hi; ++k)
        choice.Offer(DoubledArea(p_, i, j, k), i, j, k);
      return;
    }
    Visit(part.Left, i, j, a, length, slack, choice);
    Visit(part.Right, i, j, a, length, slack, choice);
  }

  const std::vector<TV3d>& p_;
  std::vector<TPart> parts_;
};

// The same choice as the exhaustive walk, without trying every triple. A good triangle first
// (extreme nodes, then each corner moved to its best place while the other two stay), then every
// pair i < j asks the tree of bounds for the nodes k > j that could still beat it; runs of nodes
// too close to the line through i and j are skipped whole. A line straight to within the rounding
// of its coordinates defeats every bound (its noise decides): with `straightCounts` it has no
// triangle, otherwise every triple is tried.
TTriangleChoice LargestTriangle(const std::vector<TV3d>& p, bool straightCounts) {
  const std::size_t n = p.size();
  TTriangleChoice choice;
  const TNodeBounds bounds(p);
  if (bounds.StraightWithinRounding())
    return straightCounts ? choice : LargestTriangleExhaustive(p);
  std::size_t a = 0, b = 0;
  double far = -1.0;
  for (std::size_t k = 0; k < n; ++k)
    if (const double d = Norm(p[k] - p[0]); d > far) far = d, a = k;
  far = -1.0;
  for (std::size_t k = 0; k < n; ++k)
    if (const double d = Norm(p[k] - p[a]); d > far) far = d, b = k;
  for (std::size_t k = 0; k < n; ++k) OfferUnordered(choice, p, a, b, k);
  for (int round = 0; round < 8 && choice.Area2 > 0.0; ++round) {
    const TTriangleChoice before = choice;
    std::size_t corner[3] = {choice.I, choice.J, choice.K};
    for (int moving = 0; moving < 3; ++moving) {
      const std::size_t x = corner[(moving + 1) % 3], y = corner[(moving + 2) % 3];
      for (std::size_t k = 0; k < n; ++k) OfferUnordered(choice, p, x, y, k);
      corner[0] = choice.I, corner[1] = choice.J, corner[2] = choice.K;
    }
    if (choice.Area2 == before.Area2 && choice.I == before.I && choice.J == before.J &&
        choice.K == before.K)
      break;
  }
  for (std::size_t i = 0; i + 2 < n; ++i)
    for (std::size_t j = i + 1; j + 1 < n; ++j) bounds.Search(i, j, choice);
  return choice;
}

}  // namespace

bool TLineGL::GetPlane(TPlane4f& plane) const {
  if (Kind != okOpenLine && Kind != okClosedLine) return false;
  const std::size_t n = nodes_.size();
  if (n == 0) return false;
  auto pos = [&](std::size_t i) -> const TV3f& { return nodes_[i]->Position(); };

  // The triangle of largest area decides (ties keep the first triple i < j < k). Short lines try
  // every triple; longer ones search with bounds and choose the same triple. Beyond
  // kRoundingNodes nodes a line straight to within the rounding of its coordinates counts as
  // straight: its largest triangle would be noise, found only by trying every triple.
  constexpr std::size_t kExhaustiveNodes = 16;
  constexpr std::size_t kRoundingNodes = 64;
  std::vector<TV3d> points(n);
  for (std::size_t i = 0; i < n; ++i) points[i] = ToDouble(pos(i));
  const TTriangleChoice best = n <= kExhaustiveNodes ? LargestTriangleExhaustive(points)
                                                     : LargestTriangle(points, n > kRoundingNodes);
  if (best.Area2 > 0.0 && PlaneFrom3Points(pos(best.I), pos(best.J), pos(best.K), plane))
    return true;

  // All nodes on one line: the two farthest apart give the direction (the first such pair).
  TV3d dir;
  double farthest = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (const double d = Distance(pos(i), pos(j)); d > farthest)
        farthest = d, dir = points[j] - points[i];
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

void TLinesGL::RemoveObject(TPickAbleObject& object) {
  if (auto* line = dynamic_cast<TLineGL*>(&object))
    Remove(*line);
  else
    TbaseColl::RemoveObject(object);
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

// ---- the line's rules ----

void TLineGL::ReleaseFromHolders(TSceneContext& scene) {
  auto* meshes = dynamic_cast<TMeshsGL*>(scene.CollectionOf(TSceneSection::Meshes));
  if (meshes == nullptr) return;
  TGLObjectList selectedMeshes;
  for (TPickAbleObject* o : scene.SelectedObjects())
    if (o->Section() == TSceneSection::Meshes) selectedMeshes.push_back(o);
  meshes->RemoveHeldEverywhere(*this, selectedMeshes);
}

void TLineGL::HandOverToHolders(TSceneContext& scene, const std::vector<TPickAbleObject*>& with) {
  auto* meshes = dynamic_cast<TMeshsGL*>(scene.CollectionOf(TSceneSection::Meshes));
  if (meshes != nullptr && RefCount > 0) meshes->ReplaceHeldEverywhere(*this, with);
}

void TLineGL::LeaveSelectedHolders(const TSelectedObjects& selected) {
  for (TPickAbleObject* mesh : selected.Objects()) {
    if (RefCount == 0) break;
    if (mesh->Section() == TSceneSection::Meshes && mesh->OwnerCollection() != nullptr)
      mesh->DropHeld(*this);
  }
}

bool TLineGL::ReachesDerivedData(bool removal) const {
  return removal || (IsPlainLineKind(Kind) && RefCount > 0);
}

void TLineGL::Repair() {
  if (Kind == okClosedLine && NodeSlots() == 2) SetKind(okOpenLine);
}

void TLineGL::OfferSnapPoints(TSnapOffer& offer) {
  if (Kind == okLegend) {
    AppendSnapPoints(offer.Points());
    return;
  }
  for (TVertexGL* node : nodes_) offer.MarkNode(*node);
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
