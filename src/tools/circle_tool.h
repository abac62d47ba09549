// The circle tool: a circle in the drawing plane from its centre and a point on it, from two
// points across it, or through three points, with the radius optionally locked to a typed value.
#pragma once

#include "tools/shape_draw_tool.h"

namespace tessane {

class TCircleTool : public TShapeDrawTool {
 public:
  explicit TCircleTool(TRootGL& root);
  ~TCircleTool() override;

  // ---- options: method, operation, the tracker's three, segments, radius, then prompt items ----
  int OptionCount() const override { return 7; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void SetOperation(std::uint8_t operation) override;
  std::uint8_t GetOperation() const override;

  const TV3f& Centre() const { return centre_; }

 protected:
  void MakePreview() override;
  void Reshape(const TV3f& p) override;
  void ClickAt(const TV3f& p) override;
  void BeforeHandOver() override;

 private:
  // The preview's nodes on a circle about `centre` of radius `r`, the first towards `from` (or
  // any direction in the plane without one), each next one turned clockwise about the plane's
  // normal.
  void PlaceCircle(const TV3f& centre, const TV3f* from, float r);

  TV3f centre_;
};

}  // namespace tessane
