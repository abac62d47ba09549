// The bevel tool ("倒角"): cuts the selected corner nodes of lines off, with a straight chamfer at
// a distance along both sides or a circular fillet of a radius. The value follows the pointer's
// distance from the picked node, never beyond what every corner allows (MaxValue); a left click
// or Enter applies it, and a locked value applies as soon as corners are selected.
#pragma once

#include <string>
#include <vector>

#include "tools/bevel_geometry.h"
#include "tools/select_able_tool.h"

namespace tessane {

class TBevelTool : public TSelectAbleTool {
 public:
  explicit TBevelTool(TRootGL& root);
  ~TBevelTool() override;

  int OptionCount() const override { return SelectedCount > 0 ? 3 : 2; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void HandleEvent(const TInputEvent& event) override;
  bool AcceptsText(const std::string& text) const override;
  void ValueText(const std::string& text) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void PaintFeedback() override;
  void SetPicked(bool picked) override;
  void SelectionNotify(TSelectNotify& args) override;
  void BeforeFullPaint() override;

  void SetValue(float value);
  void SetMethod(int method);
  void SetLock(bool lock);
  // Replaces every corner that has a preview by its points, as one undo step.
  bool Apply();
  // The corners of the selection: selected nodes that are corners of the selected lines.
  void TakeCorners();

  float MaxValue = 0;
  std::vector<TBevelInfo> Corners;
  TV3f RefPoint;

 private:
  void BuildPreviews(float value);
  std::string nameText_;
};

}  // namespace tessane
