// The sweep tool ("导边"): click a path line, then a profile line, and a sweep carries the profile
// along the path; it becomes the tool's target. A click on a node of the target's profile makes it
// the profile's first node, the point the profile is carried by (the alignment point); a click on
// another sweep makes that one the target. Making a sweep and moving its alignment point are one
// undo step each.
#pragma once

#include <string>

#include "document/root.h"
#include "scene/sweeps.h"
#include "tools/capture_able_tool.h"

namespace tessane {

class TLoftTool : public TCaptureAbleTool, public TDocumentListener {
 public:
  explicit TLoftTool(TRootGL& root);
  ~TLoftTool() override;

  // ---- options: the target's or else the path's name; the path's name; the hot object ----
  int OptionCount() const override;
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetPrompt() const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void AfterUndo() override { DropGone(); }
  void AfterRedo() override { DropGone(); }
  void BeforeFullPaint() override { DropGone(); }
  void PaintFeedback() override;
  void SelectionNotify(TSelectNotify& args) override;

  void ObjectLeaving(TPickAbleObject& object) override;
  void DocumentCleared() override;

  TLoftGL* Target() const { return target_; }
  TLineGL* Path() const { return path_; }
  // What a click on `object` does (the hot object of a click): a sweep becomes the target; with a
  // path, a line becomes the profile of a new sweep; else a line becomes the path; a node of the
  // target's profile becomes its alignment point. False when the object is none of these.
  bool Apply(TPickAbleObject& object);

 private:
  TPickAbleObject* Candidate(const TGLObjectList& hovered) const;
  bool OnTargetProfile(const TPickAbleObject& object) const;
  void DropGone();
  void Refresh();

  TLoftGL* target_ = nullptr;
  TLineGL* path_ = nullptr;
  std::string firstName_, secondName_, hotName_;
};

}  // namespace tessane
