// The scale tool: scales the selection about a base point, by the pointer's distance from it over
// a reference length (0.5 m, or the distance to a second point in the three-points method) or by
// a typed factor; along the tracker's axis when one is held, across the drawing plane when it is
// locked, else uniformly. A factor of 0 is refused with a message: it would collapse the
// selection.
#pragma once

#include "tools/method_modify_tool.h"

namespace tessane {

class TScaleTool : public TMethodModifyTool {
 public:
  // The reference length of the two-points method, metres.
  static constexpr float kReferenceLength = 0.5f;

  explicit TScaleTool(TRootGL& root);

  // ---- options (after the name option while objects are selected): method, copies, the tracker's
  // three; prompt items after them ----
  int ToolOptionCount() const override { return 5; }
  void ToolGetOption(int index, TOptionItem& item) override;
  void ToolSetOption(int index, const TOptionItem& item) override;
  std::string ToolOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void Click(const TInputEvent& event) override;

  float ScaleFactor = 1.0f;

 protected:
  bool ThreePoints() const override;
  bool UpdatePreview(const TV3f& current) override;
  void TypedNumber(float value) override;
  TTransformKind KindNow() const override;

 private:
  // Matrix := the scale by `factor` as the tracker's state decides; false (and a message) for a
  // factor of 0, false for one that is not finite.
  bool SetFactor(float factor, bool tell);
};

// The scale by `factor` about `base`: along `axis` when it is not zero, else across the two
// plane axes when `planeX` is not zero, else uniform. A factor that is 0 or not finite leaves
// everything unscaled (the identity).
TM44f ScaleMatrix(const TV3f& base, float factor, const TV3f& axis, const TV3f& planeX,
                  const TV3f& planeY);

}  // namespace tessane
