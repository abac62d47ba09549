// The rectangle tool: a rectangle in the drawing plane from two corners, from its centre and a
// corner, or from a first edge and a third point, with the width and height optionally locked to
// typed values.
#pragma once

#include "tools/shape_draw_tool.h"

namespace tessane {

class TRectTool : public TShapeDrawTool {
 public:
  explicit TRectTool(TRootGL& root);
  ~TRectTool() override;

  // ---- options: method, operation, the tracker's three, width, height, then prompt items ----
  int OptionCount() const override { return 7; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void SetOperation(std::uint8_t operation) override;
  std::uint8_t GetOperation() const override;
  void TrackerNotify(TTrackerNotify what) override;
  void MouseMove(int x, int y) override;
  void PaintFeedback() override;

 protected:
  void MakePreview() override;
  void Reshape(const TV3f& p) override;
  void ClickAt(const TV3f& p) override;
  bool PreviewUsable() override;

 private:
  bool BothLocked() const;
  void SetCorners(const TV3f& c0, const TV3f& c1, const TV3f& c2, const TV3f& c3);
};

}  // namespace tessane
