// Tools that work on a set of objects picked first. The tool listens to the selection manager
// while it lives (its SelectionNotify is the manager's tool handler) and owns the selection
// window it drags.
#pragma once

#include <memory>

#include "document/tool_base.h"
#include "input/select_manager.h"
#include "tools/scr_rect_tool.h"

namespace tessane {

class TSelectAbleTool : public TBaseTool {
 public:
  explicit TSelectAbleTool(TRootGL& root);
  ~TSelectAbleTool() override;

  virtual void SetPicked(bool picked) { Picked = picked; }
  // The selection manager's report: the selection changed (the count is taken, the tool is no
  // longer picked), the hot object changed.
  virtual void SelectionNotify(TSelectNotify& args);

  TSelectManager& Manager() const;
  TScrRectTool& SelectRect() { return *selectRect_; }
  const TScrRectTool& SelectRect() const { return *selectRect_; }

  int SelectedCount = 0;
  bool Picked = false;
  bool HasHot = false;
  bool SkipNameOnce = false;

 private:
  std::unique_ptr<TScrRectTool> selectRect_;
};

// The selection mode of a left press: 1 add (Ctrl), 2 remove (Shift), 3 Alt, else 0 replace.
// `withAlt` false: Alt counts as a plain press (the end of a selection window).
std::uint8_t SelectionModeOf(std::uint8_t shift, bool withAlt);

}  // namespace tessane
