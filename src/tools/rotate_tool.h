// The rotate tool: turns the selection about an axis through a base point. The axis is the drawing
// plane's normal, vertical or horizontal axis; the turn follows the pointer from the plane's
// horizontal axis (two-points method) or from a second point (three-points method), or is typed
// in degrees (counter-clockwise about the axis, as the pointer turns it).
#pragma once

#include "tools/method_modify_tool.h"

namespace tessane {

class TRotateTool : public TMethodModifyTool {
 public:
  explicit TRotateTool(TRootGL& root);

  // ---- options (after the name option while objects are selected): axis, method, copies, the
  // tracker's three; prompt items after them ----
  int ToolOptionCount() const override { return 6; }
  void ToolGetOption(int index, TOptionItem& item) override;
  void ToolSetOption(int index, const TOptionItem& item) override;
  std::string ToolOptionItems(int index) const override;
  std::string GetPrompt() const override;

  // The rotation axis chosen by the setting, as the tracker holds it (unit length or zero).
  TV3f Axis() const;
  // Keeps the base point's window position; a base point that cannot be projected is dropped.
  void BeforeFullPaint() override;
  // The method's feedback, then the axis as a wide line from the base point towards the axis's
  // screen direction.
  void PaintFeedback() override;

  // The turn, in degrees 0..360.
  float RelativeAngle = 0.0f;
  float BaseScreenX = 0.0f, BaseScreenY = 0.0f;

 protected:
  bool ThreePoints() const override;
  bool UpdatePreview(const TV3f& current) override;
  void TypedNumber(float value) override;
  void BeforeTrack() override;
  void AfterTrack() override;

 private:
  // Matrix := the turn by `radians` counter-clockwise about the axis through the base point.
  void SetTurn(float radians);

  std::optional<TPlane4f> savedPlane_;
};

}  // namespace tessane
