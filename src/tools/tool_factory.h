// The tools of the tool ids that exist so far; the other ids make no tool object yet.
#pragma once

#include <cstdint>
#include <memory>

#include "document/actions.h"
#include "document/tool_base.h"

namespace tessane {

std::unique_ptr<TBaseTool> MakeTool(TRootGL& root, std::uint8_t id);
// Lets the document make its tools through MakeTool.
void InstallToolFactory(TRootGL& root);

}  // namespace tessane
