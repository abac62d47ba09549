// Making scene objects by kind code, and cloning them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "scene/object_base.h"

namespace tessane {

// A new, empty, detached object of the class for `kind & 0x7F` (3 and 4 both give a plain line).
// Kinds without a class give a plain TPickAbleObject carrying the kind.
std::unique_ptr<TPickAbleObject> MakeObjectOfKind(std::uint8_t kind);

// MakeObjectOfKind(source.Kind), Assign(source), then the source's name.
std::unique_ptr<TPickAbleObject> CloneObject(const TPickAbleObject& source);

// Classes defined outside the line and node units (regions, sweeps, composites, billboards,
// legends) register their maker here once at start; a later registration replaces an earlier.
using TObjectMaker = std::function<std::unique_ptr<TPickAbleObject>()>;
void RegisterObjectKind(std::uint8_t kind, TObjectMaker maker);

}  // namespace tessane
