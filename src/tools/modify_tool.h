// The common ground of the move, rotate, scale and mirror tools. A modify tool needs a selection
// (picked with the tool or made before it was chosen), collects its points with the tracker,
// previews the selection transformed by one matrix while the pointer moves, and then applies that
// matrix to the selection, or leaves the selection in place and adds transformed copies.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "geometry/vector_types.h"
#include "tools/select_able_tool.h"

namespace tessane {

// The transform kinds handed to the objects: 0 move, 1 rotate, 2 and 3 scale, 4 mirror.
enum class TTransformKind : std::uint8_t {
  Move = 0,
  Rotate = 1,
  Scale = 2,
  AxisScale = 3,
  Mirror = 4
};

class TModifyTool : public TSelectAbleTool {
 public:
  explicit TModifyTool(TRootGL& root, TTransformKind kind);
  ~TModifyTool() override;

  // The pick step while not picked, then the tool's own handling.
  void HandleEvent(const TInputEvent& event) override;
  bool AcceptsText(const std::string& text) const override;
  bool TakesText(const std::string& text) const override;
  void PaintFeedback() override;
  void TrackerNotify(TTrackerNotify what) override;
  bool TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) override;
  void SelectionNotify(TSelectNotify& args) override;
  // Undo and redo move the objects under the points: the operation starts again.
  void AfterUndo() override { Restart(); }
  void AfterRedo() override { Restart(); }

  // ---- options: "名称" (the selected objects' name) while objects are selected, then the
  // tool's own, numbered without a gap ----
  int OptionCount() const override;
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  virtual int ToolOptionCount() const = 0;
  virtual void ToolGetOption(int index, TOptionItem& item) = 0;
  virtual void ToolSetOption(int index, const TOptionItem& item) = 0;
  virtual std::string ToolOptionItems(int index) const {
    (void)index;
    return {};
  }

  // The preview matrix (identity while nothing is previewed).
  TM44f Matrix = TM44f::Identity();
  // Copies made by one operation (0: the selection itself is transformed).
  std::uint8_t CopyCount = 0;
  bool Previewing = false;

  // Whether the tool has the points its transform needs (Enter then runs the opposite action).
  virtual bool Ready() const = 0;
  // Applies Matrix: copies when CopyCount > 0 and more than nodes are selected, else the
  // selection is transformed. `invert` swaps the two (Enter).
  void Apply(bool invert = false);

 protected:
  // The point the tool placed last (the tracker's base point falls back on it).
  virtual std::optional<TV3f> LastPoint() const = 0;
  // Forgets placed points and the preview.
  virtual void DropPoints() = 0;
  // Whether points have been placed (before that, the pick rule runs on every event).
  virtual bool HasPoints() const = 0;
  // Whether value-box numbers count while the selection is not yet picked (rotate, scale).
  virtual bool TextWhileUnpicked() const { return false; }
  static bool IsValueText(const std::string& text);
  // The transform kind used for this application (scale chooses between 2 and 3).
  virtual TTransformKind KindNow() const { return kind_; }
  // A value-box text as a point: "x/y/z" in millimetres; a distance along the tracked direction
  // from the tracker's base point (else `from`).
  std::optional<TV3f> PointFromText(const std::string& text, const std::optional<TV3f>& from) const;
  // The selection's centre (the middle of its bounding box); none for an empty selection.
  std::optional<TV3f> SelectionCentre() const;
  // A short message in the status bar.
  void Notice(const std::string& text) const;
  void Repaint();
  // Switches the tracker's base point on at p.
  void SetTrackerBase(const TV3f& p);
  // Right button or Esc with no point placed: a window, then a tracker base point, then the
  // selection, and with nothing selected the tool is left.
  void CancelWithNoPoint();
  // Puts the typed point into the tracker as its current point.
  void SetCurrent(const TV3f& p);
  // The prompt's head: "<无选择>" while nothing is selected, else `head`.
  std::string PromptHead(const std::string& head) const;
  TOptionItem CopyCountItem() const;
  void ApplyCopyCountItem(const TOptionItem& item);
  TOptionItem CurrentPointItem();

 private:
  void PickStep(const TInputEvent& event);
  void MakeCopies(TTransformKind kind);
  void Finish();
  // The hot object changed: the tracker's drawing plane takes a hot line's plane.
  void FollowHotPlane();
  // Points, preview and the tracker's base point are dropped.
  void Restart();

  // The chosen objects of the selection, in selection order.
  std::vector<TPickAbleObject*> Named() const;
  // 1 when the name option is shown (objects are selected), else 0.
  int NameShift() const;

  TTransformKind kind_;
  TV3f shownCurrent_;
  std::string nameText_;  // the name the name option shows and edits
};

}  // namespace tessane
