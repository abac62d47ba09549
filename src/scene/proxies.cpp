// Copies: a master (a model or a group) shown again under the copy's own matrix.
#include "geometry/matrices.h"
#include "scene/solids.h"

namespace tessane {

TProxyGL::TProxyGL() { Kind = okCopy; }

std::unique_ptr<TProxyGL> TProxyGL::New() {
  auto copy = std::make_unique<TProxyGL>();
  copy->SetNameSilently(TObjectName::Generated(TObjectName::Copy, NextNameNumber(999)));
  return copy;
}

void TProxyGL::SetMaster(TPickAbleObject* object) {
  if (object == master_) return;
  TSolidGL* master = nullptr;
  TM44f matrix = Matrix;
  std::uint16_t mirrored = RefCount & kCopyMirrored;
  if (auto* copy = dynamic_cast<TProxyGL*>(object)) {
    // A copy of a copy shows the first master, placed as that copy is.
    master = copy->master_;
    matrix = copy->Matrix;
    mirrored = copy->RefCount & kCopyMirrored;
  } else if (object != nullptr && (object->Kind == okModel || object->Kind == okGroup)) {
    master = static_cast<TSolidGL*>(object);
  } else if (object != nullptr) {
    return;  // only models and groups are shown by copies
  }
  const bool held = OwnerCollection() != nullptr;
  if (held) {
    BeginChange(cfGeometry);
    if (master_ != nullptr) AddCopyWeight(*master_, -1);
  }
  master_ = master;
  Matrix = matrix;
  RefCount = static_cast<std::uint16_t>((RefCount & ~kCopyMirrored) | mirrored);
  if (held && master_ != nullptr) AddCopyWeight(*master_, 1);
  // A group compiles its list once it has a copy.
  if (master_ != nullptr && master_->Kind == okGroup) master_->ChangeFlags = cfGeometry;
}

void TProxyGL::SetMatrix(const TM44f& matrix) {
  if (matrix == Matrix) return;
  BeginChange(cfGeometry);
  Matrix = matrix;
}

void TProxyGL::CountHeld(bool raise, bool cascade) {
  (void)cascade;
  if (master_ != nullptr) AddCopyWeight(*master_, raise ? 1 : -1);
}

void TProxyGL::AppendCorners(std::vector<TV3f>& points) const {
  if (master_ == nullptr) return;
  if (master_->Kind == okModel) {
    const auto& model = static_cast<const TGhostGL&>(*master_);
    model.AppendCornersUnder(model.Matrix * Matrix, points);
    return;
  }
  const std::size_t start = points.size();
  master_->AppendCorners(points);
  for (std::size_t i = start; i < points.size(); ++i) points[i] = TransformPoint(points[i], Matrix);
}

void TProxyGL::Assign(const TPickAbleObject& source) {
  AssignBase(source);
  const auto* copy = dynamic_cast<const TProxyGL*>(&source);
  if (copy == nullptr) return;
  Matrix = copy->Matrix;
  master_ = copy->master_;
  // The field holds the copy's flags, not a count: they go with the rest of its state.
  RefCount = static_cast<std::uint16_t>((RefCount & 0xFF00) | (copy->RefCount & 0x00FF));
}

void TProxyGL::Exchange(TPickAbleObject& other) {
  auto* copy = dynamic_cast<TProxyGL*>(&other);
  if (copy == nullptr) {
    ExchangeBase(other);
    return;
  }
  // The one of the two that the document holds counts on its master.
  TProxyGL* held = OwnerCollection() != nullptr         ? this
                   : other.OwnerCollection() != nullptr ? copy
                                                        : nullptr;
  if (held != nullptr && held->master_ != nullptr) AddCopyWeight(*held->master_, -1);
  ExchangeBase(other);
  std::swap(Matrix, copy->Matrix);
  std::swap(master_, copy->master_);
  const auto mine = static_cast<std::uint16_t>(RefCount & 0x00FF);
  RefCount = static_cast<std::uint16_t>((RefCount & 0xFF00) | (copy->RefCount & 0x00FF));
  copy->RefCount = static_cast<std::uint16_t>((copy->RefCount & 0xFF00) | mine);
  if (held != nullptr && held->master_ != nullptr) AddCopyWeight(*held->master_, 1);
}

void TProxyGL::Transform(const TM44f& matrix, int mode) {
  // A copy that only followed its master in this pass still takes its own transform.
  if (((ChangeFlags & cfGeometry) && !followed_) || IsIdentityMatrix(matrix)) return;
  followed_ = false;
  mode = KnownTransformMode(mode);
  BeginChange(cfGeometry);
  Matrix = Matrix * matrix;
  if (mode == 2 || mode == 3) RefCount |= kCopyRenormalise;
  if (mode == 4) RefCount ^= kCopyMirrored;
}

void TProxyGL::FollowMaster(const TM44f& inverse, int mode) {
  mode = KnownTransformMode(mode);
  followed_ = (ChangeFlags & cfGeometry) == 0 || followed_;
  BeginChange(cfGeometry);
  Matrix = inverse * Matrix;
  if (mode == 2 || mode == 3) RefCount |= kCopyRenormalise;
  if (mode == 4) RefCount ^= kCopyMirrored;
}

}  // namespace tessane
