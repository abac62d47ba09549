#include "geometry/polygon_bool.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <unordered_map>

namespace tessane {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

TPolygonBool::TPolygonBool(float tolerance) : tol_(std::max(double{tolerance}, 1e-9)) {}

std::span<const std::uint32_t> TPolygonBool::Result(std::size_t k) const {
  return std::span<const std::uint32_t>(resultIds_)
      .subspan(resultStart_[k], resultStart_[k + 1] - resultStart_[k]);
}

void TPolygonBool::Clear() {
  u_.clear();
  v_.clear();
  w_.clear();
  point_.clear();
  callerId_.clear();
  seqA_.clear();
  seqB_.clear();
  inA_.clear();
  inB_.clear();
  pairs_.clear();
  eventsA_.clear();
  eventsB_.clear();
  chains_.clear();
  crossings_.clear();
  resultIds_.clear();
  resultStart_.clear();
  contactCount_ = 0;
  firstNewId_ = 0;
}

// ---- nodes ----

bool TPolygonBool::BuildNodes(const TBoolOperand& a, const TBoolOperand& b) {
  // The plane of A: Newell's normal, which also makes A counter-clockwise in the projection.
  TV3d n{};
  const std::size_t na = a.Points.size();
  for (std::size_t i = 0, k = na - 1; i < na; k = i++) {
    const TV3d p = ToDouble(a.Points[k]);
    const TV3d q = ToDouble(a.Points[i]);
    n.x += (p.y - q.y) * (p.z + q.z);
    n.y += (p.z - q.z) * (p.x + q.x);
    n.z += (p.x - q.x) * (p.y + q.y);
  }
  const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(len > 0) || !std::isfinite(len)) return false;
  n = n * (1.0 / len);
  // u: perpendicular to the normal and to the axis the normal leans on least; v = n x u.
  TV3d axis{};
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax <= ay && ax <= az)
    axis.x = 1;
  else if (ay <= az)
    axis.y = 1;
  else
    axis.z = 1;
  TV3d u{n.y * axis.z - n.z * axis.y, n.z * axis.x - n.x * axis.z, n.x * axis.y - n.y * axis.x};
  const double ul = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  u = u * (1.0 / ul);
  const TV3d v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};

  // One node per distinct caller id; the ids of B that A holds too are shared from the start.
  std::uint32_t maxId = 0;
  for (std::uint32_t id : a.Ids) maxId = std::max(maxId, id);
  for (std::uint32_t id : b.Ids) maxId = std::max(maxId, id);
  if (maxId == kNone) return false;
  firstNewId_ = maxId + 1;
  const std::size_t total = a.Ids.size() + b.Ids.size();
  const bool dense = maxId <= 4 * total + 1024;
  std::unordered_map<std::uint32_t, std::uint32_t> sparse;
  if (dense)
    idTable_.assign(std::size_t{maxId} + 1, kNone);
  else
    sparse.reserve(total);
  // Room for every operand point; crossings are appended later.
  u_.resize(total);
  v_.resize(total);
  w_.resize(total);
  point_.resize(total);
  callerId_.resize(total);
  std::uint32_t count = 0;
  auto node = [&](std::uint32_t id, const TV3f& p) {
    std::uint32_t& slot = dense ? idTable_[id] : sparse.try_emplace(id, kNone).first->second;
    if (slot == kNone) {
      slot = count++;
      const double x = p.x, y = p.y, z = p.z;
      u_[slot] = x * u.x + y * u.y + z * u.z;
      v_[slot] = x * v.x + y * v.y + z * v.z;
      w_[slot] = x * n.x + y * n.y + z * n.z;
      point_[slot] = p;
      callerId_[slot] = id;
    }
    return slot;
  };
  seqA_.resize(na);
  for (std::size_t i = 0; i < na; ++i) seqA_[i] = node(a.Ids[i], a.Points[i]);
  seqB_.resize(b.Points.size());
  for (std::size_t i = 0; i < b.Points.size(); ++i) seqB_[i] = node(b.Ids[i], b.Points[i]);
  u_.resize(count);
  v_.resize(count);
  w_.resize(count);
  point_.resize(count);
  callerId_.resize(count);
  return true;
}

