// Tools that work on the single object under the pointer (the selection manager's hot object)
// rather than on a selection picked first. The tool listens to the selection manager while it
// lives: its SelectionNotify is the manager's tool handler, and leaving the tool clears the hot
// object so that no highlight stays behind.
#pragma once

#include "document/tool_base.h"
#include "input/select_manager.h"

namespace tessane {

class TCaptureAbleTool : public TBaseTool {
 public:
  explicit TCaptureAbleTool(TRootGL& root);
  ~TCaptureAbleTool() override;

  // The manager's report; the hot object changed: HasHot follows it and the prompt is refreshed.
  virtual void SelectionNotify(TSelectNotify& args);

  TSelectManager& Manager() const;
  // The manager's hot object as it is now (null when the pointer is over nothing).
  TPickAbleObject* HotObjectRef() const;

  bool HasHot = false;
};

}  // namespace tessane
