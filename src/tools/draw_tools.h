// The drawing tools' common ground. TDrawTool makes line-type objects: it keeps lines shown while
// it lives, turns value-box texts into points, reports tracker changes to the property bar and
// offers the boolean operation on finishing. TConnectDrawTool can start from, extend, join and
// close existing open lines at their ends.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "document/tool_base.h"
#include "scene/lines.h"

namespace tessane {

// The operation list of the drawing tools: "无", "并集", "差集", "交集", "切割".
std::string DrawOperationItems();

class TDrawTool : public TBaseTool {
 public:
  explicit TDrawTool(TRootGL& root);
  ~TDrawTool() override;

  virtual void SetOperation(std::uint8_t operation) = 0;
  virtual std::uint8_t GetOperation() const = 0;

  void TrackerNotify(TTrackerNotify what) override;
  bool AcceptsText(const std::string& text) const override;

 protected:
  // A value-box text as a point: three numbers "x/y/z" in millimetres, or a distance in
  // millimetres along the tracking direction from the tracker's base point (else `lastPoint`).
  std::optional<TV3f> PointFromText(const std::string& text,
                                    const std::optional<TV3f>& lastPoint) const;
  // Right button or Esc with nothing placed: a tracking base point goes first; without one the
  // tool is left.
  void CancelWithNothingPlaced();
  // The boolean operation with the selected closed lines on a finished object, as one step: each
  // selected closed line, rectangle or circle (not a group member) that the object crosses gives
  // way to the result lines, which end up selected. True when the object was consumed (the caller
  // removes it). A cut that changed no line splits the selected region the object lies on
  // instead.
  bool FinishOperation(TLineGL& line);
  // Puts a new node at `p` into the document's nodes.
  TVertexGL* NewNode(const TV3f& p);
  // Asks for a repaint of the feedback.
  void Repaint();

  // ---- option items every drawing tool shows ----
  // "运算": the operation list.
  TOptionItem OperationItem() const;
  void ApplyOperationItem(const TOptionItem& item);
  // "坐标": the tracker's current point (prompt only), none while it is not valid.
  TOptionItem CurrentPointItem();
  // The formatted prompt items of `indices` (kinds 16 to 21), in order.
  std::string PromptItems(std::initializer_list<int> indices);

 private:
  TV3f shownCurrent_;  // the current point as the prompt item shows it
};

class TConnectDrawTool : public TDrawTool {
 public:
  explicit TConnectDrawTool(TRootGL& root, bool connect);
  ~TConnectDrawTool() override;

  virtual bool GetConnect() const = 0;
  void SetConnect(bool on);
  virtual TLineGL* CurrentLine() const = 0;
  // "连接": the connect switch.
  TOptionItem ConnectItem() const;
  void ApplyConnectItem(const TOptionItem& item);
  virtual bool GetLastPoint(TV3f& p) const = 0;

  TLineGL* ConnectTarget() const { return connectTarget_; }
  bool ConnectAtFirst() const { return connectAtFirst_; }
  // The target may have left the document (undo): it is forgotten.
  void ForgetTarget() { connectTarget_ = nullptr; }

 protected:
  virtual void StoreConnect(bool on) = 0;
  // Looks for an open line whose end node is under (x, y) (not the one at the tool's last point).
  void DetectConnect(int x, int y);
  // The target's end node as a five-pixel point in the snapped colour.
  void DrawTargetEnd() const;
  // Moves all nodes of `target` into `line` as one chain: at the start of `line` when
  // `atStart`, else at its end; taken from the target's first node on when `fromFirst`, else
  // from its last backwards. The target leaves the document.
  void JoinChains(TLineGL& line, bool atStart, TLineGL& target, bool fromFirst);

  TLineGL* connectTarget_ = nullptr;
  bool connectAtFirst_ = false;
};

}  // namespace tessane
