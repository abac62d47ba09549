// What the trim and extend tools share: a boundary (a line-type object, region or sweep) picked
// first, then lines clicked one at a time or crossed by a fence, a polyline of window points that
// Enter finishes. The boundary comes from the selection when the tool starts, else from the first
// click.
#pragma once

#include <string>
#include <vector>

#include "document/root.h"
#include "tools/capture_able_tool.h"
#include "tools/trim_boundary.h"

namespace tessane {

class TBoundaryTool : public TCaptureAbleTool, public TDocumentListener {
 public:
  explicit TBoundaryTool(TRootGL& root);
  ~TBoundaryTool() override;

  bool AcceptsText(const std::string& text) const override { return text.empty(); }
  void ValueText(const std::string& text) override;
  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void BeforeFullPaint() override;
  void PaintFeedback() override;
  void SelectionNotify(TSelectNotify& args) override;
  std::string GetPrompt() const override;

  void ObjectLeaving(TPickAbleObject& object) override;
  void DocumentCleared() override;

  // The boundary: a line-type object that can be projected into the window, a region or a sweep.
  // False, and no boundary, otherwise.
  bool SetBoundary(TPickAbleObject* object);
  TPickAbleObject* BoundaryObject() const { return boundary_; }
  const TTrimBoundary& Boundary() const { return crossing_; }
  bool Fencing() const { return !fence_.empty(); }
  const std::vector<TScreenPoint>& Fence() const { return fence_; }
  // The last message about a click that changed nothing (shown in the prompt until the next one).
  const std::string& Notice() const { return notice_; }

  // Works on the line clicked at window pixel (x, y), as one undo step; false, with the document
  // as it was and the reason in the prompt, when nothing changed.
  virtual bool ApplyAt(TLineGL& line, double x, double y) = 0;
  // Appends the pointer position and works on every line the fence crosses, as one undo step.
  virtual void FinishFence() = 0;

 protected:
  // Which hovered object becomes hot (null for none); `hovered` is in the manager's order.
  virtual TPickAbleObject* Candidate(const TGLObjectList& hovered) const;
  // The hot object at (x, y) now, not after the hover delay.
  TPickAbleObject* HotAt(int x, int y);
  // A fence crossing: the line and where along it (segment index + fraction, in the window).
  struct TFenceHit {
    TLineGL* Line;
    double Along;
  };
  // The plain lines of the document (the boundary excepted) crossed by the fence polyline.
  std::vector<TFenceHit> FenceHits(const TLineGL* only = nullptr) const;
  void SetNotice(std::string text);
  void Refresh();
  void ClearFence();

  int pointerX_ = 0, pointerY_ = 0;

 private:
  TPickAbleObject* boundary_ = nullptr;
  TTrimBoundary crossing_;
  std::vector<TScreenPoint> fence_;
  std::string notice_;
  std::string hotName_;
};

// Where the window point lies along the line: the index of the segment nearest to it on screen
// plus the fraction of that segment at the foot of the perpendicular. False when no segment can
// be projected.
bool NearestAlong(const TLineGL& line, const TCameraGL& camera, double x, double y, double& along);

}  // namespace tessane
