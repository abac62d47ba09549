#include "tools/tool_factory.h"

#include "document/root.h"
#include "tools/line_tool.h"
#include "tools/sketch_tool.h"
#include "tools/transform_tool.h"

namespace tessane {

std::unique_ptr<TBaseTool> MakeTool(TRootGL& root, std::uint8_t id) {
  switch (id) {
    case kToolLine:
      return std::make_unique<TLineTool>(root);
    case kToolSketch:
      return std::make_unique<TSketchTool>(root);
    case kToolSelection:
      return std::make_unique<TTransformTool>(root);
    default:
      return nullptr;
  }
}

void InstallToolFactory(TRootGL& root) { root.SetToolFactory(MakeTool); }

}  // namespace tessane
