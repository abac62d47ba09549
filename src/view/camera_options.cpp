// The camera's options on the property bar: projection, eye, centre, up, depth range, scale.
#include <string>

#include "view/camera.h"
#include "view/camera_detail.h"

namespace tessane {

using namespace camera_detail;

// ---------------------------------------------------------------------------------------------
// Properties

namespace {

// Option indices 1 to 6 as the property bar passes them; GetOption, SetOption and KindOfOption all
// switch on these same values.
enum : int {
  kOptionProjection = 1,
  kOptionEye = 2,
  kOptionCentre = 3,
  kOptionUp = 4,
  kOptionDepthRange = 5,
  kOptionScale = 6,
};

// The kind each index expects: SetOption drops any item whose kind differs, and any index outside
// 1..6 maps to None.
TOptionKind KindOfOption(int index) {
  switch (index) {
    case kOptionProjection:
      return TOptionKind::List;
    case kOptionEye:
      return TOptionKind::Point;
    case kOptionCentre:
      return TOptionKind::Point;
    case kOptionUp:
      return TOptionKind::Direction;
    case kOptionDepthRange:
      return TOptionKind::Length;
    case kOptionScale:
      return TOptionKind::Length;
    default:
      return TOptionKind::None;
  }
}

// Yields the pointer held by the item's variant when it holds a T*, otherwise nullptr, so a
// payload of another type is ignored.
template <typename T>
const T* ValueOf(const TOptionItem& item) {
  const auto* p = std::get_if<T*>(&item.Value);
  return p != nullptr ? *p : nullptr;
}

}  // namespace

void TCameraGL::GetOption(int index, TOptionItem& item) {
  // Reset first, so a skipped call or an unknown index hands back an empty item.
  item = TOptionItem();
  // SetOption sets this flag when the projection really changes: the next call, whatever its
  // index, returns the empty item and clears the flag.
  if (skipNextProperty_) {
    skipNextProperty_ = false;
    return;
  }
  switch (index) {
    case kOptionProjection:
      // The list number is Parallel + 1: 1 for perspective (Parallel 0) and 2 for parallel,
      // matching what SetOption accepts.
      item = TOptionItem(TOptionKind::List, "投影", TListIndex{view_.Parallel + 1});
      break;
    case kOptionEye:
      // The item holds a pointer to the camera's own field, while edits come back through
      // SetOption and SetEye.
      item = TOptionItem(TOptionKind::Point, "视点", &view_.Eye);
      break;
    case kOptionCentre:
      item = TOptionItem(TOptionKind::Point, "视心", &view_.Centre);
      break;
    case kOptionUp:
      item = TOptionItem(TOptionKind::Direction, "上方", &view_.Up);
      break;
    case kOptionDepthRange:
      item = TOptionItem(TOptionKind::Length, "景深", &view_.DepthRange);
      break;
    case kOptionScale:
      // Shown as a length, so the field reads Scale x 100.
      scaleShown_ = view_.Scale / 10.0f;
      item = TOptionItem(TOptionKind::Length, "比例", &scaleShown_);
      break;
    default:
      break;
  }
}

void TCameraGL::SetOption(int index, const TOptionItem& item) {
  const TOptionKind kind = KindOfOption(index);
  if (kind == TOptionKind::None || item.Kind != kind) return;
  switch (index) {
    case kOptionProjection: {
      const auto* choice = std::get_if<TListIndex>(&item.Value);
      if (choice == nullptr || (choice->Number != 1 && choice->Number != 2)) return;
      const bool parallel = choice->Number == 2;
      if (parallel != Parallel()) skipNextProperty_ = true;
      SetProjection(parallel);
      break;
    }
    case kOptionEye:
      if (const TV3f* p = ValueOf<TV3f>(item)) SetEye(*p);
      break;
    case kOptionCentre:
      if (const TV3f* p = ValueOf<TV3f>(item)) SetCentre(*p);
      break;
    case kOptionUp:
      if (const TV3f* p = ValueOf<TV3f>(item)) SetUp(*p);
      break;
    case kOptionDepthRange:
      if (const float* p = ValueOf<float>(item)) SetDepthRange(*p);
      break;
    case kOptionScale:
      // The inverse of GetOption's division: a shown 0.5 becomes a scale of 5, and SetScale then
      // applies its clamp.
      if (const float* p = ValueOf<float>(item)) SetScale(*p * 10.0f);
      break;
    default:
      break;
  }
}

std::string TCameraGL::GetOptionItems(int index) const {
  if (index != kOptionProjection) return {};
  // Two entries joined by an embedded '\0', in the order of list numbers 1 and 2; appending the
  // char keeps the NUL inside the string.
  static const std::string kItems = std::string("透视") + '\0' + "平行";
  return kItems;
}

}  // namespace tessane
