/*
 * Maps a tool id to a newly made tool object bound to the document root, and registers that
 * mapping with the root so that the document makes its tools through it. Each listed id gets its
 * own tool class. An id with no case yields a null pointer, so the caller must cope with getting
 * no tool.
 */
#include "tools/tool_factory.h"

#include "document/root.h"
#include "tools/area_zoom_tool.h"
#include "tools/bevel_tool.h"
#include "tools/boolean_tool.h"
#include "tools/circle_tool.h"
#include "tools/extend_tool.h"
#include "tools/extrude_tool.h"
#include "tools/insert_tool.h"
#include "tools/line_tool.h"
#include "tools/mirror_tool.h"
#include "tools/move_tool.h"
#include "tools/offset_tool.h"
#include "tools/patch_tool.h"
#include "tools/rect_tool.h"
#include "tools/rotate_tool.h"
#include "tools/scale_tool.h"
#include "tools/sketch_tool.h"
#include "tools/sweep_tool.h"
#include "tools/transform_tool.h"
#include "tools/trim_tool.h"

namespace tessane {

// Each call makes a fresh tool owned by the returned pointer, and hands the root reference to that
// tool's constructor.
std::unique_ptr<TBaseTool> MakeTool(TRootGL& root, std::uint8_t id) {
  switch (id) {
    case kToolLine:
      return std::make_unique<TLineTool>(root);
    case kToolRect:
      return std::make_unique<TRectTool>(root);
    case kToolCircle:
      return std::make_unique<TCircleTool>(root);
    case kToolBoolean:
      return std::make_unique<TBoolTool>(root);
    case kToolSketch:
      return std::make_unique<TSketchTool>(root);
    case kToolAreaZoom:
      return std::make_unique<TAreaZoomTool>(root);
    case kToolSelection:
      return std::make_unique<TTransformTool>(root);
    case kToolMove:
      return std::make_unique<TMoveTool>(root);
    case kToolRotate:
      return std::make_unique<TRotateTool>(root);
    case kToolScale:
      return std::make_unique<TScaleTool>(root);
    case kToolMirror:
      return std::make_unique<TMirrorTool>(root);
    case kToolExtrude:
      return std::make_unique<TExtrudeTool>(root);
    // The sweep id makes the loft tool declared in the sweep tool header.
    case kToolSweep:
      return std::make_unique<TLoftTool>(root);
    case kToolInsertNodes:
      return std::make_unique<TDefineTool>(root);
    case kToolPatch:
      return std::make_unique<TTessTool>(root);
    case kToolTrim:
      return std::make_unique<TTrimTool>(root);
    case kToolExtend:
      return std::make_unique<TExtendTool>(root);
    case kToolOffset:
      return std::make_unique<TOutLineTool>(root);
    case kToolBevel:
      return std::make_unique<TBevelTool>(root);
    // Ids without a tool class of their own end here, and the caller gets null rather than some
    // default tool.
    default:
      return nullptr;
  }
}

// MakeTool is handed over as a plain function, so the root can make tools later without depending
// on this file.
void InstallToolFactory(TRootGL& root) { root.SetToolFactory(MakeTool); }

}  // namespace tessane
