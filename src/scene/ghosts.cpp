// Models: a block model placed by a matrix, with its material and its copies' bookkeeping.
#include <algorithm>

#include "geometry/matrices.h"
#include "scene/solids.h"

namespace tessane {

TGhostGL::TGhostGL() { Kind = okModel; }

// A new model with Kind set to okModel and all other members left at their defaults.
std::unique_ptr<TGhostGL> TGhostGL::New() { return std::make_unique<TGhostGL>(); }

// An unchanged matrix reports no change; otherwise cfGeometry is raised before the new value is
// written.
void TGhostGL::SetMatrix(const TM44f& matrix) {
  if (matrix == Matrix) return;
  BeginChange(cfGeometry);
  Matrix = matrix;
}

// Bit 0 of k picks the sign along x, bit 1 along y and bit 2 along z, giving the eight box
// corners; k = 5 is (a, -b, c). A Size[2] of 3000 gives a = 1.5.
void TGhostGL::AppendCornersUnder(const TM44f& matrix, std::vector<TV3f>& points) const {
  // Half sizes in metres: the third size value across x, the second along y, the first up z.
  const float a = Size[2] / 2000.0f, b = Size[1] / 2000.0f, c = Size[0] / 2000.0f;
  for (int k = 0; k < 8; ++k) {
    const TV3f p{(k & 1) ? a : -a, (k & 2) ? b : -b, (k & 4) ? c : -c};
    points.push_back(TransformPoint(p, matrix));
  }
}

void TGhostGL::AppendCorners(std::vector<TV3f>& points) const {
  AppendCornersUnder(Matrix, points);
}

// A source that is not a model copies only the base part.
void TGhostGL::Assign(const TPickAbleObject& source) {
  AssignBase(source);
  const auto* model = dynamic_cast<const TGhostGL*>(&source);
  if (model == nullptr) return;
  Matrix = model->Matrix;
  Mirrored = model->Mirrored;
  TexturesOff = model->TexturesOff;
  SelfIllum = model->SelfIllum;
  Transparency = model->Transparency;
  BlendColour = model->BlendColour;
  NeedsNormalize = model->NeedsNormalize;
  Resource = model->Resource;
  Size = model->Size;
}

void TGhostGL::Exchange(TPickAbleObject& other) {
  ExchangeBase(other);
  auto* model = dynamic_cast<TGhostGL*>(&other);
  if (model == nullptr) return;
  std::swap(Matrix, model->Matrix);
  std::swap(Mirrored, model->Mirrored);
  std::swap(TexturesOff, model->TexturesOff);
  std::swap(SelfIllum, model->SelfIllum);
  std::swap(Transparency, model->Transparency);
  std::swap(BlendColour, model->BlendColour);
  std::swap(NeedsNormalize, model->NeedsNormalize);
  std::swap(Resource, model->Resource);
  std::swap(Size, model->Size);
}

void TGhostGL::Transform(const TM44f& matrix, int mode) {
  // A model already marked cfGeometry this pass is not moved again, and an identity matrix changes
  // nothing.
  if ((ChangeFlags & cfGeometry) || IsIdentityMatrix(matrix)) return;
  mode = KnownTransformMode(mode);
  BeginChange(cfGeometry);
  // The new matrix is multiplied on the right, so it applies after the existing placement.
  Matrix = Matrix * matrix;
  if (mode == 2 || mode == 3) NeedsNormalize = 1;
  // Mode 4 flips the mirrored bit, so two mirrorings cancel out.
  if (mode == 4) Mirrored ^= 1;
  // Copies are adjusted only while the model is held by a solids collection.
  if (auto* solids = dynamic_cast<TSolidsGL*>(OwnerCollection()))
    solids->CopiesFollowTransform(*this, matrix, mode);
}

void TGhostGL::SetTexturesOff(int off) {
  // A switch: whatever the value, one bit is stored.
  const std::uint8_t v = off != 0 ? 1 : 0;
  if (v == TexturesOff) return;
  BeginChange(cfAttribute);
  TexturesOff = v;
}

void TGhostGL::SetBlend(TColourRGB colour) {
  if (colour == BlendColour) return;
  BeginChange(cfAttribute);
  BlendColour = colour;
}

void TGhostGL::SetTransparency(int t) {
  // Values are clamped to 0..100 before comparing, so 150 and 100 count as the same setting.
  const auto v = static_cast<std::uint8_t>(std::clamp(t, 0, 100));
  if (v == Transparency) return;
  BeginChange(cfAttribute);
  Transparency = v;
}

void TGhostGL::SetSelfIllum(int v) {
  const auto c = static_cast<std::uint8_t>(std::clamp(v, 0, 100));
  if (c == SelfIllum) return;
  BeginChange(cfAttribute);
  SelfIllum = c;
}

}  // namespace tessane
