// The region commands as the editor runs them. With something selected, "面域" and "嵌套面域" work
// on the selection at once; with nothing selected they ask for the closed line under the pointer:
// a one-click mode in the tool's place, whose left click over a closed line makes the region
// ("嵌套面域": with the closed lines inside it as holes). A click on nothing or on an open line
// says so and the mode goes on; Esc or the right button leave it. A made region is what the
// property bar shows afterwards, with the selection tool current.
#pragma once

#include <string>

#include "document/tool_base.h"
#include "scene/lines.h"

namespace tessane {

class TWorkManager;

class TRegionPickTool : public TBaseTool {
 public:
  TRegionPickTool(TWorkManager& work, bool nested);

  bool Nested() const { return nested_; }
  std::string GetPrompt() const override { return "请点选闭合线"; }
  void Click(const TInputEvent& event) override;
  void Cancel() override;
  // The line-type object drawn within a few pixels of (x, y) on the last full paint, a closed
  // one before an open one; null when none is there.
  TLineGL* LineAt(int x, int y) const;

 private:
  TWorkManager& work_;
  bool nested_;
};

// Runs "面域" (`nested` false) or "嵌套面域": over the selection when it holds anything, else the
// pick mode starts.
void RunRegionCommand(TWorkManager& work, bool nested);

}  // namespace tessane
