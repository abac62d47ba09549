// The patch tool ("编辑网格"): edits the triangulation of one region, the target. A click on a node
// of the target starts a split line ("分割线") and a click on another of its nodes ends it; a click
// on a split line deletes it. A click on one of the target's outlines detaches it (with the split
// lines touching it), with Ctrl makes it the main outline; a click on another closed line lying in
// the target's plane attaches it as a further outline; a click on another region makes it the
// target. The target triangulates again after each edit, and each edit is one undo step.
#pragma once

#include <string>

#include "document/root.h"
#include "scene/meshes.h"
#include "tools/capture_able_tool.h"

namespace tessane {

class TTessTool : public TCaptureAbleTool, public TDocumentListener {
 public:
  explicit TTessTool(TRootGL& root);
  ~TTessTool() override;

  // ---- options: the target's name, the start node's name, then the hot object (prompt) ----
  int OptionCount() const override { return 3; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetPrompt() const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  // The object under the pointer as usual, except that the target gives way to a split line
  // drawn under the pointer: the split lines lie on the target, so it is always under them.
  void SelectionNotify(TSelectNotify& args) override;
  void AfterUndo() override { Resync(); }
  void AfterRedo() override { Resync(); }
  void BeforeFullPaint() override { Resync(); }
  void PaintFeedback() override;

  void ObjectLeaving(TPickAbleObject& object) override;
  void DocumentCleared() override;

  TContourGL* Target() const { return target_; }
  TVertexGL* StartNode() const { return startNode_; }
  std::ptrdiff_t HoverSplit() const { return hoverSplit_; }

  // ---- the edits (the click's work; each one undo step; false with a notice when refused) ----
  void SetTarget(TContourGL* region);
  // With no start node the node becomes it; with another start node the split line between them
  // is added. Nodes that are not vertices of the target are refused.
  bool ChooseNode(TVertexGL& node);
  bool DeleteSplitLine(std::size_t pair);
  // An outline of the target: detached, or with `ctrl` made the main outline; another closed line
  // in the target's plane: attached.
  bool ApplyLine(TLineGL& line, bool ctrl);
  // The split line of the target drawn within a few pixels of (x, y); -1 when none.
  std::ptrdiff_t SplitLineAt(int x, int y) const;
  // The last refusal, as the status bar shows it.
  const std::string& Notice() const { return notice_; }

 private:
  bool Refuse(std::string text);
  void Resync();
  void Refresh();

  TContourGL* target_ = nullptr;
  TVertexGL* startNode_ = nullptr;
  TV3f rubberEnd_{};
  std::ptrdiff_t hoverSplit_ = -1;
  int pointerX_ = 0, pointerY_ = 0;  // where the pointer was last asked about
  std::string targetName_, startName_, hotName_, notice_;
};

}  // namespace tessane
