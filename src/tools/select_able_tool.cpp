/*
 * Base for tools that act on a selection. The constructor installs SelectionNotify as the
 * selection manager's tool handler and reads the current chosen count. The destructor clears the
 * handler and the hover.
 */
#include "tools/select_able_tool.h"

#include "document/root.h"

namespace tessane {

std::uint8_t SelectionModeOf(std::uint8_t shift, bool withAlt) {
  // Ctrl is tested first, so Ctrl together with Shift adds.
  if ((shift & kCtrlKey) != 0) return 1;
  if ((shift & kShiftKey) != 0) return 2;
  if (withAlt && (shift & kAltKey) != 0) return 3;
  return 0;
}

TSelectAbleTool::TSelectAbleTool(TRootGL& root)
    : TBaseTool(root), selectRect_(std::make_unique<TScrRectTool>(root)) {
  // The handler captures `this`; the destructor sets it back to null.
  Manager().ToolNotify = [this](TSelectNotify& args) { SelectionNotify(args); };
  SelectedCount = Manager().Selection().ChosenCount();
}

TSelectAbleTool::~TSelectAbleTool() {
  Manager().ToolNotify = nullptr;
  Manager().ClearHover();
}

TSelectManager& TSelectAbleTool::Manager() const { return Root.SelectManager(); }

void TSelectAbleTool::SelectionNotify(TSelectNotify& args) {
  switch (args.Code) {
    case TSelectNotifyCode::SelectionChanged:
      SelectedCount = Manager().Selection().ChosenCount();
      SetPicked(false);
      // A selection change resets the flags to 1, while a hot change adds bit 2 without clearing
      // the others.
      RefreshFlags = 1;
      Changed();
      break;
    case TSelectNotifyCode::HotChanged:
      HasHot = Manager().HotObject() != nullptr;
      RefreshFlags |= 2;
      Changed();
      break;
    default:
      break;
  }
}

}  // namespace tessane
