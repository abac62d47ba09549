/*
 * Rotates the selection on top of the method-modify base. A pointer position relative to a base
 * point, or a typed angle in degrees, becomes a rotation matrix about the axis chosen in the app
 * options. UpdatePreview measures the angle from a start direction to the pointer, and SetTurn
 * turns that angle into Matrix and RelativeAngle. BeforeTrack and AfterTrack swap the tracer's
 * plane for one at right angles to the axis and then restore it, so the two calls must bracket
 * tracking. Options and prompt items are served by index, and GetPrompt builds its text from the
 * prompt indices.
 */
#include "tools/rotate_tool.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/root.h"
#include "geometry/matrices.h"
#include "geometry/text_forms.h"
#include "scene/app_options.h"
#include "scene/scene_drawing.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

// Option indices: 1 axis, 2 method, 3 copies, 4 to 6 the tracker's three options; 7 to 10 are the
// prompt items that GetPrompt reads.
constexpr int kOptionAxis = 1;
constexpr int kOptionMethod = 2;
constexpr int kOptionCopies = 3;
constexpr int kFirstTrackerOption = 4;
constexpr int kPromptBase = 7;
constexpr int kPromptSecond = 8;
constexpr int kPromptAngle = 9;
constexpr int kPromptCurrent = 10;

// The axis line is drawn only when it is at least this long on screen.
constexpr float kAxisLinePixels = 60.0f;

}  // namespace

TRotateTool::TRotateTool(TRootGL& root) : TMethodModifyTool(root, TTransformKind::Rotate) {}

// RotateMethod 1 is the three-points method; 0 is two points.
bool TRotateTool::ThreePoints() const { return AppOptions().RotateMethod == 1; }

TV3f TRotateTool::Axis() const {
  const TBaseTracer& tracer = Root.Tracer();
  // RotateAxis 1 is the vertical plane axis and 2 the horizontal one; any other value is the plane
  // normal.
  switch (AppOptions().RotateAxis) {
    case 1:
      return Normalize(tracer.PlaneY());
    case 2:
      return Normalize(tracer.PlaneX());
    default:
      return Normalize(tracer.Plane().Normal());
  }
}

void TRotateTool::SetTurn(float radians) {
  // RotationMatrix turns clockwise about its axis: about the negated axis the turn is
  // counter-clockwise about the axis itself.
  Matrix = RotateAboutAxisMatrix(BasePoint, -Axis(), radians);
  float degrees = radians * 180.0f / std::numbers::pi_v<float>;
  // fmod keeps the sign, so a negative turn is moved into 0..360. For example, -90 stays -90 and
  // becomes 270.
  degrees = std::fmod(degrees, 360.0f);
  RelativeAngle = degrees < 0.0f ? degrees + 360.0f : degrees;
}

bool TRotateTool::UpdatePreview(const TV3f& current) {
  const TV3f axis = Axis();
  if (IsExactZero(axis)) return false;
  // Two points measure from the plane's horizontal axis; three points measure from the base
  // towards the second point.
  const TV3f from = ThreePoints() ? SecondPoint - BasePoint : Root.Tracer().PlaneX();
  const TV3f to = current - BasePoint;
  // Crossing each direction with the axis gives a vector in the plane of the turn, at right angles
  // to that direction's part across the axis. The angle between the two results is therefore the
  // turn. A direction along the axis gives a near-zero vector, and then there is no preview.
  const TV3f s = Cross(from, axis);
  const TV3f e = Cross(to, axis);
  if (!(Length(s) > 1e-12) || !(Length(e) > 1e-12)) return false;
  const TV3f su = Normalize(s), eu = Normalize(e);
  // The clamp keeps rounding past plus or minus 1 from making acos return NaN.
  const double cosine = std::clamp(Dot(su, eu), -1.0, 1.0);
  double angle = std::acos(cosine);
  // The turn follows the pointer: counter-clockwise about the axis when the end lies that way.
  if (Dot(Cross(su, eu), axis) < 0.0) angle = -angle;
  SetTurn(static_cast<float>(angle));
  Previewing = true;
  return true;
}

void TRotateTool::TypedNumber(float value) {
  // A typed value that is not finite, a zero axis, or a base point that cannot be had leaves
  // everything unchanged.
  if (!std::isfinite(value) || IsExactZero(Axis()) || !EnsureBase()) return;
  // Degrees to radians: a typed 90 becomes pi/2.
  SetTurn(value * std::numbers::pi_v<float> / 180.0f);
  Apply();
}

void TRotateTool::BeforeTrack() {
  // About the plane's own axes the pointer is tracked in the plane of the turn.
  if (AppOptions().RotateAxis == 0) return;
  const TV3f axis = Axis();
  if (IsExactZero(axis)) return;
  TBaseTracer& tracer = Root.Tracer();
  savedPlane_ = tracer.Plane();
  // The plane through the base point with the axis as its normal: d = -axis·base.
  tracer.SetPlane(TPlane4f{axis.x, axis.y, axis.z, -static_cast<float>(Dot(axis, BasePoint))});
}