bool TPolygonBool::Coincide(std::uint32_t p, std::uint32_t q) const {
  if (p == q) return true;
  const double du = u_[p] - u_[q], dv = v_[p] - v_[q];
  const double h = tol_ * 0.5;
  return du * du + dv * dv < h * h && std::fabs(w_[p] - w_[q]) < tol_;
}

// Whether p lies on the segment e0-e1 strictly between its ends (not at either end), and where.
bool TPolygonBool::OnInterior(std::uint32_t p, std::uint32_t e0, std::uint32_t e1,
                              double& t) const {
  const double dx = u_[e1] - u_[e0], dy = v_[e1] - v_[e0];
  const double l2 = dx * dx + dy * dy;
  if (!(l2 > 0)) return false;
  const double px = u_[p] - u_[e0], py = v_[p] - v_[e0];
  t = (px * dx + py * dy) / l2;
  if (t <= 0 || t >= 1) return false;
  const double h = tol_ * 0.5;
  const double cx = px - t * dx, cy = py - t * dy;
  if (cx * cx + cy * cy >= h * h) return false;
  if (std::fabs(w_[p] - (w_[e0] + t * (w_[e1] - w_[e0]))) >= tol_) return false;
  return !Coincide(p, e0) && !Coincide(p, e1);
}

// Drops entries that repeat the previous one (the same node or the same place), and for a
// closed outline the end entries that repeat the first.
void TPolygonBool::Dedupe(std::vector<std::uint32_t>& seq, bool closed) const {
  std::size_t out = 0;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (out > 0 && Coincide(seq[out - 1], seq[i])) continue;
    seq[out++] = seq[i];
  }
  while (closed && out > 1 && Coincide(seq[out - 1], seq[0])) --out;
  seq.resize(out);
}

// ---- contacts ----

