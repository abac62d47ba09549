// The boolean tool ("集合运算"): the user picks outline A, then an outline B that crosses it; A
// gives way to the result lines of the union, difference, intersection or cut, B leaves, and the
// last result line becomes the new A so that further operations can follow.
#pragma once

#include <string>

#include "document/root.h"
#include "scene/base_bool.h"
#include "tools/select_able_tool.h"

namespace tessane {

class TBoolTool : public TSelectAbleTool, public TDocumentListener {
 public:
  explicit TBoolTool(TRootGL& root);
  ~TBoolTool() override;

  // ---- options: method, target A, then the hot object's name (prompt only) ----
  int OptionCount() const override { return targetA_ != nullptr ? 2 : 1; }
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void AfterUndo() override;
  void AfterRedo() override;
  void BeforeFullPaint() override;
  void PaintFeedback() override;
  void SelectionNotify(TSelectNotify& args) override;

  TLineGL* TargetA() const { return targetA_; }
  // Combines A with B as the method says, as one undo step. False, with a notice in the status
  // bar and the document as it was, when there is nothing to combine.
  bool Combine(TLineGL& b);

  void ObjectLeaving(TPickAbleObject& object) override;
  void DocumentCleared() override;

 private:
  // The first of the hovered objects that can be picked now: A (a closed outline) first, then a
  // B that crosses A (an open line only for a cut).
  TPickAbleObject* Candidate(const TGLObjectList& hovered);
  void DropA();

  TLineGL* targetA_ = nullptr;
  std::string nameA_;    // A's name as the property bar shows it
  std::string hotName_;  // the hot object's name, for the prompt
  TBaseBool engine_;
};

}  // namespace tessane
