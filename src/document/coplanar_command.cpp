#include "document/coplanar_command.h"

#include <algorithm>
#include <utility>

#include "document/command_step.h"
#include "document/root.h"
#include "geometry/planes.h"

namespace tessane {

namespace {

// Up to this many points every triple is tried.
constexpr std::size_t kExactLimit = 48;

// Twice the area of the triangle.
double Area2(const TV3f& a, const TV3f& b, const TV3f& c) {
  return Length(Cross(ToDouble(b) - ToDouble(a), ToDouble(c) - ToDouble(a)));
}

bool ExactLargest(const std::vector<TV3f>& p, TTriangleCorners& corners) {
  double best = 0.0;
  for (std::size_t i = 0; i + 2 < p.size(); ++i)
    for (std::size_t j = i + 1; j + 1 < p.size(); ++j)
      for (std::size_t k = j + 1; k < p.size(); ++k) {
        const double area = Area2(p[i], p[j], p[k]);
        if (area > best) {
          best = area;
          corners = {i, j, k};
        }
      }
  return best > 0.0;
}

std::size_t Farthest(const std::vector<TV3f>& p, std::size_t from) {
  std::size_t best = from;
  double distance = -1.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const TV3d d = ToDouble(p[i]) - ToDouble(p[from]);
    const double d2 = Dot(d, d);
    if (d2 > distance) {
      distance = d2;
      best = i;
    }
  }
  return best;
}

// The corner that makes the largest triangle with the two others fixed, and its doubled area.
std::size_t BestThird(const std::vector<TV3f>& p, std::size_t u, std::size_t v, double& area) {
  std::size_t best = u;
  area = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double a = Area2(p[u], p[v], p[i]);
    if (a > area) {
      area = a;
      best = i;
    }
  }
  return best;
}

// Moves one corner at a time to where the triangle grows most, until none does.
void Improve(const std::vector<TV3f>& p, std::size_t& a, std::size_t& b, std::size_t& c,
             double& best) {
  for (int round = 0; round < 32; ++round) {
    bool grew = false;
    double area = 0.0;
    std::size_t n = BestThird(p, b, c, area);
    if (area > best) best = area, a = n, grew = true;
    n = BestThird(p, a, c, area);
    if (area > best) best = area, b = n, grew = true;
    n = BestThird(p, a, b, area);
    if (area > best) best = area, c = n, grew = true;
    if (!grew) break;
  }
}

// The corners of the convex hull of the points seen along `normal`, in order round the hull.
std::vector<std::size_t> HullAlong(const std::vector<TV3f>& p, const TV3d& normal) {
  const TV3d u = Normalize(ToDouble(AnyPerpendicular(ToFloat(normal))));
  const TV3d v = Cross(normal, u);
  std::vector<std::pair<double, double>> flat(p.size());
  for (std::size_t i = 0; i < p.size(); ++i)
    flat[i] = {Dot(ToDouble(p[i]), u), Dot(ToDouble(p[i]), v)};
  std::vector<std::size_t> order(p.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t x, std::size_t y) { return flat[x] < flat[y]; });
  auto turn = [&](std::size_t o, std::size_t a, std::size_t b) {
    return (flat[a].first - flat[o].first) * (flat[b].second - flat[o].second) -
           (flat[a].second - flat[o].second) * (flat[b].first - flat[o].first);
  };
  // Monotone chain.
  std::vector<std::size_t> hull(2 * order.size());
  std::size_t k = 0;
  for (std::size_t i : order) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], i) <= 0) --k;
    hull[k++] = i;
  }
  for (std::size_t t = order.size() - 1, lower = k + 1; t-- > 0;) {
    const std::size_t i = order[t];
    while (k >= lower && turn(hull[k - 2], hull[k - 1], i) <= 0) --k;
    hull[k++] = i;
  }
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

// The largest triangle has its corners on the convex hull: for each first corner the third
// corner only moves forward as the second does, so the hull is searched in h^2 steps for h
// corners (few on drawings: the outline's corners).
bool SearchedLargest(const std::vector<TV3f>& p, TTriangleCorners& corners) {
  std::size_t a = Farthest(p, 0);
  std::size_t b = Farthest(p, a);
  double best = 0.0;
  std::size_t c = BestThird(p, a, b, best);
  if (best <= 0.0) return false;
  Improve(p, a, b, c, best);
  const TV3d normal =
      Normalize(Cross(ToDouble(p[b]) - ToDouble(p[a]), ToDouble(p[c]) - ToDouble(p[a])));
  const std::vector<std::size_t> hull = HullAlong(p, normal);
  const std::size_t h = hull.size();
  for (std::size_t i = 0; i + 2 < h; ++i) {
    std::size_t k = i + 2;
    for (std::size_t j = i + 1; j + 1 < h; ++j) {
      if (k <= j) k = j + 1;
      while (k + 1 < h && Area2(p[hull[i]], p[hull[j]], p[hull[k + 1]]) >=
                              Area2(p[hull[i]], p[hull[j]], p[hull[k]]))
        ++k;
      const double area = Area2(p[hull[i]], p[hull[j]], p[hull[k]]);
      if (area > best) best = area, a = hull[i], b = hull[j], c = hull[k];
    }
  }
  // Points off the plane may still tip the balance between near-equal triangles.
  Improve(p, a, b, c, best);
  corners = {a, b, c};
  return true;
}

}  // namespace

bool LargestTriangle(const std::vector<TV3f>& points, TTriangleCorners& corners) {
  if (points.size() < 3) return false;
  return points.size() <= kExactLimit ? ExactLargest(points, corners)
                                      : SearchedLargest(points, corners);
}

bool CoplanarSelection(TRootGL& root, const TPlane4f* trackerPlane) {
  TVertexList nodes;
  for (TPickAbleObject* o : root.Selection())
    if (o->Kind == okNode && (o->SelMode & (smWhole | smPart)) != 0)
      nodes.push_back(static_cast<TVertexGL*>(o));
  if (nodes.size() <= 3) return false;
  TPlane4f plane;
  std::size_t from = 0;
  if (trackerPlane != nullptr) {
    if (IsExactZero(trackerPlane->Normal())) return false;
    plane = PlaneFromPointNormal(nodes.front()->Position(), Normalize(trackerPlane->Normal()));
    from = 1;
  } else {
    std::vector<TV3f> points;
    points.reserve(nodes.size());
    for (const TVertexGL* n : nodes) points.push_back(n->Position());
    TTriangleCorners t;
    if (!LargestTriangle(points, t) ||
        !PlaneFrom3Points(points[t.a], points[t.b], points[t.c], plane))
      return false;
  }
  return RunCommandStep(root, TLastCommand::Coplanar, [&] {
    for (std::size_t k = from; k < nodes.size(); ++k)
      nodes[k]->SetPosition(ProjectPointToPlane(nodes[k]->Position(), plane));
  });
}

}  // namespace tessane