void TPolygonBool::FindCandidates() {
  const std::size_t na = seqA_.size(), nb = seqB_.size();
  const std::size_t eb = bClosed_ ? nb : nb - 1;
  auto boxOf = [this](std::uint32_t p, std::uint32_t q) {
    const double h = tol_;
    return TBox2d{std::min(u_[p], u_[q]) - h, std::min(v_[p], v_[q]) - h,
                  std::max(u_[p], u_[q]) + h, std::max(v_[p], v_[q]) + h};
  };
  std::vector<TBox2d>& boxes = boxes_;
  boxes.resize(na);
  TBox2d boxA{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
              -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  TBox2d boxB = boxA;
  for (std::size_t i = 0; i < na; ++i) {
    boxes[i] = boxOf(seqA_[i], seqA_[i + 1 < na ? i + 1 : 0]);
    boxA = {std::min(boxA.x0, boxes[i].x0), std::min(boxA.y0, boxes[i].y0),
            std::max(boxA.x1, boxes[i].x1), std::max(boxA.y1, boxes[i].y1)};
  }
  for (std::size_t j = 0; j < nb; ++j) {
    const std::uint32_t p = seqB_[j];
    boxB = {std::min(boxB.x0, u_[p] - tol_), std::min(boxB.y0, v_[p] - tol_),
            std::max(boxB.x1, u_[p] + tol_), std::max(boxB.y1, v_[p] + tol_)};
  }
  if (!boxA.Overlaps(boxB)) return;
  const TBox2d area{std::max(boxA.x0, boxB.x0), std::max(boxA.y0, boxB.y0),
                    std::min(boxA.x1, boxB.x1), std::min(boxA.y1, boxB.y1)};
  grid_.Build(area, boxes, 2 * (na + nb));
  stamp_.assign(na, kNone);
  for (std::size_t j = 0; j < eb; ++j) {
    const TBox2d bb = boxOf(seqB_[j], seqB_[j + 1 < nb ? j + 1 : 0]);
    const auto jj = static_cast<std::uint32_t>(j);
    grid_.Query(bb, [&](std::uint32_t i) {
      if (stamp_[i] == jj) return;
      stamp_[i] = jj;
      if (boxes[i].Overlaps(bb)) pairs_.emplace_back(i, jj);
    });
  }
}

// A corner of B at the place of a corner of A becomes A's node.
void TPolygonBool::SnapCorners() {
  const std::size_t na = seqA_.size(), nb = seqB_.size();
  for (const auto& [i, j] : pairs_) {
    const std::uint32_t a[2] = {seqA_[i], seqA_[(i + 1) % na]};
    for (std::size_t k : {std::size_t{j}, (std::size_t{j} + 1) % nb}) {
      std::uint32_t& b = seqB_[k];
      if (b == a[0] || b == a[1]) continue;
      if (posA_[b] != kNone) continue;  // already one of A's nodes
      for (std::uint32_t an : a)
        if (Coincide(b, an)) {
          b = an;
          break;
        }
    }
  }
}

void TPolygonBool::FindEvents() {
  const std::size_t na = seqA_.size(), nb = seqB_.size();
  for (const auto& [i, j] : pairs_) {
    const std::uint32_t a0 = seqA_[i], a1 = seqA_[(i + 1) % na];
    const std::uint32_t b0 = seqB_[j], b1 = seqB_[(j + 1) % nb];
    if (b0 == b1) continue;
    const bool sharesEnd = a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1;
    bool touched = false;
    double t = 0;
    for (std::uint32_t b : {b0, b1})
      if (b != a0 && b != a1 && OnInterior(b, a0, a1, t)) {
        eventsA_.push_back({i, t, b});
        touched = true;
      }
    for (std::uint32_t a : {a0, a1})
      if (a != b0 && a != b1 && OnInterior(a, b0, b1, t)) {
        eventsB_.push_back({j, t, a});
        touched = true;
      }
    if (touched || sharesEnd) continue;
    if (Coincide(a0, b0) || Coincide(a0, b1) || Coincide(a1, b0) || Coincide(a1, b1)) continue;
    // A proper crossing: the ends of each segment lie strictly on both sides of the other.
    const double ax = u_[a1] - u_[a0], ay = v_[a1] - v_[a0];
    const double bx = u_[b1] - u_[b0], by = v_[b1] - v_[b0];
    const double o1 = Cross(ax, ay, u_[b0] - u_[a0], v_[b0] - v_[a0]);
    const double o2 = Cross(ax, ay, u_[b1] - u_[a0], v_[b1] - v_[a0]);
    if (!((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0))) continue;
    const double o3 = Cross(bx, by, u_[a0] - u_[b0], v_[a0] - v_[b0]);
    const double o4 = Cross(bx, by, u_[a1] - u_[b0], v_[a1] - v_[b0]);
    if (!((o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0))) continue;
    const double ta = o3 / (o3 - o4), sb = o1 / (o1 - o2);
    const double wa = w_[a0] + ta * (w_[a1] - w_[a0]);
    const double wb = w_[b0] + sb * (w_[b1] - w_[b0]);
    if (std::fabs(wa - wb) >= tol_) continue;  // crossing in the projection only
    if (crossings_.size() >= std::size_t{kNone - firstNewId_})
      throw std::overflow_error("no id left for a new node");
    const auto node = static_cast<std::uint32_t>(u_.size());
    u_.push_back(u_[a0] + ta * ax);
    v_.push_back(v_[a0] + ta * ay);
    w_.push_back(wa);
    const TV3f& p0 = point_[a0];
    const TV3f& p1 = point_[a1];
    const auto tf = static_cast<float>(ta);
    point_.push_back(p0 + (p1 - p0) * tf);
    const auto id = firstNewId_ + static_cast<std::uint32_t>(crossings_.size());
    callerId_.push_back(id);
    crossings_.push_back(
        {id, point_.back(), callerId_[a0], callerId_[a1], callerId_[b0], callerId_[b1]});
    eventsA_.push_back({i, ta, node});
    eventsB_.push_back({j, sb, node});
  }
}

// The operand's sequence with the contact nodes of `events` spliced into their segments in order.
void TPolygonBool::Splice(const std::vector<std::uint32_t>& seq, bool closed,
                          std::vector<Event>& events, std::vector<std::uint32_t>& out) const {
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    return x.edge != y.edge ? x.edge < y.edge : x.t < y.t;
  });
  out.clear();
  out.reserve(seq.size() + events.size());
  auto push = [&out](std::uint32_t node) {
    if (out.empty() || out.back() != node) out.push_back(node);
  };
  std::size_t e = 0;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    push(seq[i]);
    const std::size_t first = out.size();
    for (; e < events.size() && events[e].edge == i; ++e) {
      // A node met twice on one segment (found from both segments at a corner) goes in once.
      if (std::find(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), events[e].node) !=
          out.end())
        continue;
      push(events[e].node);
    }
  }
  while (closed && out.size() > 1 && out.back() == out.front()) out.pop_back();
}

