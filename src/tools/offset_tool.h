// The offset tool ("扩边"): a parallel copy of every selected plain line, displaced by a distance
// in a direction given by an angle about the segment the user pointed at (0 or 180 degrees: in
// the line's plane; others lift the copy out of it). A closed line, rectangle or circle gets a
// new closed copy beside it; an open line is closed with its copy into one band.
#pragma once

#include <string>
#include <vector>

#include "scene/lines.h"
#include "tools/select_able_tool.h"

namespace tessane {

class TOutLineTool : public TSelectAbleTool {
 public:
  explicit TOutLineTool(TRootGL& root);
  ~TOutLineTool() override;

  int OptionCount() const override { return Lines.empty() ? 2 : 3; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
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

  // Makes the copies with the current angle and `distance` as one undo step. False, with the
  // document as it was and the reason in the status bar, when a copy cannot be formed or the
  // distance is 0.
  bool Apply(float distance);
  // The previewed copies follow the current angle and distance.
  void RecomputeOffsets();

  std::vector<TLineGL*> Lines;
  std::vector<std::vector<TV3f>> Offsets;
  std::vector<std::size_t> SegmentIndex;
  TLineGL* RefLine = nullptr;
  TV3f AimPoint, RefNormal, RefPoint, RefDir;
  TLockedInt Angle;
  TLockedFloat Distance;
  int MouseX = 0, MouseY = 0;

 private:
  void SetupFrame();
  void FollowPointer(int x, int y);
  void TakeLines();
  bool HasFrame() const { return RefLine != nullptr && !IsExactZero(RefDir); }
  std::string nameText_;
};

}  // namespace tessane
