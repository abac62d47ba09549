// The common part of the rotate and scale tools: a base point, in the three-points method a
// second (reference) point, and the point that applies; a typed number is the tool's amount
// (an angle, a factor) and applies at once.
#pragma once

#include "tools/modify_tool.h"

namespace tessane {

class TMethodModifyTool : public TModifyTool {
 public:
  TMethodModifyTool(TRootGL& root, TTransformKind kind);

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void ValueText(const std::string& text) override;
  void PaintFeedback() override;
  bool Ready() const override { return BasePicked && (!ThreePoints() || SecondPicked); }

  bool BasePicked = false;
  TV3f BasePoint;
  bool SecondPicked = false;
  TV3f SecondPoint;

 protected:
  // The three-points method is chosen.
  virtual bool ThreePoints() const = 0;
  // Matrix from the points and the tracker's current point; false keeps the previous preview.
  virtual bool UpdatePreview(const TV3f& current) = 0;
  // A typed amount; applies when it gives a matrix.
  virtual void TypedNumber(float value) = 0;
  // The tracker's plane for the coming pointer move (rotate: the plane of rotation).
  virtual void BeforeTrack() {}
  virtual void AfterTrack() {}

  std::optional<TV3f> LastPoint() const override;
  void DropPoints() override;
  bool HasPoints() const override { return BasePicked; }
  bool TextWhileUnpicked() const override { return true; }
  // The base point a typed amount turns or scales about: the picked one, else the selection's
  // centre (which then becomes the base point).
  bool EnsureBase();
};

}  // namespace tessane