// ---- classification ----

// Crossing-number test of a point against a closed outline (nodes) in the projection.
bool TPolygonBool::InsideByPoint(double x, double y,
                                 const std::vector<std::uint32_t>& outline) const {
  bool inside = false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0, k = n - 1; i < n; k = i++) {
    const double yi = v_[outline[i]], yk = v_[outline[k]];
    if ((yi > y) != (yk > y)) {
      const double xi = u_[outline[i]], xk = u_[outline[k]];
      if (x < xi + (y - yi) * (xk - xi) / (yk - yi)) inside = !inside;
    }
  }
  return inside;
}

// Where the stretch of `seq` that leaves position `at` lies against the other outline. The
// stretch meets the other outline only at its ends, so its first segment decides: it runs along
// the other outline, or it leaves the contact into the wedge the other outline encloses there.
TPolygonBool::Side TPolygonBool::Classify(const std::vector<std::uint32_t>& seq, std::uint32_t at,
                                          bool closed, const std::vector<std::uint32_t>& other,
                                          const std::vector<std::uint32_t>& posOther,
                                          bool otherClosed) const {
  const std::size_t n = seq.size(), m = other.size();
  const std::uint32_t x = seq[at];
  const std::uint32_t y = seq[closed ? (at + 1) % n : at + 1];
  const std::uint32_t px = posOther[x];
  const bool hasNext = otherClosed || px + 1 < m;
  const bool hasPrev = otherClosed || px > 0;
  const std::uint32_t next = hasNext ? other[(px + 1) % m] : kNone;
  const std::uint32_t prev = hasPrev ? other[(px + m - 1) % m] : kNone;
  if (y == next) return Side::SharedSame;
  if (y == prev) return Side::SharedOpposite;
  const double dx = u_[y] - u_[x], dy = v_[y] - v_[x];
  auto byPoint = [&] {
    return InsideByPoint(u_[x] + dx * 0.5, v_[x] + dy * 0.5, other) ? Side::Inside : Side::Outside;
  };
  if (next == kNone || prev == kNone) return byPoint();
  const double e1x = u_[next] - u_[x], e1y = v_[next] - v_[x];
  const double e2x = u_[prev] - u_[x], e2y = v_[prev] - v_[x];
  const double c1 = Cross(e1x, e1y, dx, dy), c2 = Cross(dx, dy, e2x, e2y);
  // A stretch leaving along one of the other outline's segments without sharing it (possible
  // only at the limit of the tolerance) is decided by its midpoint instead.
  const double dl = std::sqrt(dx * dx + dy * dy);
  const double eps = 1e-12;
  if ((std::fabs(c1) <= eps * dl * std::sqrt(e1x * e1x + e1y * e1y) && e1x * dx + e1y * dy > 0) ||
      (std::fabs(c2) <= eps * dl * std::sqrt(e2x * e2x + e2y * e2y) && e2x * dx + e2y * dy > 0))
    return byPoint();
  // The other outline is counter-clockwise: its inside is the wedge from `next` turning
  // counter-clockwise to `prev`.
  const bool convex = Cross(e1x, e1y, e2x, e2y) > 0;
  const bool inside = convex ? (c1 > 0 && c2 > 0) : (c1 > 0 || c2 > 0);
  return inside ? Side::Inside : Side::Outside;
}

std::uint32_t TPolygonBool::ChainNode(const Chain& c, std::uint32_t k) const {
  const std::vector<std::uint32_t>& seq = c.fromB ? inB_ : inA_;
  const auto n = static_cast<std::uint32_t>(seq.size());
  const std::uint32_t off = c.reversed ? c.count - k : k;
  return seq[(c.start + off) % n];
}

