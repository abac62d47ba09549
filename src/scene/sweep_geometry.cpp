#include "scene/sweep_geometry.h"

#include <algorithm>
#include <cmath>

namespace tessane {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Below this angle (radians) the profile already stands across the path.
constexpr double kOrientationThreshold = 1e-6;
// A mitre plane this steep against the incoming segment (a path that nearly doubles back) would
// throw the ring far away: the ring is cut straight across instead.
constexpr double kSteepestMitre = 1e-3;

bool IsZero(const TV3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

TV3d Unit(const TV3d& v) {
  const double len = Length(v);
  return len > 0.0 ? v * (1.0 / len) : TV3d{};
}

// Right-handed turn of v about the unit axis k by `angle` radians (Rodrigues).
TV3d Turn(const TV3d& v, const TV3d& k, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return v * c + Cross(k, v) * s + k * (Dot(k, v) * (1.0 - c));
}

void TurnRing(std::vector<TV3d>& ring, const TV3d& centre, const TV3d& axis, double angle) {
  for (TV3d& p : ring) p = centre + Turn(p - centre, axis, angle);
}

// Any unit vector across `d`.
TV3d Across(const TV3d& d) {
  const TV3d a = std::fabs(d.x) < 0.9 ? TV3d{1, 0, 0} : TV3d{0, 1, 0};
  return Unit(Cross(d, a));
}

// The normal of the mitre plane between two unit directions: their bisector, or the incoming
// direction itself when the path (nearly) doubles back.
TV3d MitreNormal(const TV3d& in, const TV3d& out) {
  const TV3d n = Unit(in + out);
  if (IsZero(n) || Dot(n, in) < kSteepestMitre) return in;
  return n;
}

// Carries every point of `from` along `dir` onto the plane through `at` with normal `normal`
// (Dot(dir, normal) is at least kSteepestMitre, so the division is safe).
void Carry(const std::vector<TV3d>& from, const TV3d& dir, const TV3d& at, const TV3d& normal,
           std::vector<TV3d>& to) {
  const double den = Dot(dir, normal);
  to.resize(from.size());
  for (std::size_t j = 0; j < from.size(); ++j)
    to[j] = from[j] + dir * (Dot(at - from[j], normal) / den);
}

// The normal of the profile's plane (step 2 of the build): the sum of the cross products of
// consecutive edges; for two nodes, or nodes on one line, a normal across the profile's line and
// the path direction.
TV3d ProfileNormal(const std::vector<TV3d>& ring, const TV3d& d) {
  const std::size_t m = ring.size();
  TV3d n{};
  double scale = 0.0;
  for (std::size_t j = 0; j + 2 < m; ++j) {
    const TV3d a = ring[j + 1] - ring[j], b = ring[j + 2] - ring[j + 1];
    n = n + Cross(a, b);
    scale = std::max({scale, Dot(a, a), Dot(b, b)});
  }
  if (m >= 3 && Length(n) > 1e-9 * scale) return n;
  return Cross(ring.front() - ring.back(), d);
}

}  // namespace

bool SweepPathDirection(const std::vector<TV3f>& path, TV3d& direction) {
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const TV3d d = ToDouble(path[i + 1]) - ToDouble(path[i]);
    if (!IsZero(d)) {
      direction = d;
      return true;
    }
  }
  return false;
}

TSweepRings BuildSweepRings(const TSweepInput& input) {
  TSweepRings out;
  const std::vector<TV3f>& path = input.Path;
  const std::size_t n = path.size(), m = input.Profile.size();
  if (n == 0 || m == 0) return out;

  // 1. The profile with its first node on the first path node.
  const TV3d p0 = ToDouble(path[0]);
  std::vector<TV3d> ring(m);
  for (std::size_t j = 0; j < m; ++j)
    ring[j] = ToDouble(input.Profile[j]) - ToDouble(input.Profile[0]) + p0;

  TV3d d{};
  const bool hasDirection = SweepPathDirection(path, d);
  d = Unit(d);
  if (hasDirection) {
    // 2-3. Stand the profile's plane across the path: its normal turns onto the direction.
    const TV3d normal = Unit(ProfileNormal(ring, d));
    if (!IsZero(normal)) {
      const double theta = std::atan2(Length(Cross(normal, d)), Dot(normal, d));
      if (theta >= kOrientationThreshold) {
        const TV3d axis = kPi - theta < kOrientationThreshold ? Across(d) : Unit(Cross(normal, d));
        if (!IsZero(axis)) TurnRing(ring, p0, axis, theta);
      }
    }
    // 4. The relative angle turns it about the path.
    if (input.RelativeAngle % 360 != 0)
      TurnRing(ring, p0, d, -double(input.RelativeAngle) * kPi / 180.0);
  }

  // 5. Ring by ring along the path.
  auto store = [&](const std::vector<TV3d>& points, std::size_t node) {
    for (const TV3d& p : points) out.Points.push_back(ToFloat(p));
    out.RingNode.push_back(node);
  };
  store(ring, 0);
  std::vector<TV3d> previous = ring, next;
  std::size_t last = 0;
  for (std::size_t k = 1; k < n; ++k) {
    const TV3d pk = ToDouble(path[k]);
    const TV3d in = pk - ToDouble(path[last]);
    if (IsZero(in)) continue;
    TV3d normal = Unit(in);
    const bool hasOut = k + 1 < n || input.PathClosed;
    if (hasOut) {
      const TV3d outgoing = ToDouble(path[(k + 1) % n]) - pk;
      if (IsZero(outgoing)) continue;  // the next node repeats this one: it takes the ring
      normal = MitreNormal(Unit(in), Unit(outgoing));
    }
    Carry(previous, Unit(in), pk, normal, next);
    store(next, k);
    previous.swap(next);
    last = k;
  }

  // 6. A closed path: ring 0 moves onto the mitre plane at the first node.
  if (input.PathClosed && out.RingCount() >= 3 && hasDirection) {
    const TV3d in = Unit(p0 - ToDouble(path[last]));
    if (!IsZero(in)) {
      Carry(previous, in, p0, MitreNormal(in, d), next);
      for (std::size_t j = 0; j < m; ++j) out.Points[j] = ToFloat(next[j]);
    }
  }
  return out;
}

std::vector<std::int32_t> SweepQuads(std::size_t rings, std::size_t profileNodes, bool pathClosed,
                                     bool profileClosed) {
  std::vector<std::int32_t> quads;
  const std::size_t m = profileNodes;
  if (rings < 2 || m < 2) return quads;
  const std::size_t strips = profileClosed && m >= 3 ? m : m - 1;
  const std::size_t pairs = pathClosed && rings >= 3 ? rings : rings - 1;
  quads.reserve(pairs * strips * 4);
  for (std::size_t e = 0; e < pairs; ++e) {
    const std::size_t a = e * m, b = ((e + 1) % rings) * m;
    for (std::size_t j = 0; j < strips; ++j) {
      const std::size_t k = (j + 1) % m;
      quads.insert(quads.end(),
                   {static_cast<std::int32_t>(a + j), static_cast<std::int32_t>(b + j),
                    static_cast<std::int32_t>(b + k), static_cast<std::int32_t>(a + k)});
    }
  }
  return quads;
}

}  // namespace tessane
