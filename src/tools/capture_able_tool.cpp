#include "tools/capture_able_tool.h"

#include "document/root.h"

namespace tessane {

TCaptureAbleTool::TCaptureAbleTool(TRootGL& root) : TBaseTool(root) {
  Manager().ToolNotify = [this](TSelectNotify& args) { SelectionNotify(args); };
  HasHot = Manager().HotObject() != nullptr;
}

TCaptureAbleTool::~TCaptureAbleTool() {
  // The handler goes first: clearing the hot object must not call back into a tool half gone.
  Manager().ToolNotify = nullptr;
  Manager().ClearHover();
}

TSelectManager& TCaptureAbleTool::Manager() const { return Root.SelectManager(); }

TPickAbleObject* TCaptureAbleTool::HotObjectRef() const { return Manager().HotObject(); }

void TCaptureAbleTool::SelectionNotify(TSelectNotify& args) {
  if (args.Code != TSelectNotifyCode::HotChanged) return;
  HasHot = Manager().HotObject() != nullptr;
  RefreshFlags |= 2;
  Changed();
}

}  // namespace tessane
