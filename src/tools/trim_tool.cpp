#include "tools/trim_tool.h"

#include <GL/gl.h>

#include <cmath>

#include "document/command_step.h"
#include "document/line_edits.h"
#include "scene/preview_drawing.h"
#include "view/camera.h"

namespace tessane {

namespace {

// Positions along a line closer than this (in segments) are the same place.
constexpr double kSame = 1e-6;

constexpr int kOptionBoundary = 1;
constexpr int kPromptHot = 2;

std::size_t SegmentCount(const TLineGL& line) {
  const std::size_t n = line.NodeSlots();
  return line.IsClosedKind() ? n : (n > 0 ? n - 1 : 0);
}

// One end of a piece of the line: an existing node when the place is a node, else a point.
struct TPieceEnd {
  std::ptrdiff_t Node = -1;
  TV3f Point;
};

TPieceEnd EndAt(const TLineGL& line, double along, const TV3f& point) {
  const std::size_t n = line.NodeSlots();
  const double nearest = std::round(along);
  if (std::fabs(along - nearest) < kSame)
    return {std::ptrdiff_t(std::size_t(nearest) % n), line.NodePos(std::size_t(nearest) % n)};
  return {-1, point};
}

// The indices of the nodes strictly between two places along the line (b > a; past the node
// count on a closed line the indices wrap).
std::vector<std::size_t> NodesBetween(const TLineGL& line, double a, double b) {
  std::vector<std::size_t> out;
  const std::size_t n = line.NodeSlots();
  for (auto k = std::ptrdiff_t(std::floor(a + kSame)) + 1; double(k) < b - kSame; ++k)
    out.push_back(std::size_t(k) % n);
  return out;
}

struct TPiece {
  TPieceEnd From, To;
  std::vector<std::size_t> Between;
};

TPiece PieceOf(const TLineGL& line, double a, const TV3f& pa, double b, const TV3f& pb) {
  if (line.IsClosedKind() && b <= a) b += double(line.NodeSlots());
  return {EndAt(line, a, pa), EndAt(line, b, pb), NodesBetween(line, a, b)};
}

std::vector<TV3f> PiecePoints(const TLineGL& line, const TPiece& piece) {
  std::vector<TV3f> points{piece.From.Point};
  for (std::size_t k : piece.Between) points.push_back(line.NodePos(k));
  points.push_back(piece.To.Point);
  return points;
}

// The nodes of the piece in the document: new nodes where an end is not a node.
TVertexList PieceNodes(TRootGL& root, const TLineGL& line, const TPiece& piece) {
  TVertexList nodes;
  auto end = [&](const TPieceEnd& e) {
    return e.Node >= 0 ? line.NodeAt(std::size_t(e.Node)) : NewNodeAt(root, e.Point);
  };
  nodes.push_back(end(piece.From));
  for (std::size_t k : piece.Between) nodes.push_back(line.NodeAt(k));
  nodes.push_back(end(piece.To));
  return nodes;
}

// The piece spans something: two ends that are not the same place.
bool HasLength(const TPiece& piece) {
  if (!piece.Between.empty()) return true;
  if (piece.From.Node >= 0 && piece.From.Node == piece.To.Node) return false;
  return !(piece.From.Point == piece.To.Point);
}

}  // namespace

TTrimCut FindTrimCut(const TLineGL& line, const std::vector<TLineCrossing>& crossings,
                     double pick) {
  TTrimCut cut;
  const double last = double(SegmentCount(line));
  std::vector<TLineCrossing> usable;
  for (const TLineCrossing& c : crossings) {
    // The ends of an open line bound nothing.
    if (!line.IsClosedKind() && (c.Along < kSame || c.Along > last - kSame)) continue;
    usable.push_back(c);
  }
  for (const TLineCrossing& c : usable) {
    if (c.Along < pick - kSame) cut.Before = c;
    if (c.Along > pick + kSame && !cut.After) cut.After = c;
  }
  if (line.IsClosedKind()) {
    // Round the other way; a single crossing cuts nothing off a closed line.
    if (usable.size() < 2) return {};
    if (!cut.Before) cut.Before = usable.back();
    if (!cut.After) cut.After = usable.front();
  }
  return cut;
}

TTrimTool::TTrimTool(TRootGL& root) : TBoundaryTool(root) {}

void TTrimTool::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  if (index == kOptionBoundary && BoundaryObject() != nullptr) {
    boundaryName_ = BoundaryObject()->NameText();
    item = TOptionItem(TOptionKind::ShortString, "边界", &boundaryName_);
  }
  (void)kPromptHot;
}

void TTrimTool::SetOption(int index, const TOptionItem& item) {
  if (index != kOptionBoundary || item.Kind != TOptionKind::ShortString ||
      BoundaryObject() == nullptr)
    return;
  if (const auto* text = std::get_if<std::string*>(&item.Value);
      text != nullptr && *text != nullptr)
    BoundaryObject()->SetName(**text);
}

