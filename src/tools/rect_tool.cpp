/*
 * Builds a four-node rectangle preview and reshapes it on every pointer move according to the
 * method (two corners, centre, or three points), the number of clicks so far and the width and
 * height locks. Free sides write their measured lengths back into the options. ClickAt advances
 * the click count, moves the tracker base to the latest fixed point and calls Create once the
 * shape is fully determined. Corner 0 to corner 3 is the width and corner 0 to corner 1 is the
 * height, as PreviewUsable measures them.
 */
#include "tools/rect_tool.h"

#include <cmath>

#include "document/host_contract.h"
#include "document/root.h"
#include "geometry/tolerance.h"
#include "scene/app_options.h"

namespace tessane {

namespace {

constexpr int kOptionMethod = 1;
constexpr int kOptionOperation = 2;
// Option indices 3 to 5 map to the tracker's own options 1 to 3.
constexpr int kFirstTrackerOption = 3;  // 3..5: plane, direction or angle, distance
constexpr int kOptionWidth = 6;
constexpr int kOptionHeight = 7;
// Prompt items: shown in the prompt, not on the property bar.
constexpr int kPromptFirst = 8;
constexpr int kPromptSecond = 9;
constexpr int kPromptCurrent = 10;

constexpr std::uint8_t kTwoPoints = 0;
constexpr std::uint8_t kCentre = 1;
constexpr std::uint8_t kThreePoints = 2;

TV3f Scaled(const TV3f& v, double s) { return ToFloat(ToDouble(v) * s); }
// The signed distance of p from f along d.
double Proj(const TV3f& p, const TV3f& f, const TV3f& d) { return Dot(p - f, d); }

}  // namespace

TRectTool::TRectTool(TRootGL& root) : TShapeDrawTool(root) {
  MakePreview();
  // With both sides locked, the preview follows the pointer before the first click.
  followsPointer_ = BothLocked();
}

TRectTool::~TRectTool() = default;

bool TRectTool::BothLocked() const {
  const TAppOptions& o = AppOptions();
  return o.RectWidth.Lock && o.RectHeight.Lock;
}

void TRectTool::MakePreview() {
  previewNodes_.clear();
  std::unique_ptr<TRectGL> rect = TRectGL::New();
  for (int i = 0; i < 4; ++i) {
    previewNodes_.push_back(std::make_unique<TVertexGL>(TV3f{}));
    rect->AddNode(previewNodes_.back().get());
  }
  preview_ = std::move(rect);
}

// ---- options ----

void TRectTool::GetOption(int index, TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionMethod:
      // The list is 1-based while RectMethod is 0-based, so method 0 is shown as item 1.
      item = TOptionItem(TOptionKind::List, "方法", TListIndex{o.RectMethod + 1});
      break;
    case kOptionOperation:
      item = OperationItem();
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      Root.Tracer().GetOption(index - kFirstTrackerOption + 1, item);
      break;
    case kOptionWidth:
      item = TOptionItem(TOptionKind::LockedLength, "宽", &o.RectWidth);
      break;
    case kOptionHeight:
      item = TOptionItem(TOptionKind::LockedLength, "高", &o.RectHeight);
      break;
    case kPromptFirst:
      item = clickCount_ > 0 ? TOptionItem(TOptionKind::PromptPoint, "第一点", &first_)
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

void TRectTool::SetOption(int index, const TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionMethod:
      if (const auto* n = std::get_if<TListIndex>(&item.Value);
          item.Kind == TOptionKind::List && n != nullptr && n->Number >= 1 && n->Number <= 3) {
        o.RectMethod = std::uint8_t(n->Number - 1);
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
    case kOptionWidth:
    case kOptionHeight:
      if (ApplyLockedLength(index == kOptionWidth ? o.RectWidth : o.RectHeight, item)) {
        followsPointer_ = BothLocked();
        ReshapeNow();
      }
      break;
    default:
      break;
  }
}

std::string TRectTool::GetOptionItems(int index) const {
  // The list entries are separated by NUL characters.
  if (index == kOptionMethod) return std::string("两点") + '\0' + "中心" + '\0' + "三点";
  if (index == kOptionOperation) return DrawOperationItems();
  return {};
}

std::string TRectTool::GetPrompt() const {
  static const char* const kSteps[] = {"第一点", "第二点", "第三点"};
  // The click count is clamped to 0..2 to pick the step name.
  std::string prompt = kSteps[clickCount_ < 0 ? 0 : (clickCount_ > 2 ? 2 : clickCount_)];
  prompt +=
      const_cast<TRectTool*>(this)->PromptItems({kPromptFirst, kPromptSecond, kPromptCurrent});
  return prompt;
}

void TRectTool::SetOperation(std::uint8_t operation) {
  AppOptions().RectOperation = static_cast<std::uint8_t>(operation & 0x7F);
}
std::uint8_t TRectTool::GetOperation() const { return AppOptions().RectOperation; }

void TRectTool::TrackerNotify(TTrackerNotify what) {
  TBaseTracer& tracer = Root.Tracer();
  if ((what == TTrackerNotify::BaseMoved || what == TTrackerNotify::OrthoSwitched) &&
      clickCount_ > 0) {
    // Orthogonal tracking helps from another base point; from the first corner it would only
    // hold the diagonal to the axes.
    const bool atFirst =
        tracer.HasBase() && tracer.Base() == first_ && AppOptions().RectMethod != kThreePoints;
    // Orthogonal tracking is turned off only while the base is the first corner and the method is
    // not three points; otherwise it follows the document's setting.
    const bool ortho = atFirst ? false : Root.Ortho();
    if (tracer.Ortho() != ortho) tracer.SetOrtho(ortho);
  }
  TDrawTool::TrackerNotify(what);
}

void TRectTool::PaintFeedback() {
  // The first edge of three points with free sides is the tracker's own line.
  const TAppOptions& o = AppOptions();
  if (o.RectMethod == kThreePoints && clickCount_ == 1 && !o.RectWidth.Lock && !o.RectHeight.Lock)
    return;
  TShapeDrawTool::PaintFeedback();
}

void TRectTool::MouseMove(int x, int y) { TShapeDrawTool::MouseMove(x, y); }

// ---- the shape ----

void TRectTool::SetCorners(const TV3f& c0, const TV3f& c1, const TV3f& c2, const TV3f& c3) {
  PlacePreview({c0, c1, c2, c3});
}

void TRectTool::Reshape(const TV3f& p) {
  TAppOptions& o = AppOptions();
  TV3f n, h, v;
  PlaneAxes(n, h, v);
  const bool wLock = o.RectWidth.Lock, hLock = o.RectHeight.Lock;
  const float w = o.RectWidth.Value, ht = o.RectHeight.Value;
  const TV3f& f = first_;
  const TV3f hxn = Cross(h, n);
  const std::uint8_t method = o.RectMethod;
  if (clickCount_ == 0) {
    // Before any click, a shape is shown only when both sides are locked. It is anchored at p as a
    // corner, or centred on p for the centre method. Otherwise all four corners collapse onto p.
    if (wLock && hLock) {
      if (method == kCentre) {
        const TV3f c3 = p + Scaled(h, w / 2.0) + Scaled(v, ht / 2.0);
        const TV3f c0 = c3 - Scaled(h, w);
        const TV3f c2 = c3 - Scaled(v, ht);
        SetCorners(c0, c0 + (c2 - c3), c2, c3);
      } else {
        const TV3f c3 = p + Scaled(h, w);
        SetCorners(p, p + Scaled(hxn, ht), c3 + Scaled(hxn, ht), c3);
      }
    } else {
      SetCorners(p, p, p, p);
    }
    return;
  }
  if (method == kTwoPoints) {
    // wp is the pointer's offset along the horizontal axis. Its sign picks the side of a locked
    // width.
    const double wp = Proj(p, f, h);
    if (wLock && !hLock) {
      const TV3f c3 = f + Scaled(h, wp >= 0.0 ? w : -w);
      const TV3f c2 = c3 + (p - (f + Scaled(h, wp)));
      const TV3f c1 = f + (c2 - c3);
      SetCorners(f, c1, c2, c3);
      o.RectHeight.Value = float(Length(c1 - f));
    } else if (hLock && !wLock) {
      const TV3f c3 = f + Scaled(h, wp);
      const double hh = Proj(p, f, v) > 0.0 ? ht : -ht;
      SetCorners(f, f + Scaled(v, hh), c3 + Scaled(v, hh), c3);
      o.RectWidth.Value = float(Length(c3 - f));
    } else {
      // With h along x, v along y, f = (0,0,0) and p = (3,2,0): wp = 3, c3 = (3,0,0) and c1 =
      // (0,2,0), giving width 3 and height 2.
      const TV3f c3 = f + Scaled(h, wp);
      const TV3f c1 = f + (p - c3);
      SetCorners(f, c1, p, c3);
      o.RectWidth.Value = float(Length(c3 - f));
      o.RectHeight.Value = float(Length(c1 - f));
    }
    return;
  }
  if (method == kCentre) {
    if (wLock && !hLock) {
      const double d = Proj(p, f, v);
      const TV3f c3 = f + Scaled(h, w / 2.0) + Scaled(v, d);
      const TV3f c2 = f + Scaled(h, w / 2.0) - Scaled(v, d);
      const TV3f c0 = c3 - Scaled(h, w);
      const TV3f c1 = c0 + (c2 - c3);
      SetCorners(c0, c1, c2, c3);
      o.RectHeight.Value = float(Length(c1 - c0));
    } else if (hLock && !wLock) {
      const double d = Proj(p, f, h);
      const TV3f c3 = f + Scaled(h, d) + Scaled(v, ht / 2.0);
      const TV3f c2 = f + Scaled(h, d) - Scaled(v, ht / 2.0);
      const TV3f c0 = c3 - Scaled(h, 2.0 * d);
      const TV3f c1 = c0 + (c2 - c3);
      SetCorners(c0, c1, c2, c3);
      o.RectWidth.Value = float(Length(c3 - c0));
    } else {
      // With both sides free, p is a corner and c0 is p mirrored through the centre f: f = (0,0,0)
      // and p = (3,2,0) give c0 = (-3,-2,0), width 6 and height 4.
      const TV3f c0 = f + (f - p);
      const TV3f c3 = c0 + Scaled(h, 2.0 * Proj(p, f, h));
      const TV3f c1 = c0 + (p - c3);
      SetCorners(c0, c1, p, c3);
      o.RectWidth.Value = float(Length(c3 - c0));
      o.RectHeight.Value = float(Length(c1 - c0));
    }
    return;
  }
  // Three points.
  if (clickCount_ == 1) {
    // With the pointer still on the first point, there is no edge direction, so the preview is
    // left as it was.
    if (p == f) return;
    const TV3f along = Normalize(p - f);
    if (wLock && hLock) {
      // d is perpendicular to the first edge within the drawing plane; the locked rectangle is
      // laid out from it.
      const TV3f d = Normalize(Cross(n, p - f));
      const TV3f c3 = f + Scaled(d, w);
      const TV3f c2 = c3 + Scaled(Cross(d, n), ht);
      SetCorners(f, f + (c2 - c3), c2, c3);
    } else if (wLock) {
      const TV3f e = f + Scaled(along, w);
      SetCorners(f, e, e, e);
    } else if (hLock) {
      const TV3f e = f + Scaled(along, ht);
      SetCorners(f, e, e, f);
    } else {
      // The free first edge is a degenerate rectangle whose corner-1 side is the height;
      // PaintFeedback skips it.
      SetCorners(f, p, p, f);
      o.RectHeight.Value = float(Length(p - f));
    }
    return;
  }
  const TV3f& s = second_;
  if (s == f) return;
  // After two clicks, d is perpendicular to the edge from first_ to second_, and e is the
  // pointer's signed distance along it.
  const TV3f d = Normalize(Cross(n, s - f));
  const double e = Proj(p, f, d);
  // With width locked, the fixed edge first_ to second_ is the width and e becomes the height;
  // otherwise that edge is the height and e becomes the width.
  if (wLock) {
    SetCorners(f, f + Scaled(d, e), s + Scaled(d, e), s);
    o.RectHeight.Value = float(std::fabs(e));
  } else {
    SetCorners(f, s, s + Scaled(d, e), f + Scaled(d, e));
    o.RectWidth.Value = float(std::fabs(e));
  }
}

void TRectTool::ClickAt(const TV3f& p) {
  TBaseTracer& tracer = Root.Tracer();
  const std::uint8_t method = AppOptions().RectMethod;
  // The preview is reshaped at the click point first, so that Create and the second-point capture
  // see the clicked shape.
  Reshape(p);
  if (method != kThreePoints) {
    if (clickCount_ == 0 && !BothLocked()) {
      first_ = p;
      SetBase(first_);
      tracer.SetOrtho(false);  // the second corner is free
      clickCount_ = 1;
      Reshape(p);
      return;
    }
    Create();
    // When the click count is back at zero, the tracker's orthogonal setting is restored from the
    // document's.
    if (clickCount_ == 0) tracer.SetOrtho(Root.Ortho());
    return;
  }
  if (clickCount_ == 0 && !BothLocked()) {
    first_ = p;
    clickCount_ = 1;
    SetBase(first_);
    Reshape(p);
    return;
  }
  if (clickCount_ == 1 && !BothLocked()) {
    const TAppOptions& o = AppOptions();
    // With one side locked, the second point is the preview's corner 1, the end of the locked
    // length along the first edge, rather than the raw click.
    second_ = (o.RectWidth.Lock || o.RectHeight.Lock) ? preview_->NodePos(1) : p;
    if (second_ == first_) {
      Notice("矩形的宽或高为零，未创建");
      return;
    }
    // The tracker base moves to the second point before the third is placed.
    SetBase(second_);
    clickCount_ = 2;
    Reshape(p);
    return;
  }
  Create();
  if (clickCount_ == 0) tracer.SetOrtho(Root.Ortho());
}

bool TRectTool::PreviewUsable() {
  // A side shorter than the model's tolerance makes no rectangle (its outline would fold onto
  // itself).
  const double width = Length(preview_->NodePos(3) - preview_->NodePos(0));
  const double height = Length(preview_->NodePos(1) - preview_->NodePos(0));
  if (width < kInitialPickTolerance || height < kInitialPickTolerance) {
    HostText() = "矩形的宽或高为零，未创建";
    return false;
  }
  return true;
}

}  // namespace tessane
