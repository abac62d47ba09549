#include "document/coplanar_command.h"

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

bool SearchedLargest(const std::vector<TV3f>& p, TTriangleCorners& corners) {
  std::size_t a = Farthest(p, 0);
  std::size_t b = Farthest(p, a);
  double best = 0.0;
  std::size_t c = BestThird(p, a, b, best);
  if (best <= 0.0) return false;
  // Each round moves one corner at a time to where the triangle grows most; the area only grows.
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
    if (!LargestTriangle(points, t) || !PlaneFrom3Points(points[t.a], points[t.b], points[t.c], plane))
      return false;
  }
  return RunCommandStep(root, TLastCommand::Coplanar, [&] {
    for (std::size_t k = from; k < nodes.size(); ++k)
      nodes[k]->SetPosition(ProjectPointToPlane(nodes[k]->Position(), plane));
  });
}

}  // namespace tessane