bool TTrimTool::TrimLine(TLineGL& start, double pick, std::vector<TLineGL*>* pieces) {
  const TTrimCut cut = FindTrimCut(start, Boundary().Crossings(start, Root.Camera()), pick);
  if (!cut.Removes()) return false;
  TLineGL* line = &start;
  // A rectangle or circle opened up is a closed line first, in the same node order.
  if (line->Kind == okRect || line->Kind == okCircle) line = ShapeToClosedLine(Root, *line);
  const std::size_t n = line->NodeSlots();
  const double last = double(SegmentCount(*line));
  if (line->IsClosedKind()) {
    const TPiece keep =
        PieceOf(*line, cut.After->Along, cut.After->Point, cut.Before->Along, cut.Before->Point);
    line->ReplaceNodes(PieceNodes(Root, *line, keep));
    line->SetKind(okOpenLine);
  } else {
    std::optional<TPiece> head, tail;
    if (cut.Before)
      head = PieceOf(*line, 0, line->NodePos(0), cut.Before->Along, cut.Before->Point);
    if (cut.After)
      tail = PieceOf(*line, cut.After->Along, cut.After->Point, last, line->NodePos(n - 1));
    if (head && !HasLength(*head)) head.reset();
    if (tail && !HasLength(*tail)) tail.reset();
    if (!head && !tail) return false;
    if (head && tail) {
      std::unique_ptr<TLineGL> rest = LineStyledAs(*line, okOpenLine);
      for (TVertexGL* node : PieceNodes(Root, *line, *tail)) rest->AddNode(node);
      TLineGL* made = Root.Lines().Add(std::move(rest));
      if (pieces != nullptr) pieces->push_back(made);
    }
    line->ReplaceNodes(PieceNodes(Root, *line, head ? *head : *tail));
  }
  if (pieces != nullptr) pieces->push_back(line);
  return true;
}

bool TTrimTool::ApplyAt(TLineGL& line, double x, double y) {
  double pick = 0;
  if (BoundaryObject() == nullptr || !NearestAlong(line, Root.Camera(), x, y, pick)) return false;
  if (!FindTrimCut(line, Boundary().Crossings(line, Root.Camera()), pick).Removes()) {
    SetNotice(line.IsClosedKind() ? "目标与边界的交点不足两个, 未修剪"
                                  : "目标与边界没有交点, 未修剪");
    return false;
  }
  bool done = false;
  const bool ok = RunCommandStep(Root, TLastCommand::ToolOperation,
                                 [&] { done = TrimLine(line, pick, nullptr); });
  victimPiece_.clear();
  return ok && done;
}

void TTrimTool::FinishFence() {
  if (!Fencing()) return;
  const std::vector<TFenceHit> first = FenceHits();
  bool any = false;
  RunCommandStep(Root, TLastCommand::ToolOperation, [&] {
    std::vector<TFenceHit> work = first;
    // A line that was trimmed is tested again (its pieces may cross the fence elsewhere); every
    // trim removes a fence crossing, so this ends.
    for (std::size_t guard = 0; !work.empty() && guard < 100000; ++guard) {
      const TFenceHit hit = work.back();
      work.pop_back();
      if (!Root.Lines().Holds(*hit.Line)) continue;
      std::vector<TLineGL*> pieces;
      if (!TrimLine(*hit.Line, hit.Along, &pieces)) continue;
      any = true;
      for (TLineGL* piece : pieces)
        for (const TFenceHit& again : FenceHits(piece)) work.push_back(again);
    }
  });
  if (!any) SetNotice("栏选没有修剪任何线条");
  ClearFence();
  victimPiece_.clear();
}

void TTrimTool::MouseMove(int x, int y) {
  TBoundaryTool::MouseMove(x, y);
  victimPiece_.clear();
  auto* hot = Manager().HotObject();
  if (BoundaryObject() == nullptr || Fencing() || hot == nullptr || !IsPlainLineKind(hot->Kind) ||
      hot == BoundaryObject())
    return;
  const auto& line = static_cast<const TLineGL&>(*hot);
  double pick = 0;
  if (!NearestAlong(line, Root.Camera(), x, y, pick)) return;
  const TTrimCut cut = FindTrimCut(line, Boundary().Crossings(line, Root.Camera()), pick);
  if (!cut.Removes()) return;
  const std::size_t n = line.NodeSlots();
  const double a = cut.Before ? cut.Before->Along : 0.0;
  const TV3f pa = cut.Before ? cut.Before->Point : line.NodePos(0);
  const double b = cut.After ? cut.After->Along : double(SegmentCount(line));
  const TV3f pb = cut.After ? cut.After->Point : line.NodePos(n - 1);
  victimPiece_ = PiecePoints(line, PieceOf(line, a, pa, b, pb));
}

void TTrimTool::PaintFeedback() {
  TBoundaryTool::PaintFeedback();
  if (victimPiece_.size() < 2) return;
  // The piece a click removes looks erased: dashed in the background colour, a pixel wider.
  const auto* hot = Manager().HotObject();
  const int width =
      hot != nullptr && IsLineKind(hot->Kind) ? static_cast<const TLineGL*>(hot)->Width() + 1 : 2;
  glLineWidth(float(width));
  const TColourRGB bg = Root.PaintSettings().Background;
  for (std::size_t i = 0; i + 1 < victimPiece_.size(); ++i)
    DrawPreviewSegment(victimPiece_[i], victimPiece_[i + 1], bg, kRubberBandPattern);
  glLineWidth(1.0f);
}

}  // namespace tessane
