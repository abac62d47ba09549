/*
 * Scales the selection on top of the method-modify base. The factor comes from the pointer's
 * distance to the base point over a reference length, or from a typed number. It becomes a scale
 * matrix whose shape depends on the tracer's axis and plane lock. SetFactor reads that tracer
 * state, stores ScaleFactor and builds Matrix through ScaleMatrix. UpdatePreview and TypedNumber
 * both feed SetFactor, and Click refuses a click whose factor would be zero.
 */
#include "tools/scale_tool.h"

#include <cmath>

#include "document/root.h"
#include "geometry/matrices.h"
#include "geometry/text_forms.h"
#include "scene/app_options.h"

namespace tessane {

namespace {

// Option indices: 1 method, 2 copies, 3 to 5 the tracker's options; 6 to 8 are the prompt items
// that GetPrompt reads.
constexpr int kOptionMethod = 1;
constexpr int kOptionCopies = 2;
constexpr int kFirstTrackerOption = 3;
constexpr int kPromptSecond = 6;
constexpr int kPromptFactor = 7;
constexpr int kPromptCurrent = 8;

// The message when a factor of 0 is asked for.
constexpr const char* kZeroFactor = "缩放比例不能为0";

}  // namespace

TM44f ScaleMatrix(const TV3f& base, float factor, const TV3f& axis, const TV3f& planeX,
                  const TV3f& planeY) {
  // A factor of 0, or one that is not finite, gives the identity, so nothing collapses.
  if (!std::isfinite(factor) || factor == 0.0f) return TM44f::Identity();
  if (!IsExactZero(axis)) return AxisScaleMatrix(base, axis, factor);
  if (!IsExactZero(planeX) && !IsExactZero(planeY))
    return AxisScaleMatrix(base, planeX, factor) * AxisScaleMatrix(base, planeY, factor);
  // Uniform case: the diagonal holds the factor and the translation row holds (1-f)·base, so the
  // base stays put. For example, f = 2 with base x = 1 maps x to 2x - 1, and 1 maps to 1.
  TM44f m = TM44f::Identity();
  for (int i = 0; i < 3; ++i)
    m.m[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = factor;
  m.m[3][0] = (1.0f - factor) * base.x;
  m.m[3][1] = (1.0f - factor) * base.y;
  m.m[3][2] = (1.0f - factor) * base.z;
  return m;
}

TScaleTool::TScaleTool(TRootGL& root) : TMethodModifyTool(root, TTransformKind::Scale) {}

bool TScaleTool::ThreePoints() const { return AppOptions().ScaleMethod == 1; }

TTransformKind TScaleTool::KindNow() const {
  const TBaseTracer& tracer = Root.Tracer();
  const TAxisKind a = tracer.AxisKind();
  const bool axis =
      a == TAxisKind::Horizontal || a == TAxisKind::Vertical || a == TAxisKind::Normal;
  // An axis held, or a locked plane, makes the transform an axis scale; otherwise it is a plain
  // scale.
  return axis || tracer.PlaneLock() ? TTransformKind::AxisScale : TTransformKind::Scale;
}

bool TScaleTool::SetFactor(float factor, bool tell) {
  if (!std::isfinite(factor)) return false;
  // `tell` decides whether the zero message shows. Preview passes false, so the message appears
  // only on a deliberate action.
  if (factor == 0.0f) {
    if (tell) Notice(kZeroFactor);
    return false;
  }
  const TBaseTracer& tracer = Root.Tracer();
  TV3f axis{}, planeX{}, planeY{};
  switch (tracer.AxisKind()) {
    case TAxisKind::Horizontal:
      axis = tracer.PlaneX();
      break;
    case TAxisKind::Vertical:
      axis = tracer.PlaneY();
      break;
    case TAxisKind::Normal:
      axis = tracer.Plane().Normal();
      break;
    default:
      // With no axis and no plane lock, all three vectors stay zero and ScaleMatrix scales
      // uniformly.
      if (tracer.PlaneLock()) {
        planeX = tracer.PlaneX();
        planeY = tracer.PlaneY();
      }
      break;
  }
  ScaleFactor = factor;
  Matrix = ScaleMatrix(BasePoint, factor, axis, planeX, planeY);
  return true;
}

bool TScaleTool::UpdatePreview(const TV3f& current) {
  // Two points use the fixed 0.5 reference. For example, a pointer 1 from the base gives factor 2.
  const double reference =
      ThreePoints() ? Length(SecondPoint - BasePoint) : double(kReferenceLength);
  if (!(reference > 0.0)) return false;  // the two points coincide: no preview
  // The pointer on the base point would collapse the selection: the preview stays, and a click
  // there is refused with the message.
  const bool ok = SetFactor(static_cast<float>(Length(current - BasePoint) / reference), false);
  if (ok) Previewing = true;
  return ok;
}

void TScaleTool::Click(const TInputEvent& event) {
  // The factor is computed again at the clicked point. If it fails, the click goes no further. The
  // message shows only when the reference exists, because a reference of zero means the two points
  // coincide.
  if (Ready() && Root.Tracer().Valid() && !UpdatePreview(Root.Tracer().Current())) {
    const double reference =
        ThreePoints() ? Length(SecondPoint - BasePoint) : double(kReferenceLength);
    if (reference > 0.0) Notice(kZeroFactor);
    return;
  }
  TMethodModifyTool::Click(event);
}

void TScaleTool::TypedNumber(float value) {
  float factor = value;
  if (ThreePoints()) {
    const double reference = Length(SecondPoint - BasePoint);
    if (!(reference > 0.0)) return;
    // The typed value divided by 1000 is set against the reference distance. For example, 250
    // typed with a reference of 0.5 gives 0.25 / 0.5 = 0.5.
    factor = static_cast<float>((double(value) / 1000.0) / reference);
  }
  // This also catches a quotient that comes out as 0 in float.
  if (factor == 0.0f) {
    Notice(kZeroFactor);
    return;
  }
  if (!EnsureBase() || !SetFactor(factor, true)) return;
  Apply();
}

void TScaleTool::ToolGetOption(int index, TOptionItem& item) {
  switch (index) {
    case kOptionMethod:
      // The list shows the method 1-based; the setting stores it 0-based.
      item = TOptionItem(TOptionKind::List, "方法", TListIndex{AppOptions().ScaleMethod + 1});
      break;
    case kOptionCopies:
      item = CopyCountItem();
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      Root.Tracer().GetOption(index - kFirstTrackerOption + 1, item);
      break;
    case kPromptSecond:
      item = SecondPicked ? TOptionItem(TOptionKind::PromptPoint, "第二点", &SecondPoint)
                          : TOptionItem();
      break;
    case kPromptFactor:
      item = Ready() ? TOptionItem(TOptionKind::PromptFloat, "比例", &ScaleFactor) : TOptionItem();
      break;
    case kPromptCurrent:
      item = CurrentPointItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TScaleTool::ToolSetOption(int index, const TOptionItem& item) {
  const auto* n = std::get_if<TListIndex>(&item.Value);
  if (index == kOptionMethod) {
    if (item.Kind == TOptionKind::List && n != nullptr && (n->Number == 1 || n->Number == 2)) {
      AppOptions().ScaleMethod = static_cast<std::uint8_t>(n->Number - 1);
      SecondPicked = false;
    }
  } else if (index == kOptionCopies) {
    ApplyCopyCountItem(item);
  } else if (index >= kFirstTrackerOption && index < kFirstTrackerOption + 3) {
    Root.Tracer().SetOption(index - kFirstTrackerOption + 1, item);
  }
}

std::string TScaleTool::ToolOptionItems(int index) const {
  // The two choices are separated by a NUL character.
  if (index == kOptionMethod) return std::string("两点") + '\0' + "三点";
  return {};
}

std::string TScaleTool::GetPrompt() const {
  std::string prompt = PromptHead(BasePicked ? "下一点" : "基点");
  // ToolGetOption is not const; here it only fills in the local items.
  auto* self = const_cast<TScaleTool*>(this);
  for (int index : {kPromptSecond, kPromptFactor, kPromptCurrent}) {
    TOptionItem item;
    self->ToolGetOption(index, item);
    if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  }
  return prompt;
}

}  // namespace tessane
