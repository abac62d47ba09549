// The common ground of the rectangle and circle tools: up to three placed points, a preview
// shape outside the document that follows the pointer, and the click that hands the preview to
// the document as one undo step (with the tool's boolean operation) and makes a fresh one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/draw_tools.h"

namespace tessane {

class TShapeDrawTool : public TDrawTool {
 public:
  explicit TShapeDrawTool(TRootGL& root);
  ~TShapeDrawTool() override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  bool AcceptsText(const std::string& text) const override;
  void ValueText(const std::string& text) override;
  void AfterUndo() override;
  void AfterRedo() override;
  void PaintFeedback() override;
  bool TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) override;

  // Places a point at the tracker's current point, as a left press does.
  void PlacePoint();
  int ClickCount() const { return clickCount_; }
  const TV3f& FirstPoint() const { return first_; }
  const TV3f& SecondPoint() const { return second_; }
  // The shape that follows the pointer (not part of the document).
  const TLineGL& Preview() const { return *preview_; }

 protected:
  // Makes a fresh preview with all its nodes at the origin.
  virtual void MakePreview() = 0;
  // Reshapes the preview from the placed points and the current point `p`.
  virtual void Reshape(const TV3f& p) = 0;
  // The click with a valid current point `p`.
  virtual void ClickAt(const TV3f& p) = 0;
  // Whether the preview may join the document; otherwise the status bar says why (in HostText)
  // and the placed points stay.
  virtual bool PreviewUsable() { return true; }
  // Last touches before the preview joins the document.
  virtual void BeforeHandOver() {}

  // The preview joins the document (selected) and the tool's boolean operation runs on it, all
  // as one undo step; then the points are cleared and a fresh preview is made.
  void Create();
  // Reshapes when the current point is valid and asks for a repaint.
  void ReshapeNow();
  // Places the tracker's base point at `p` and switches it on.
  void SetBase(const TV3f& p);
  // Sets the preview's nodes; `positions` holds one point per node.
  void PlacePreview(const std::vector<TV3f>& positions);
  // The locked-length rule of the width, height and radius options: no value toggles the lock (a
  // lock on a length of exactly 0 starts from 1 mm); a value locks and stores it when it differs
  // and is not 0. A negative value is refused with a notice. True when something changed.
  bool ApplyLockedLength(TLockedFloat& stored, const TOptionItem& item);
  // The drawing plane's normal N, its horizontal axis H and V = N x H.
  void PlaneAxes(TV3f& n, TV3f& h, TV3f& v) const;
  void Notice(const std::string& text);

  std::unique_ptr<TLineGL> preview_;
  std::vector<std::unique_ptr<TVertexGL>> previewNodes_;
  int clickCount_ = 0;
  TV3f first_;
  TV3f second_;
  bool followsPointer_ = false;  // the preview follows the pointer with no point placed
};

}  // namespace tessane
