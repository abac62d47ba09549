// The composite base, the copy counts and the matrix helpers the composites share.
#include "scene/solids.h"

#include <cmath>
#include <stdexcept>

namespace tessane {

// For example 7 or -1 become 0 and are treated as a move.
int KnownTransformMode(int mode) { return mode >= 0 && mode <= 4 ? mode : 0; }

// Only the upper-left 3x3 counts, computed in double; the translation row is ignored. A scale by
// (-1, 1, 1) gives -1 and turns over, a rotation gives 1, and a singular matrix gives false.
bool TurnsOver(const TM44f& m) {
  const auto& a = m.m;
  const double det = double(a[0][0]) * (double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1]) -
                     double(a[0][1]) * (double(a[1][0]) * a[2][2] - double(a[1][2]) * a[2][0]) +
                     double(a[0][2]) * (double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0]);
  return det < 0.0;
}

TM44f InverseAffine(const TM44f& m) {
  // p' = p * L + t, so p = (p' - t) * L^-1: rows of the inverse are L^-1 and -t * L^-1.
  double l[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) l[r][c] = m.m[r][c];
  const double det = l[0][0] * (l[1][1] * l[2][2] - l[1][2] * l[2][1]) -
                     l[0][1] * (l[1][0] * l[2][2] - l[1][2] * l[2][0]) +
                     l[0][2] * (l[1][0] * l[2][1] - l[1][1] * l[2][0]);
  // A singular or non-finite matrix yields the identity, so callers never get NaNs but cannot tell
  // this case from an identity input.
  if (det == 0.0 || !std::isfinite(det)) return TM44f::Identity();
  double inv[3][3];
  // Each entry is a cofactor of the transposed position divided by det (the adjugate).
  inv[0][0] = (l[1][1] * l[2][2] - l[1][2] * l[2][1]) / det;
  inv[0][1] = (l[0][2] * l[2][1] - l[0][1] * l[2][2]) / det;
  inv[0][2] = (l[0][1] * l[1][2] - l[0][2] * l[1][1]) / det;
  inv[1][0] = (l[1][2] * l[2][0] - l[1][0] * l[2][2]) / det;
  inv[1][1] = (l[0][0] * l[2][2] - l[0][2] * l[2][0]) / det;
  inv[1][2] = (l[0][2] * l[1][0] - l[0][0] * l[1][2]) / det;
  inv[2][0] = (l[1][0] * l[2][1] - l[1][1] * l[2][0]) / det;
  inv[2][1] = (l[0][1] * l[2][0] - l[0][0] * l[2][1]) / det;
  inv[2][2] = (l[0][0] * l[1][1] - l[0][1] * l[1][0]) / det;
  TM44f r = TM44f::Identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = static_cast<float>(inv[i][j]);
  // For a pure translation t = (2, 0, 0) with L the identity, this row becomes (-2, 0, 0).
  for (int j = 0; j < 3; ++j) {
    double v = 0.0;
    for (int k = 0; k < 3; ++k) v -= double(m.m[3][k]) * inv[k][j];
    r.m[3][j] = static_cast<float>(v);
  }
  return r;
}

namespace {

// The depth cap ends the walk on nesting deeper than 64 levels; counts are clamped to 0..65535, so
// a count of 0 with delta -1 stays 0. Every nested model and group gets the same delta.
void AddCopyWeightAt(TPickAbleObject& target, int delta, int depth) {
  if (depth > 64) return;
  if (target.Kind != okModel && target.Kind != okGroup) return;
  const int count = std::max(0, int(target.RefCount) + delta);
  target.RefCount = static_cast<std::uint16_t>(std::min(count, 0xFFFF));
  const auto* group = dynamic_cast<const TGroupGL*>(&target);
  if (group == nullptr) return;
  for (TPickAbleObject* m : group->Members())
    if (m->Kind == okModel || m->Kind == okGroup) AddCopyWeightAt(*m, delta, depth + 1);
}

TV3f g_eye{0.0f, 0.0f, 0.0f};

}  // namespace

// A zero delta skips the walk entirely.
void AddCopyWeight(TPickAbleObject& target, int delta) {
  if (delta != 0) AddCopyWeightAt(target, delta, 0);
}

// A function-local static that defaults to on; callers change it through the returned reference.
bool& BoardsFaceViewer() {
  static bool on = true;
  return on;
}

void SetViewerEye(const TV3f& eye) { g_eye = eye; }
const TV3f& ViewerEye() { return g_eye; }

// ---- TSolidGL ----

TSolidGL::~TSolidGL() { ReleaseList(); }

// Passing the current collection is a no-op, and that check comes before the throw; null removes
// the composite from its holder.
void TSolidGL::SetCollection(TSolidsGL* solids) {
  TbaseColl* current = OwnerCollection();
  if (solids == current) return;
  if (solids != nullptr)
    throw std::logic_error("a composite joins its collection through TSolidsGL::Add");
  if (current != nullptr) current->RemoveObject(*this);
}

std::size_t TSolidGL::CornerCount() const {
  std::vector<TV3f> points;
  AppendCorners(points);
  return points.size();
}

// Averages the corners in double: (0,0,0) and (2,0,0) give (1,0,0). With no corners it answers
// false and leaves centre untouched.
bool TSolidGL::GetCenter(TV3f& centre) const {
  std::vector<TV3f> points;
  AppendCorners(points);
  if (points.empty()) return false;
  TV3d sum{0, 0, 0};
  for (const TV3f& p : points) sum = sum + ToDouble(p);
  centre = ToFloat(sum * (1.0 / double(points.size())));
  return true;
}

// With no corners the box is left unchanged.
void TSolidGL::AddToBounds(TBoundingBox& box) const {
  std::vector<TV3f> points;
  AppendCorners(points);
  for (const TV3f& p : points) box.Add(p);
}

}  // namespace tessane