// Cuts both outlines at their contacts and keeps the stretches the operation asks for.
void TPolygonBool::MakeChains(TBoolOperation operation) {
  const bool cut = operation == TBoolOperation::Cut;
  auto contact = [this](std::uint32_t node) {
    return posA_[node] != kNone && posB_[node] != kNone;
  };
  // A: closed; stretches from contact to contact around the outline.
  {
    const auto n = static_cast<std::uint32_t>(inA_.size());
    std::uint32_t first = kNone;
    for (std::uint32_t i = 0; i < n && first == kNone; ++i)
      if (contact(inA_[i])) first = i;
    std::uint32_t at = first;
    do {
      std::uint32_t k = 1, i = at + 1 == n ? 0 : at + 1;
      while (posB_[inA_[i]] == kNone) {
        ++k;
        i = i + 1 == n ? 0 : i + 1;
      }
      bool keep = true;
      if (!cut) {
        const Side side = Classify(inA_, at, true, inB_, posB_, bClosed_);
        switch (operation) {
          case TBoolOperation::Union:
            keep = side == Side::Outside || side == Side::SharedSame;
            break;
          case TBoolOperation::Intersection:
            keep = side == Side::Inside || side == Side::SharedSame;
            break;
          default:  // difference
            keep = side == Side::Outside || side == Side::SharedOpposite;
            break;
        }
      }
      if (keep) chains_.push_back({at, k, false, false});
      at = i;
    } while (at != first);
  }
  // B: closed or (cut) open; stretches along A are represented by A's.
  {
    const auto n = static_cast<std::uint32_t>(inB_.size());
    const std::uint32_t stop = bClosed_ ? n : n - 1;
    std::uint32_t first = kNone;
    for (std::uint32_t i = 0; i < stop && first == kNone; ++i)
      if (contact(inB_[i])) first = i;
    std::uint32_t at = first;
    while (first != kNone) {
      std::uint32_t k = 1;
      if (bClosed_) {
        for (std::uint32_t i = at + 1 == n ? 0 : at + 1; posA_[inB_[i]] == kNone;
             i = i + 1 == n ? 0 : i + 1)
          ++k;
      } else {
        while (at + k < n && !contact(inB_[at + k])) ++k;
        if (at + k == n) break;  // the open line ends before it meets A again
      }
      const Side side = Classify(inB_, at, bClosed_, inA_, posA_, true);
      if (side == Side::Inside) {
        switch (operation) {
          case TBoolOperation::Intersection:
            chains_.push_back({at, k, true, false});
            break;
          case TBoolOperation::Difference:
            chains_.push_back({at, k, true, true});
            break;
          case TBoolOperation::Cut:
            chains_.push_back({at, k, true, false});
            chains_.push_back({at, k, true, true});
            break;
          default:
            break;
        }
      } else if (side == Side::Outside && operation == TBoolOperation::Union) {
        chains_.push_back({at, k, true, false});
      }
      at = bClosed_ ? (at + k) % n : at + k;
      if (at == first || (!bClosed_ && at + 1 >= n)) break;
    }
  }
}

// Appends the stretch's nodes as caller ids, all but its last.
void TPolygonBool::AppendChain(const Chain& c) {
  const std::vector<std::uint32_t>& seq = c.fromB ? inB_ : inA_;
  const auto n = static_cast<std::uint32_t>(seq.size());
  std::uint32_t i = c.reversed ? (c.start + c.count) % n : c.start;
  for (std::uint32_t k = 0; k < c.count; ++k) {
    resultIds_.push_back(callerId_[seq[i]]);
    if (c.reversed)
      i = i == 0 ? n - 1 : i - 1;
    else
      i = i + 1 == n ? 0 : i + 1;
  }
}

