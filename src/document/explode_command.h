// "分解": selected objects fall apart into simpler ones.
#pragma once

#include <cstddef>

namespace tessane {

class TRootGL;

// What explode did.
struct TExplodeResult {
  std::size_t ShapesOpened = 0;  // rectangles and circles become closed lines
  std::size_t RegionsSplit = 0;  // regions split along their split lines
  std::size_t NotExploded = 0;   // legends (they cannot be exploded yet)
  // Sweeps turned into regions over new lines.
  std::size_t SweepsExploded = 0;
  // Groups (their members stay, their copies become groups of their own) and copies (an
  // independent model, or a group of copied members, at the copy's place).
  std::size_t CompositesExploded = 0;
};

// Explode (last command 23, one undo step) over the wholly selected objects outside composites,
// from the last: a rectangle or circle becomes a closed line with its attributes and name (what
// held it holds the line); a region with split lines becomes one region per part; a sweep becomes
// regions over new lines (sweep_explode.h); groups and copies fall apart (see ExplodeComposite).
// Legends are left as they are and the status bar says so. The selection is emptied when
// anything was exploded.
TExplodeResult ExplodeSelection(TRootGL& root);

// The status-bar text for selected objects that cannot be exploded yet.
inline constexpr const char* kNotExplodedText = "图例暂不能分解";

}  // namespace tessane