void TRotateTool::AfterTrack() {
  // Only a plane saved by BeforeTrack is restored. The reset makes a second call do nothing.
  if (!savedPlane_) return;
  Root.Tracer().SetPlane(*savedPlane_);
  savedPlane_.reset();
}

void TRotateTool::BeforeFullPaint() {
  // A base point that no longer projects onto the screen drops the whole pick, including the
  // second point and the preview.
  if (BasePicked && !Root.Camera().WorldToScreen(BasePoint, BaseScreenX, BaseScreenY)) {
    BasePicked = false;
    SecondPicked = false;
    Previewing = false;
  }
}

void TRotateTool::PaintFeedback() {
  TMethodModifyTool::PaintFeedback();
  if (!BasePicked) return;
  const TV3f axis = Axis();
  float bx = 0, by = 0, ax = 0, ay = 0;
  const TCameraGL& camera = Root.Camera();
  if (IsExactZero(axis) || !camera.WorldToScreen(BasePoint, bx, by) ||
      !camera.WorldToScreen(BasePoint + axis, ax, ay))
    return;
  // Too short on screen (the axis points at the viewer): no line.
  if (std::hypot(ax - bx, ay - by) < kAxisLinePixels) return;
  const TSceneDrawSettings& colours = Root.DrawSettings();
  const std::uint8_t setting = AppOptions().RotateAxis;
  // The line takes the colour of the axis that the setting names.
  const TColourRGB c = setting == 1 ? colours.AxisY : setting == 2 ? colours.AxisX : colours.AxisN;
  // Window y from WorldToScreen is flipped against the viewport height for the pixel projection.
  const float h = static_cast<float>(camera.ViewportHeight());
  PushPixelProjection();
  // The line is drawn solid and 3 pixels wide; width and stipple are set back afterwards.
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(3.0f);
  glColor3ub(c.r, c.g, c.b);
  glBegin(GL_LINES);
  glVertex2f(bx, h - by);
  glVertex2f(ax, h - ay);
  glEnd();
  glLineWidth(1.0f);
  glEnable(GL_LINE_STIPPLE);
  PopPixelProjection();
}

void TRotateTool::ToolGetOption(int index, TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionAxis:
      // The list shows 1-based indices, while the settings store them 0-based.
      item = TOptionItem(TOptionKind::List, "转轴", TListIndex{o.RotateAxis + 1});
      break;
    case kOptionMethod:
      item = TOptionItem(TOptionKind::List, "方法", TListIndex{o.RotateMethod + 1});
      break;
    case kOptionCopies:
      item = CopyCountItem();
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      // The tracker numbers its own options from 1.
      Root.Tracer().GetOption(index - kFirstTrackerOption + 1, item);
      break;
    case kPromptBase:
      // A prompt item appears only once its value exists. Otherwise the item is empty, and
      // GetPrompt skips empty items.
      item = BasePicked ? TOptionItem(TOptionKind::PromptPoint, "基点", &BasePoint) : TOptionItem();
      break;
    case kPromptSecond:
      item = SecondPicked ? TOptionItem(TOptionKind::PromptPoint, "第二点", &SecondPoint)
                          : TOptionItem();
      break;
    case kPromptAngle:
      item = Ready() ? TOptionItem(TOptionKind::PromptFloat0, "相对角", &RelativeAngle)
                     : TOptionItem();
      break;
    case kPromptCurrent:
      item = CurrentPointItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TRotateTool::ToolSetOption(int index, const TOptionItem& item) {
  const auto* n = std::get_if<TListIndex>(&item.Value);
  const bool list = item.Kind == TOptionKind::List && n != nullptr;
  switch (index) {
    case kOptionAxis:
      // Numbers outside 1..3 are ignored, so the stored setting stays 0..2.
      if (list && n->Number >= 1 && n->Number <= 3)
        AppOptions().RotateAxis = static_cast<std::uint8_t>(n->Number - 1);
      break;
    case kOptionMethod:
      if (list && (n->Number == 1 || n->Number == 2)) {
        AppOptions().RotateMethod = static_cast<std::uint8_t>(n->Number - 1);
        // Changing the method drops the second point, because it means something else under the
        // other method.
        SecondPicked = false;
      }
      break;
    case kOptionCopies:
      ApplyCopyCountItem(item);
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      Root.Tracer().SetOption(index - kFirstTrackerOption + 1, item);
      break;
    default:
      break;
  }
}

std::string TRotateTool::ToolOptionItems(int index) const {
  // Choices are separated by NUL characters, in the order of their 1-based list index.
  if (index == kOptionAxis) return std::string("法向") + '\0' + "纵向" + '\0' + "横向";
  if (index == kOptionMethod) return std::string("两点") + '\0' + "三点";
  return {};
}

std::string TRotateTool::GetPrompt() const {
  std::string prompt = PromptHead(BasePicked ? "下一点" : "基点");
  // ToolGetOption is not const; here it only fills in the local items.
  auto* self = const_cast<TRotateTool*>(this);
  for (int index : {kPromptBase, kPromptSecond, kPromptAngle, kPromptCurrent}) {
    TOptionItem item;
    self->ToolGetOption(index, item);
    if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  }
  return prompt;
}

}  // namespace tessane
