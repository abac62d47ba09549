/*
 * Draws a circle as a closed regular polygon by centre and radius point, by two points on a
 * diameter, or by three points on the circle. A preview circle whose nodes the tool holds is
 * reshaped on each pointer move by Reshape, which also writes the derived radius into the options
 * unless the radius is locked. ClickAt records the defining points, advances clickCount_ and calls
 * Create once the shape is complete. BeforeHandOver widens a degenerate circle and refits its
 * stored centre to the nodes actually placed.
 */
#include "tools/circle_tool.h"

#include <algorithm>
#include <cmath>

#include "document/root.h"
#include "geometry/shapes.h"
#include "scene/app_options.h"

namespace tessane {

namespace {

constexpr int kOptionMethod = 1;
constexpr int kOptionOperation = 2;
constexpr int kFirstTrackerOption = 3;  // 3..5: plane, direction or angle, distance
constexpr int kOptionSegments = 6;
constexpr int kOptionRadius = 7;
// Prompt items: shown in the prompt, not on the property bar.
constexpr int kPromptCentre = 8;
constexpr int kPromptFirst = 9;
constexpr int kPromptSecond = 10;
constexpr int kPromptCurrent = 11;

// Stored CircleMethod values; the list shows each plus one.
constexpr std::uint8_t kCentreMethod = 0;
constexpr std::uint8_t kTwoPoints = 1;
constexpr std::uint8_t kThreePoints = 2;

// The smallest circle the tool makes.
constexpr float kMinRadius = 0.001f;

}  // namespace

TCircleTool::TCircleTool(TRootGL& root) : TShapeDrawTool(root) {
  Root.Tracer().SetOrtho(false);
  MakePreview();
  // followsPointer_ mirrors the radius lock, here and whenever the radius option changes.
  followsPointer_ = AppOptions().CircleRadius.Lock;
}

TCircleTool::~TCircleTool() = default;

// Node count is clamped to 3..36; previewNodes_ holds the nodes the new circle refers to, all
// starting at the origin.
void TCircleTool::MakePreview() {
  const int n = std::clamp<int>(AppOptions().CircleSegments, 3, 36);
  previewNodes_.clear();
  std::unique_ptr<TCircleGL> circle = TCircleGL::New();
  for (int i = 0; i < n; ++i) {
    previewNodes_.push_back(std::make_unique<TVertexGL>(TV3f{}));
    circle->AddNode(previewNodes_.back().get());
  }
  circle->SetShape(static_cast<std::uint8_t>(n), TV3f{});
  preview_ = std::move(circle);
}

// ---- options ----

void TCircleTool::GetOption(int index, TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionMethod:
      item = TOptionItem(TOptionKind::List, "方法", TListIndex{o.CircleMethod + 1});
      break;
    case kOptionOperation:
      item = OperationItem();
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      // Indices 3..5 map onto the tracer's own options 1..3.
      Root.Tracer().GetOption(index - kFirstTrackerOption + 1, item);
      break;
    case kOptionSegments:
      item = TOptionItem(TOptionKind::Int, "段数", std::int32_t(o.CircleSegments));
      break;
    case kOptionRadius:
      item = TOptionItem(TOptionKind::LockedLength, "半径", &o.CircleRadius);
      break;
    case kPromptCentre:
      item =
          clickCount_ > 0 ? TOptionItem(TOptionKind::PromptPoint, "圆心", &centre_) : TOptionItem();
      break;
    case kPromptFirst:
      // Under the centre method first_ is the centre, already shown by the centre item.
      item = clickCount_ > 0 && o.CircleMethod != kCentreMethod
                 ? TOptionItem(TOptionKind::PromptPoint, "第一点", &first_)
                 : TOptionItem();
      break;
    case kPromptSecond:
      item = clickCount_ > 1 ? TOptionItem(TOptionKind::PromptPoint, "第二点", &second_)
                             : TOptionItem();
      break;
    case kPromptCurrent:
      item = CurrentPointItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TCircleTool::SetOption(int index, const TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionMethod:
      if (const auto* n = std::get_if<TListIndex>(&item.Value);
          item.Kind == TOptionKind::List && n != nullptr && n->Number >= 1 && n->Number <= 3) {
        o.CircleMethod = std::uint8_t(n->Number - 1);
        ReshapeNow();
      }
      break;
    case kOptionOperation:
      ApplyOperationItem(item);
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      Root.Tracer().SetOption(index - kFirstTrackerOption + 1, item);
      break;
    case kOptionSegments:
      if (const auto* n = std::get_if<std::int32_t>(&item.Value);
          item.Kind == TOptionKind::Int && n != nullptr) {
        // Clamped as in MakePreview; the preview is rebuilt only when its node count differs.
        o.CircleSegments = static_cast<std::uint8_t>(std::clamp(*n, 3, 36));
        if (preview_->NodeCount() != o.CircleSegments) MakePreview();
        ReshapeNow();
      }
      break;
    case kOptionRadius:
      if (ApplyLockedLength(o.CircleRadius, item)) {
        followsPointer_ = o.CircleRadius.Lock;
        ReshapeNow();
      }
      break;
    default:
      break;
  }
}

std::string TCircleTool::GetOptionItems(int index) const {
  if (index == kOptionMethod) return std::string("中心") + '\0' + "两点" + '\0' + "三点";
  if (index == kOptionOperation) return DrawOperationItems();
  return {};
}

std::string TCircleTool::GetPrompt() const {
  static const char* const kSteps[] = {"第一点", "第二点", "第三点"};
  // Clamped so any click count picks one of the three step texts.
  std::string prompt = kSteps[clickCount_ < 0 ? 0 : (clickCount_ > 2 ? 2 : clickCount_)];
  prompt += const_cast<TCircleTool*>(this)->PromptItems(
      {kPromptCentre, kPromptFirst, kPromptSecond, kPromptCurrent});
  return prompt;
}

void TCircleTool::SetOperation(std::uint8_t operation) {
  // Stored with the high bit cleared.
  AppOptions().CircleOperation = static_cast<std::uint8_t>(operation & 0x7F);
}
std::uint8_t TCircleTool::GetOperation() const { return AppOptions().CircleOperation; }

// ---- the shape ----

void TCircleTool::PlaceCircle(const TV3f& centre, const TV3f* from, float r) {
  TV3f n, h, v;
  PlaneAxes(n, h, v);
  const int count = int(preview_->NodeCount());
  TV4farray points;
  // Turning counter-clockwise about -N is turning clockwise about N.
  const TV3f* start = (from != nullptr && !(*from == centre)) ? from : nullptr;
  if (!RegularPolygon(count, centre, -n, start, r, points)) return;
  std::vector<TV3f> positions;
  positions.reserve(points.size());
  for (const auto& p : points) positions.push_back({p.x, p.y, p.z});
  PlacePreview(positions);
  static_cast<TCircleGL&>(*preview_).SetShape(static_cast<std::uint8_t>(count), centre);
}

void TCircleTool::Reshape(const TV3f& p) {
  TAppOptions& o = AppOptions();
  TLockedFloat& radius = o.CircleRadius;
  // Before any click a locked radius shows the whole circle at the pointer; otherwise every node
  // collapses onto it.
  if (clickCount_ == 0) {
    if (radius.Lock) {
      centre_ = p;
      PlaceCircle(p, nullptr, radius.Value);
    } else {
      PlacePreview(std::vector<TV3f>(preview_->NodeCount(), p));
    }
    return;
  }
  const TV3f& f = first_;
  if (o.CircleMethod == kCentreMethod) {
    if (radius.Lock) {
      PlaceCircle(f, &p, radius.Value);
    } else if (!(p == f)) {
      radius.Value = float(Length(p - f));
      PlaceCircle(f, &p, radius.Value);
    }
    return;
  }
  // Two points, or three points before the second click, centre on the midpoint. Example: f =
  // (0,0,0), p = (4,0,0) give centre (2,0,0) and an unlocked radius of 2.
  if (o.CircleMethod == kTwoPoints || clickCount_ == 1) {
    if (p == f) return;
    centre_ = ToFloat((ToDouble(f) + ToDouble(p)) * 0.5);
    if (!radius.Lock) radius.Value = float(Length(p - f) / 2.0);
    PlaceCircle(centre_, &f, radius.Value);
    return;
  }
  // Three points: the circle through F, S and P; collinear points keep the last shape.
  TV3f centre;
  // The circumcentre is solved in the tracer's plane.
  if (!Circumcentre(f, second_, p, Root.Tracer().Plane(), centre)) return;
  centre_ = centre;
  if (!radius.Lock) radius.Value = float(Length(f - centre_));
  PlaceCircle(centre_, &f, radius.Value);
}

void TCircleTool::ClickAt(const TV3f& p) {
  TBaseTracer& tracer = Root.Tracer();
  const TAppOptions& o = AppOptions();
  // Reshaping first makes the created circle match the click, not the last move.
  Reshape(p);
  if (o.CircleMethod == kCentreMethod) {
    if (clickCount_ == 0) {
      // With a locked radius the centre method needs one click: the circle is made around it.
      if (o.CircleRadius.Lock) {
        Create();
        return;
      }
      first_ = p;
      centre_ = p;
      // The tracer base is set only when none is held and ortho is off.
      if (!tracer.HasBase() && !tracer.Ortho()) SetBase(first_);
      clickCount_ = 1;
      return;
    }
    Create();
    return;
  }
  if (clickCount_ == 0) {
    first_ = p;
    SetBase(first_);
    clickCount_ = 1;
    return;
  }
  // Only three points waits for a second point; the next click of any method creates.
  if (o.CircleMethod == kThreePoints && clickCount_ == 1) {
    second_ = p;
    SetBase(second_);
    clickCount_ = 2;
    return;
  }
  Create();
}

void TCircleTool::BeforeHandOver() {
  auto& circle = static_cast<TCircleGL&>(*preview_);
  // Too small a circle (two clicks on one point) becomes the smallest one about its first node.
  if (Length(circle.NodePos(0) - centre_) < kMinRadius) {
    centre_ = circle.NodePos(0);
    PlaceCircle(centre_, nullptr, kMinRadius);
  }
  // The stored centre is refit from the first three nodes so it matches the polygon as placed; if
  // they yield no circumcentre, the shape keeps its centre.
  TV3f fit;
  if (Circumcentre(circle.NodePos(0), circle.NodePos(1), circle.NodePos(2), fit))
    circle.SetShape(circle.SegmentCount(), fit);
}

}  // namespace tessane
