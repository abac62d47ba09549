/*
 * Keeps the snap candidates around the pointer: the hovered node, a point on the hovered segment
 * or face, and the midpoint, intersections, circle centres and perpendicular foot of the hovered
 * segment. FindSnap runs on each pointer move. It drops the per-position kinds and tries the
 * candidates that persist; failing that, UpdateHover picks the object under the pointer and hands
 * it to HoverNode, HoverEdge or HoverMesh, which rebuild the list, and Choose leaves only the
 * winner shown. curNode_, curEdge_, curEdgeLine_ and curMesh_ remember what was hovered between
 * moves, so hovering the same object again only updates its candidates. Every change of visibility
 * or position requests a redraw, as does each removal of a shown candidate.
 */
#include "input/snapping.h"

#include <algorithm>
#include <cmath>

#include "geometry/intersections.h"
#include "geometry/screen_segments.h"

namespace tessane {

namespace {

constexpr unsigned Bit(int kind) { return 1u << kind; }

// Keeps pointer coordinates within int16 before they are narrowed into mouseX_ and mouseY_: 40000
// becomes 32767 instead of wrapping.
int ClampPixel(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace

TAssistantCoords::TAssistantCoords(TSnapWiring wiring) : wiring_(std::move(wiring)) {}

TAssistantCoords::~TAssistantCoords() = default;

// ---- small helpers ----

bool TAssistantCoords::Switch(int kind) const {
  // A kind takes part only when both the current search mask and the option's Snap entry allow it;
  // without wired options, the application options are read.
  const TAppOptions& options = wiring_.Options ? *wiring_.Options : AppOptions();
  return (searchMask_ & Bit(kind)) != 0 && options.Snap[std::size_t(kind)] != 0;
}

void TAssistantCoords::Redraw() const {
  if (wiring_.RequestRedraw) wiring_.RequestRedraw();
}

// Redraws only on a real change, so repeated calls with the same value cost nothing.
void TAssistantCoords::SetShown(TSnapAbleCoord& c, bool shown) {
  if (c.shown_ == shown) return;
  Redraw();
  c.shown_ = shown;
}

void TAssistantCoords::SetPoint(TSnapAbleCoord& c, const TV3f& p) {
  if (c.point_ == p) return;
  Redraw();
  c.point_ = p;
}

void TAssistantCoords::PlaceOnScreen(TSnapAbleCoord& c) const {
  // Reset first, so a missing camera, a failed projection or a point outside the viewport each
  // leave the candidate at kSnapOffScreen. Example: a projection at (10.7, 3.2) becomes (10.5,
  // 3.5).
  c.screenX_ = c.screenY_ = kSnapOffScreen;
  if (wiring_.Camera == nullptr) return;
  float sx = 0, sy = 0;
  if (!wiring_.Camera->WorldToScreen(c.point_, sx, sy)) return;
  if (!(sx >= 0.0f && sx < float(wiring_.Camera->ViewportWidth()) && sy >= 0.0f &&
        sy < float(wiring_.Camera->ViewportHeight())))
    return;
  // The centre of the pixel that holds the point.
  c.screenX_ = std::floor(sx) + 0.5f;
  c.screenY_ = std::floor(sy) + 0.5f;
}

TSnapAbleCoord* TAssistantCoords::Add(std::unique_ptr<TSnapAbleCoord> c, bool shown) {
  // On-face candidates are not projected: HoverMesh places them at the pointer's own pixel.
  if (c->kind_ != skOnFace) PlaceOnScreen(*c);
  TSnapAbleCoord* raw = candidates_.Add(std::move(c));
  SetShown(*raw, shown);
  return raw;
}

void TAssistantCoords::RemoveAt(std::size_t i) {
  if (candidates_.At(i)->shown_) Redraw();
  candidates_.Delete(i);
}

void TAssistantCoords::RemoveKinds(unsigned mask) {
  // Walks backwards so that deleting entry i never shifts an entry not yet visited.
  for (std::size_t i = candidates_.Count(); i-- > 0;)
    if ((mask & Bit(candidates_.At(i)->kind_)) != 0) RemoveAt(i);
}

void TAssistantCoords::ShowKinds(unsigned mask, bool shown) {
  for (const auto& c : candidates_)
    if ((mask & Bit(c->kind_)) != 0) SetShown(*c, shown);
}

TSnapAbleCoord* TAssistantCoords::FirstOfKind(TSnapKind kind) const {
  for (const auto& c : candidates_)
    if (c->kind_ == kind) return c.get();
  return nullptr;
}

bool TAssistantCoords::Within(const TSnapAbleCoord& c, int x, int y) const {
  // Compares the centre of the pointer's pixel with the candidate's, using a strict
  // squared-distance limit.
  const float dx = float(x) + 0.5f - c.screenX_, dy = float(y) + 0.5f - c.screenY_;
  return dx * dx + dy * dy < kSnapReach2;
}

// Only the chosen candidate stays shown; a null choice hides every candidate and answers null.
TSnapAbleCoord* TAssistantCoords::Choose(TSnapAbleCoord* chosen) {
  for (const auto& c : candidates_)
    if (c.get() != chosen) SetShown(*c, false);
  if (chosen != nullptr) SetShown(*chosen, true);
  return chosen;
}

// ---- the search ----

TSnapAbleCoord* TAssistantCoords::FindSnap(int x, int y) {
  if (!snapOn_) return nullptr;
  mouseX_ = static_cast<std::int16_t>(ClampPixel(x));
  mouseY_ = static_cast<std::int16_t>(ClampPixel(y));

  // The candidates that persist between moves, without any lookup. Points on a line or a face
  // belong to one pointer position only.
  TSnapAbleCoord* chosen = nullptr;
  // The loop runs to the start even after a choice, so every transient candidate is removed. Among
  // the rest, the match nearest the end of the list, the one added most recently, wins.
  for (std::size_t i = candidates_.Count(); i-- > 0;) {
    TSnapAbleCoord& c = *candidates_.At(i);
    if (c.kind_ == skOnLine || c.kind_ == skOnFace || c.kind_ >= kSnapKinds) {
      RemoveAt(i);
      continue;
    }
    if (chosen == nullptr && Switch(c.kind_) && Within(c, x, y)) chosen = &c;
  }
  // A persisting hit skips UpdateHover, so the hover state stays as the last move left it.
  if (chosen != nullptr) return Choose(chosen);

  UpdateHover(x, y);

  const unsigned reached = Bit(skMidpoint) | Bit(skIntersect) | Bit(skCentre) | Bit(skFoot);
  // In this pass, the first match in list order wins.
  for (const auto& c : candidates_)
    if ((reached & Bit(c->kind_)) != 0 && Switch(c->kind_) && Within(*c, x, y)) {
      chosen = c.get();
      break;
    }
  if (chosen == nullptr) {
    // Points of the object under the pointer need no distance test.
    const unsigned hovered = Bit(skNode) | Bit(skOnLine) | Bit(skOnFace);
    for (const auto& c : candidates_)
      if ((hovered & Bit(c->kind_)) != 0 && Switch(c->kind_)) {
        chosen = c.get();
        break;
      }
  }
  return Choose(chosen);
}

TSnapAbleCoord* TAssistantCoords::SnapFacesOnly(int x, int y) {
  if (!Switch(skOnFace)) return nullptr;
  const unsigned saved = searchMask_;
  searchMask_ = Bit(skOnFace);
  TSnapAbleCoord* found = nullptr;
  try {
    found = FindSnap(x, y);
  } catch (...) {
    searchMask_ = saved;
    throw;
  }
  searchMask_ = saved;
  return found;
}

void TAssistantCoords::UpdateHover(int x, int y) {
  mouseX_ = static_cast<std::int16_t>(ClampPixel(x));
  mouseY_ = static_cast<std::int16_t>(ClampPixel(y));
  TPickAbleObject* o = wiring_.Picks ? wiring_.Picks->PickSquare(x, y, kSnapPickSquare) : nullptr;
  const std::uint8_t kind = o ? KindCode(o->Kind) : 0;
  if (o != nullptr && kind == okNode) {
    // The node comes last, so that leaving a face or a line in the same move cannot take away
    // the node's candidate.
    HoverEdge(nullptr);
    HoverMesh(nullptr);
    HoverNode(static_cast<TVertexGL*>(o));
  } else if (o != nullptr && IsPlainLineKind(kind)) {
    const auto* line = static_cast<const TLineGL*>(o);
    std::unique_ptr<TEdgeGL> edge = NearestScreenSegment(*line, x, y);
    const TLineGL* from = edge ? line : nullptr;
    // The hovered object's handler comes last here too: HoverMesh(nullptr) after a mesh removes
    // the node, on-line and foot candidates, which would otherwise undo what HoverEdge had just
    // added.
    HoverNode(nullptr);
    HoverMesh(nullptr);
    HoverEdge(std::move(edge), from);
  } else if (o != nullptr && IsMeshKind(kind)) {
    HoverEdge(nullptr);
    HoverNode(nullptr);
    HoverMesh(o);
  } else {
    HoverNode(nullptr);
    HoverEdge(nullptr);
    HoverMesh(nullptr);
  }
}

std::unique_ptr<TEdgeGL> TAssistantCoords::NearestScreenSegment(const TLineGL& line, int x,
                                                                int y) const {
  const std::size_t n = line.NodeSlots();
  // Fewer than two node slots make no segment, so the line gives no edge.
  if (n < 2) return nullptr;
  const TCameraGL* camera = wiring_.Camera;
  const bool closed = line.IsClosedKind();
  const TV2f pointer{float(x) + 0.5f, float(y) + 0.5f};
  // Projects a node; answers whether it is in view. `projected` tells whether s holds anything.
  auto project = [&](std::size_t i, TV2f& s, bool& projected) {
    projected = camera != nullptr && camera->WorldToScreen(line.NodePos(i), s.x, s.y);
    return projected && s.x >= 0.0f && s.x < float(camera->ViewportWidth()) && s.y >= 0.0f &&
           s.y < float(camera->ViewportHeight());
  };
  // Segments as (earlier, later) node indices in node order; a closed shape starts with the
  // segment from its last node back to its first. A segment whose later end is out of view is
  // skipped.
  std::size_t bestFrom = closed ? n - 1 : 0, bestTo = closed ? 0 : 1;
  float bestDistance = INFINITY;
  std::size_t from = closed ? n - 1 : 0;
  TV2f sFrom;
  bool fromProjected = false;
  project(from, sFrom, fromProjected);
  for (std::size_t to = closed ? 0 : 1; to < n; ++to) {
    TV2f sTo;
    bool toProjected = false;
    if (project(to, sTo, toProjected)) {
      const float d =
          fromProjected ? ScreenPointSegmentDistance(sFrom, sTo, pointer) : kScreenFarAway;
      if (d < bestDistance) {
        bestDistance = d;
        bestFrom = from;
        bestTo = to;
      }
    }
    from = to;
    sFrom = sTo;
    fromProjected = toProjected;
  }
  return std::make_unique<TEdgeGL>(line.NodeAt(bestFrom), line.NodeAt(bestTo));
}

// ---- hovering ----

void TAssistantCoords::HoverNode(TVertexGL* node) {
  // Leaving a node removes its candidate but keeps curNode_, so returning to the same node takes
  // the same-node path below.
  if (node == nullptr) {
    RemoveKinds(Bit(skNode));
    return;
  }
  if (node != curNode_) {
    curNode_ = node;
    RemoveKinds(Bit(skNode) | Bit(skOnLine) | Bit(skOnFace));
    ShowKinds(Bit(skMidpoint) | Bit(skIntersect) | Bit(skCentre) | Bit(skFoot), false);
    if (Switch(skNode)) Add(std::make_unique<TSnapAbleCoord>(skNode, node->Position()), true);
    return;
  }
  // For the same node again, the existing candidate is hidden, or re-added hidden; FindSnap's last
  // pass shows it by choosing it.
  if (TSnapAbleCoord* c = FirstOfKind(skNode)) {
    SetShown(*c, false);
  } else if (Switch(skNode)) {
    Add(std::make_unique<TSnapAbleCoord>(skNode, node->Position()), false);
  }
}

void TAssistantCoords::HoverEdge(std::unique_ptr<TEdgeGL> edge, const TLineGL* line) {
  // With no segment, the segment kinds hide and the on-line point goes; curEdge_ stays for a later
  // comparison.
  if (edge == nullptr) {
    ShowKinds(Bit(skMidpoint) | Bit(skIntersect) | Bit(skCentre) | Bit(skFoot), false);
    RemoveKinds(Bit(skOnLine));
    return;
  }
  bool movedOnLine = false;
  // Edges are compared by value, so a fresh edge between the same nodes counts as the same edge
  // and the new object is discarded.
  if (curEdge_ != nullptr && *edge == *curEdge_) {
    edge.reset();
    if (line != nullptr) curEdgeLine_ = line;
    RemoveKinds(Bit(skNode) | Bit(skOnFace));
    if (TSnapAbleCoord* c = FirstOfKind(skOnLine)) {
      TV3f p;
      if (OnLinePoint(p)) {
        SetPoint(*c, p);
        PlaceOnScreen(*c);
        SetShown(*c, false);
        movedOnLine = true;
      }
    }
    TV3f foot;
    const bool hasFoot = Switch(skFoot) && FootPoint(foot);
    if (TSnapAbleCoord* c = FirstOfKind(skFoot)) {
      if (hasFoot) {
        SetPoint(*c, foot);
        PlaceOnScreen(*c);
        SetShown(*c, true);
      } else {
        // A foot that no longer exists must not be chosen by its old screen position.
        for (std::size_t i = candidates_.Count(); i-- > 0;)
          if (candidates_.At(i) == c) RemoveAt(i);
      }
    } else if (hasFoot) {
      Add(std::make_unique<TSnapAbleCoord>(skFoot, foot), true);
    }
    ShowKinds(Bit(skMidpoint) | Bit(skIntersect) | Bit(skCentre), true);
    // When an existing on-line candidate was moved, it returns here; otherwise it falls through to
    // add one.
    if (movedOnLine) return;
  } else {
    curEdge_ = std::move(edge);
    curEdgeLine_ = line;
    while (!candidates_.Empty()) RemoveAt(candidates_.Count() - 1);
    AddEdgeCandidates();
  }
  if (Switch(skOnLine)) {
    TV3f p;
    if (OnLinePoint(p)) Add(std::make_unique<TSnapAbleCoord>(skOnLine, p), false);
  }
}

void TAssistantCoords::HoverMesh(TPickAbleObject* mesh) {
  // The same mesh keeps its candidates except the on-face point, which belongs to one pointer
  // position. A different mesh also removes the node, on-line and foot candidates and hides the
  // rest.
  if (mesh == curMesh_) {
    RemoveKinds(Bit(skOnFace));
  } else {
    curMesh_ = mesh;
    RemoveKinds(Bit(skNode) | Bit(skOnLine) | Bit(skOnFace) | Bit(skFoot));
    ShowKinds(Bit(skMidpoint) | Bit(skIntersect) | Bit(skCentre), false);
  }
  if (curMesh_ == nullptr || !Switch(skOnFace) || !wiring_.MeshRayTest || wiring_.Camera == nullptr)
    return;
  // The ray goes through the centre of the clamped pointer pixel.
  const TRay ray = wiring_.Camera->PickRay(mouseX_ + 0.5, mouseY_ + 0.5);
  TV3f hit, normal;
  if (!wiring_.MeshRayTest(*curMesh_, ray, hit, normal)) return;
  if (Length(normal) > 0.0) normal = Normalize(normal);
  TSnapAbleCoord* c = Add(std::make_unique<TSnapOnTriangle>(hit, normal), false);
  // The marker sits on the pointer's pixel rather than on the hit's projection, and is shown at
  // once.
  c->screenX_ = float(mouseX_) + 0.5f;
  c->screenY_ = float(mouseY_) + 0.5f;
  SetShown(*c, true);
}

// ---- candidates of the hovered edge ----

TLineList TAssistantCoords::LinesOnEdge() const {
  TLineList lines;
  if (curEdge_ == nullptr || curEdge_->From == nullptr || curEdge_->To == nullptr) return lines;
  // Only lines that use the From node are searched. Each line is kept once, and only when it also
  // holds the To node, wherever that node stands in its order.
  const TNodeUsers& users = curEdge_->From->Users();
  for (std::uint32_t i = 0; i < users.Count(); ++i) {
    TLineGL* line = users.At(i);
    if (line == nullptr || !line->IsPlain()) continue;
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) continue;
    if (line->IndexOfNode(curEdge_->To) >= 0) lines.push_back(line);
  }
  return lines;
}

bool TAssistantCoords::OnLinePoint(TV3f& p) const {
  if (curEdge_ == nullptr || wiring_.Camera == nullptr) return false;
  const TV3f a = curEdge_->From->Position(), b = curEdge_->To->Position();
  const TRay ray = wiring_.Camera->PickRay(mouseX_ + 0.5, mouseY_ + 0.5);
  TV3f c;
  // Works on the line through both nodes with the pick ray; the point is refused when the call
  // fails or gives a non-finite point.
  if (!ClosestPointsOfLines(a, b - a, ray.Origin, ray.Direction, c)) return false;
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return false;
  p = c;
  return true;
}

bool TAssistantCoords::FootPoint(TV3f& p) const {
  if (curEdge_ == nullptr || !wiring_.FootSource) return false;
  TV3f source;
  if (!wiring_.FootSource(useToolBase_, source)) return false;
  const TV3f a = curEdge_->From->Position(), b = curEdge_->To->Position();
  // A source lying on the segment has no foot.
  if (PointOnSegment(source, a, b)) return false;
  const TV3d ab = ToDouble(b) - ToDouble(a);
  const double len2 = Dot(ab, ab);
  // This test also refuses a NaN length, because the comparison is false for it.
  if (!(len2 > 0.0)) return false;
  // Computed in double and clamped to the segment. Example: with a at (0,0,0), b at (4,0,0) and
  // the source at (1,3,0), len2 is 16 and t = 4 / 16 = 0.25, giving a foot at (1,0,0). A source at
  // (6,2,0) gives t = 1.5, clamped to 1, so the foot is b and is refused below.
  const double t = std::clamp(Dot(ToDouble(source) - ToDouble(a), ab) / len2, 0.0, 1.0);
  const TV3f foot = ToFloat(ToDouble(a) + ab * t);
  // Only feet strictly inside the segment count.
  if (foot == a || foot == b) return false;
  p = foot;
  return true;
}

void TAssistantCoords::AddEdgeCandidates() {
  const TV3f a = curEdge_->From->Position(), b = curEdge_->To->Position();
  // The order of adding matters: FindSnap's distance pass takes the first match in list order, so
  // centres beat the midpoint, the foot and intersections whenever these are within reach
  // together.
  if (Switch(skCentre))
    for (TLineGL* line : LinesOnEdge())
      if (KindCode(line->Kind) == okCircle) {
        TSnapAbleCoord* c =
            Add(std::make_unique<TSnapAbleCoord>(skCentre, static_cast<TCircleGL*>(line)->Centre()),
                false);
        // The circle is remembered so that Drop removes the centre when that circle leaves.
        c->source_ = line;
      }
  if (Switch(skMidpoint))
    Add(std::make_unique<TSnapAbleCoord>(skMidpoint, ToFloat((ToDouble(a) + ToDouble(b)) * 0.5)),
        false);
  TV3f foot;
  if (Switch(skFoot) && FootPoint(foot)) Add(std::make_unique<TSnapAbleCoord>(skFoot, foot), false);
  if (Switch(skIntersect)) AddIntersections();
}

void TAssistantCoords::AddIntersections() {
  if (wiring_.Camera == nullptr) return;
  TVertexGL* na = curEdge_->From;
  TVertexGL* nb = curEdge_->To;
  const TV3f a = na->Position(), b = nb->Position();
  float ax = 0, ay = 0, bx = 0, by = 0;
  const float width = float(wiring_.Camera->ViewportWidth());
  const float height = float(wiring_.Camera->ViewportHeight());
  auto visible = [width, height](float sx, float sy) {
    return sx >= 0.0f && sx < width && sy >= 0.0f && sy < height;
  };
  // Both ends of the hovered segment must project inside the viewport; otherwise no intersections
  // are sought.
  if (!wiring_.Camera->WorldToScreen(a, ax, ay) || !visible(ax, ay) ||
      !wiring_.Camera->WorldToScreen(b, bx, by) || !visible(bx, by))
    return;
  TGLObjectList found;
  if (wiring_.Picks != nullptr) wiring_.Picks->ObjectsAlongSegment(ax, ay, bx, by, found);
  TLineList lines;
  for (TPickAbleObject* o : found)
    if (IsPlainLineKind(KindCode(o->Kind))) lines.push_back(static_cast<TLineGL*>(o));
  for (TLineGL* line : LinesOnEdge()) lines.push_back(line);
  // Sorting by serial, then by address, brings duplicates together so that unique can remove them.
  // It also fixes the order in which intersections are added.
  std::sort(lines.begin(), lines.end(), [](const TLineGL* l, const TLineGL* r) {
    return l->Serial() != r->Serial() ? l->Serial() < r->Serial() : l < r;
  });
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

  for (TLineGL* line : lines) {
    if (!IsPlainLineKind(KindCode(line->Kind))) continue;
    const std::size_t n = line->NodeSlots();
    if (n < 2) continue;
    // A closed line also has the segment from its last node back to its first, which the modulo
    // supplies.
    const std::size_t segments = line->IsClosedKind() ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      TVertexGL* p = line->NodeAt(i);
      TVertexGL* q = line->NodeAt((i + 1) % n);
      // The hovered segment itself, in either direction, is skipped.
      if ((p == na && q == nb) || (p == nb && q == na)) continue;
      TV3f hit;
      if (!IntersectSegments3D(false, a, b, p->Position(), q->Position(), hit)) continue;
      TSnapAbleCoord* c =
          Add(std::make_unique<TSnapIntersect>(hit, std::make_unique<TEdgeGL>(p, q)), false);
      // The source line and the segment are kept so that Drop can remove the point when either
      // leaves.
      c->source_ = line;
    }
  }
}

// ---- document events ----

void TAssistantCoords::RefreshScreen() {
  // Every candidate is projected again and hidden; the next FindSnap shows the winner.
  for (const auto& c : candidates_) {
    PlaceOnScreen(*c);
    SetShown(*c, false);
  }
}

void TAssistantCoords::HideAll() {
  for (const auto& c : candidates_) SetShown(*c, false);
}

void TAssistantCoords::Forget() {
  while (!candidates_.Empty()) RemoveAt(candidates_.Count() - 1);
  curEdge_.reset();
  curEdgeLine_ = nullptr;
  curNode_ = nullptr;
  curMesh_ = nullptr;
}

void TAssistantCoords::SetSnapping(bool on) {
  snapOn_ = on;
  if (!on) Forget();
}

bool TAssistantCoords::Drop(const TPickAbleObject& object) {
  const TPickAbleObject* o = &object;
  // An object that is part of the hover (the node, the mesh, the edge's line, its end nodes or the
  // edge itself) drops everything; the answer tells whether anything was there.
  const bool hovered =
      o == curNode_ || o == curMesh_ || o == curEdgeLine_ ||
      (curEdge_ != nullptr && (o == curEdge_->From || o == curEdge_->To || o == curEdge_.get()));
  if (hovered) {
    const bool any = !candidates_.Empty() || curNode_ || curMesh_ || curEdge_;
    Forget();
    return any;
  }
  bool any = false;
  // Otherwise only candidates built from the object go: one whose source is the object, or an
  // intersection whose segment ends at it.
  for (std::size_t i = candidates_.Count(); i-- > 0;) {
    const TSnapAbleCoord* c = candidates_.At(i);
    bool uses = c->source_ == o;
    if (const auto* x = dynamic_cast<const TSnapIntersect*>(c); x && x->Edge)
      uses = uses || o == x->Edge->From || o == x->Edge->To;
    if (uses) {
      RemoveAt(i);
      any = true;
    }
  }
  return any;
}

}  // namespace tessane
