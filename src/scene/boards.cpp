// Billboards: an upright panel at its foot point that turns to face the viewer.
#include <cmath>

#include "geometry/matrices.h"
#include "scene/solids.h"

namespace tessane {

TBoardGL::TBoardGL() { Kind = okBoard; }

std::unique_ptr<TBoardGL> TBoardGL::New() { return std::make_unique<TBoardGL>(); }

void TBoardGL::FaceEye(const TV3f& eye) {
  // The direction to the eye in the billboard's own frame (its placement may be turned).
  const TV3f d = TransformVector(eye - FootPoint(), InverseAffine(Placement));
  const double dx = d.x, dy = d.y;
  const double horizontal = std::hypot(dx, dy);
  // Straight above, below or at the foot point: no direction to turn to.
  if (!(horizontal > 1e-6 * std::max(1.0, std::hypot(horizontal, double(d.z))))) return;
  // The panel faces -y; turn it about z by the signed angle from -y to (dx, dy).
  const double angle = std::atan2(dx, -dy);
  const auto c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  TM44f facing = TM44f::Identity();
  facing.m[0][0] = c;
  facing.m[0][1] = s;
  facing.m[1][0] = -s;
  facing.m[1][1] = c;
  Facing = facing;
}

void TBoardGL::SetMatrix(const TM44f& matrix) {
  if (matrix == Placement) return;
  BeginChange(cfGeometry);
  Placement = matrix;
}

void TBoardGL::AppendCorners(std::vector<TV3f>& points) const {
  const TM44f m = Facing * Placement;
  const float w = Width / 2.0f, h = Height / 2.0f;
  for (const TV3f& p : {TV3f{-w, 0, -h}, TV3f{w, 0, -h}, TV3f{w, 0, h}, TV3f{-w, 0, h}})
    points.push_back(TransformPoint(p, m));
}

void TBoardGL::Assign(const TPickAbleObject& source) {
  AssignBase(source);
  const auto* board = dynamic_cast<const TBoardGL*>(&source);
  if (board == nullptr) return;
  Placement = board->Placement;
  Facing = board->Facing;
  Width = board->Width;
  Height = board->Height;
  Colour = board->Colour;
}

void TBoardGL::Exchange(TPickAbleObject& other) {
  ExchangeBase(other);
  auto* board = dynamic_cast<TBoardGL*>(&other);
  if (board == nullptr) return;
  std::swap(Placement, board->Placement);
  std::swap(Facing, board->Facing);
  std::swap(Width, board->Width);
  std::swap(Height, board->Height);
  std::swap(Colour, board->Colour);
}

void TBoardGL::Transform(const TM44f& matrix, int mode) {
  (void)mode;
  if ((ChangeFlags & cfGeometry) || IsIdentityMatrix(matrix)) return;
  BeginChange(cfGeometry);
  Placement = Placement * matrix;
}

}  // namespace tessane