// Links kept stretches end to start into closed outlines. Where several stretches leave one
// contact, the one turning most to the right of the way in wins, so every outline bounds one
// piece of the plane and pinched pieces come apart at the pinch.
bool TPolygonBool::LinkChains() {
  const std::size_t nodes = u_.size();
  head_.assign(nodes, kNone);
  nextChain_.assign(chains_.size(), kNone);
  used_.assign(chains_.size(), false);
  for (std::size_t c = chains_.size(); c-- > 0;) {
    const std::uint32_t s = ChainNode(chains_[c], 0);
    nextChain_[c] = head_[s];
    head_[s] = static_cast<std::uint32_t>(c);
  }
  for (std::size_t c0 = 0; c0 < chains_.size(); ++c0) {
    if (used_[c0]) continue;
    const std::size_t startSize = resultIds_.size();
    auto c = static_cast<std::uint32_t>(c0);
    const std::uint32_t startNode = ChainNode(chains_[c0], 0);
    for (std::size_t guard = 0;; ++guard) {
      if (guard > chains_.size()) return false;
      used_[c] = true;
      const Chain& ch = chains_[c];
      AppendChain(ch);
      const std::uint32_t x = ChainNode(ch, ch.count);
      const std::uint32_t before = ChainNode(ch, ch.count - 1);
      // Candidates: unused stretches leaving x, and the outline's first stretch at its start.
      std::uint32_t best = kNone;
      double bestTurn = 0;
      const double rx = u_[before] - u_[x], ry = v_[before] - v_[x];
      const double back = std::atan2(ry, rx);
      auto consider = [&](std::uint32_t cand) {
        const std::uint32_t y = ChainNode(chains_[cand], 1);
        double turn = back - std::atan2(v_[y] - v_[x], u_[y] - u_[x]);
        while (turn <= 0) turn += 2 * std::numbers::pi;
        while (turn > 2 * std::numbers::pi) turn -= 2 * std::numbers::pi;
        if (best == kNone || turn < bestTurn) {
          best = cand;
          bestTurn = turn;
        }
      };
      std::size_t count = 0;
      std::uint32_t only = kNone;
      for (std::uint32_t cand = head_[x]; cand != kNone; cand = nextChain_[cand])
        if (!used_[cand]) {
          ++count;
          only = cand;
        }
      if (x == startNode) {
        ++count;
        only = static_cast<std::uint32_t>(c0);
      }
      if (count == 0) return false;  // an outline that cannot be closed: inconsistent contacts
      if (count == 1) {
        best = only;
      } else {
        for (std::uint32_t cand = head_[x]; cand != kNone; cand = nextChain_[cand])
          if (!used_[cand]) consider(cand);
        if (x == startNode) consider(static_cast<std::uint32_t>(c0));
      }
      if (best == c0) break;
      c = best;
    }
    if (resultIds_.size() - startSize >= 3) {
      resultStart_.push_back(static_cast<std::uint32_t>(resultIds_.size()));
    } else {
      resultIds_.resize(startSize);  // a stretch and its way back enclose nothing
    }
  }
  return true;
}

// ---- whole operands ----

void TPolygonBool::AddResult(const std::vector<std::uint32_t>& seq, bool reversed) {
  if (reversed)
    for (std::size_t i = seq.size(); i-- > 0;) resultIds_.push_back(callerId_[seq[i]]);
  else
    for (std::uint32_t node : seq) resultIds_.push_back(callerId_[node]);
  resultStart_.push_back(static_cast<std::uint32_t>(resultIds_.size()));
}

void TPolygonBool::ResultsWhenApart(TBoolOperation operation) {
  crossings_.clear();
  if (operation == TBoolOperation::Cut) {
    AddResult(seqA_, false);
    return;
  }
  // One corner of each outline away from the other outline decides which holds which (a corner
  // at the contact lies on both outlines and would decide nothing).
  auto firstApart = [this](const std::vector<std::uint32_t>& seq,
                           const std::vector<std::uint32_t>& posOther) {
    for (std::uint32_t node : seq)
      if (posOther[node] == kNone) return node;
    return seq.front();
  };
  const std::uint32_t pa = firstApart(seqA_, posB_);
  const std::uint32_t pb = firstApart(seqB_, posA_);
  const bool aInB = InsideByPoint(u_[pa], v_[pa], seqB_);
  const bool bInA = !aInB && InsideByPoint(u_[pb], v_[pb], seqA_);
  switch (operation) {
    case TBoolOperation::Union:
      AddResult(aInB ? seqB_ : seqA_, false);
      if (!aInB && !bInA) AddResult(seqB_, false);
      break;
    case TBoolOperation::Intersection:
      if (aInB) AddResult(seqA_, false);
      if (bInA) AddResult(seqB_, false);
      break;
    default:  // difference
      if (aInB) break;
      AddResult(seqA_, false);
      if (bInA) AddResult(seqB_, true);
      break;
  }
}

