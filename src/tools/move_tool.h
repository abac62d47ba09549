// The move tool: a base point, then a second point; the selection moves by the difference (or
// copies of it are placed at one, two, ... times that step).
#pragma once

#include "tools/modify_tool.h"

namespace tessane {

class TMoveTool : public TModifyTool {
 public:
  explicit TMoveTool(TRootGL& root);

  // ---- options (after the name option while objects are selected): copies, the tracker's three,
  // one empty slot; prompt items after them ----
  int ToolOptionCount() const override { return 5; }
  void ToolGetOption(int index, TOptionItem& item) override;
  void ToolSetOption(int index, const TOptionItem& item) override;
  std::string GetPrompt() const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void ValueText(const std::string& text) override;
  bool Ready() const override { return BasePicked; }

  bool BasePicked = false;
  TV3f BasePoint;

 protected:
  std::optional<TV3f> LastPoint() const override;
  void DropPoints() override { BasePicked = false; }
  bool HasPoints() const override { return BasePicked; }

 private:
  // Matrix := the step from the base point to `to`.
  void Preview(const TV3f& to);
};

}  // namespace tessane
