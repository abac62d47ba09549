// The insert tool ("插入节点"): new nodes in the line-type object under the pointer, at the point
// of the nearest segment under the pointer, or dividing or spacing that segment or every segment
// of the line ("最近点", "段等分点", "段等距点", "线等分点", "线等距点"). A rectangle or circle
// first becomes a plain closed line with the same nodes, which takes its place under every region
// and sweep. A point on an end node inserts nothing. Each insertion is one undo step.
#pragma once

#include <string>

#include "document/root.h"
#include "tools/capture_able_tool.h"

namespace tessane {

enum class TInsertMethod : std::uint8_t {
  NearestPoint = 0,
  DivideSegment = 1,
  SpaceSegment = 2,
  DivideLine = 3,
  SpaceLine = 4,
};

// What an insertion did: the line that took the nodes (a rectangle or circle becomes a plain
// closed line) and how many nodes it got; a notice when none.
struct TInsertResult {
  TLineGL* Line = nullptr;
  std::size_t Inserted = 0;
  std::string Notice;
};

// Inserts nodes into `line` (a line-type object of the document) as `method` says, the nearest
// segment and point taken against the ray from `origin` along `direction`; `count` 1..255 and
// `distance` in metres (> 0) for the dividing and spacing methods. One undo step when anything
// is inserted; the document as it was otherwise.
TInsertResult InsertNodes(TRootGL& root, TLineGL& line, const TV3f& origin, const TV3f& direction,
                          TInsertMethod method, int count, float distance);

class TDefineTool : public TCaptureAbleTool {
 public:
  explicit TDefineTool(TRootGL& root);
  ~TDefineTool() override;

  // ---- options: method; count (the other methods); distance (the spacing methods) ----
  int OptionCount() const override;
  void GetOption(int index, TOptionItem& item) override;
  void SetOption(int index, const TOptionItem& item) override;
  std::string GetOptionItems(int index) const override;
  std::string GetPrompt() const override;

  void Click(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void SelectionNotify(TSelectNotify& args) override;
  // An empty value-box entry (Enter) is a click at the pointer; other texts stay commands.
  bool AcceptsText(const std::string& text) const override { return text.empty(); }
  void ValueText(const std::string& text) override;

  bool SkipOnce = false;

 private:
  int pointerX_ = 0, pointerY_ = 0;
};

}  // namespace tessane