std::size_t TPolygonBool::ResultSameAsA() const {
  const std::size_t n = seqA_.size();
  for (std::size_t r = 0; r < ResultCount(); ++r) {
    const std::span<const std::uint32_t> res = Result(r);
    if (res.size() != n || n == 0) continue;
    const std::uint32_t first = callerId_[seqA_[0]];
    const auto it = std::find(res.begin(), res.end(), first);
    if (it == res.end()) continue;
    const auto off = static_cast<std::size_t>(it - res.begin());
    bool forward = true, backward = true;
    for (std::size_t k = 0; k < n && (forward || backward); ++k) {
      const std::uint32_t id = callerId_[seqA_[k]];
      forward = forward && res[(off + k) % n] == id;
      backward = backward && res[(off + n - k) % n] == id;
    }
    if (forward || backward) return r;
  }
  return ResultCount();
}

// ---- the run ----

TBoolOutcome TPolygonBool::Run(TBoolOperation operation, const TBoolOperand& a,
                               const TBoolOperand& b) {
  Clear();
  const bool cut = operation == TBoolOperation::Cut;
  if (operation == TBoolOperation::None || static_cast<int>(operation) > 4)
    return TBoolOutcome::Failed;
  if (!a.Closed || (!b.Closed && !cut)) return TBoolOutcome::Failed;
  if (a.Points.size() != a.Ids.size() || b.Points.size() != b.Ids.size())
    return TBoolOutcome::Failed;
  bClosed_ = b.Closed;
  TBoolOutcome outcome = TBoolOutcome::Failed;
  try {
    outcome = [&] {
      if (a.Points.size() < 3 || b.Points.size() < (bClosed_ ? 3u : 2u))
        return TBoolOutcome::Failed;
      if (!BuildNodes(a, b)) return TBoolOutcome::Failed;
      Dedupe(seqA_, true);
      Dedupe(seqB_, bClosed_);
      if (seqA_.size() < 3 || seqB_.size() < (bClosed_ ? 3u : 2u)) return TBoolOutcome::Failed;
      // Orientation in the one projection: A is counter-clockwise there (A's own normal); a
      // closed B that runs the other way is turned round.
      auto area2 = [this](const std::vector<std::uint32_t>& s) {
        double sum = 0;
        for (std::size_t i = 0, k = s.size() - 1; i < s.size(); k = i++)
          sum += Cross(u_[s[k]], v_[s[k]], u_[s[i]], v_[s[i]]);
        return sum;
      };
      const double areaA = area2(seqA_);
      if (!(areaA > 0)) return TBoolOutcome::Failed;
      if (bClosed_) {
        const double areaB = area2(seqB_);
        if (areaB == 0 || !std::isfinite(areaB)) return TBoolOutcome::Failed;
        if (areaB < 0) std::reverse(seqB_.begin(), seqB_.end());
      }
      posA_.assign(u_.size(), kNone);
      for (std::size_t i = 0; i < seqA_.size(); ++i)
        posA_[seqA_[i]] = static_cast<std::uint32_t>(i);
      FindCandidates();
      SnapCorners();
      FindEvents();
      Splice(seqA_, true, eventsA_, inA_);
      Splice(seqB_, bClosed_, eventsB_, inB_);
      posA_.assign(u_.size(), kNone);
      posB_.assign(u_.size(), kNone);
      for (std::size_t i = 0; i < inA_.size(); ++i) posA_[inA_[i]] = static_cast<std::uint32_t>(i);
      for (std::size_t i = 0; i < inB_.size(); ++i) posB_[inB_[i]] = static_cast<std::uint32_t>(i);
      // Distinct contacts (a node listed twice in A is one place).
      std::size_t distinct = 0;
      for (std::size_t i = 0; i < inA_.size(); ++i)
        if (posB_[inA_[i]] != kNone && posA_[inA_[i]] == i) ++distinct;
      contactCount_ = distinct;
      resultStart_.push_back(0);
      if (contactCount_ < 2) {
        // The results are the operands as given, before any contact was spliced in.
        ResultsWhenApart(operation);
        return TBoolOutcome::Apart;
      }
      MakeChains(operation);
      if (!LinkChains()) return TBoolOutcome::Failed;
      return TBoolOutcome::Done;
    }();
  } catch (const std::exception&) {
    outcome = TBoolOutcome::Failed;
  }
  if (outcome == TBoolOutcome::Failed) {
    crossings_.clear();
    resultIds_.clear();
    resultStart_.clear();
  }
  return outcome;
}

}  // namespace tessane
