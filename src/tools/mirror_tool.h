// The mirror tool: the mirror plane passes through the first point, the pointer and the line of
// sight (one point placed) or through two placed points and the pointer; the third click, or
// Enter, mirrors the selection (or adds a mirrored copy) in it.
#pragma once

#include "tools/modify_tool.h"

namespace tessane {

class TMirrorTool : public TModifyTool {
 public:
  explicit TMirrorTool(TRootGL& root);

  // ---- options (after the name option while objects are selected): copy switch, the tracker's
  // plane; prompt items after them ----
  int ToolOptionCount() const override { return 2; }
  void ToolGetOption(int index, TOptionItem& item) override;
  void ToolSetOption(int index, const TOptionItem& item) override;
  std::string GetPrompt() const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void ValueText(const std::string& text) override;
  void PaintFeedback() override;
  bool Ready() const override { return PointCount > 0 && Previewing; }

  int PointCount = 0;
  TV3f MirrorPoint1, MirrorPoint2;

 protected:
  std::optional<TV3f> LastPoint() const override;
  void DropPoints() override { PointCount = 0; }
  bool HasPoints() const override { return PointCount > 0; }

 private:
  // Matrix := the reflection in the plane through the placed points and `current`; coincident
  // points keep the previous plane.
  void UpdatePlane(const TV3f& current);
};

}  // namespace tessane
