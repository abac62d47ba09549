// Lines and meshes drawn in as few primitives and state changes as their looks allow.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "scene/meshes.h"

namespace tessane {

class TLineGL;
class TPickAbleObject;

// Collects objects and draws them grouped by look: every mesh of one look inside one glBegin,
// every solid line of one colour and width as the segments of one GL_LINES primitive (stippled
// lines keep their own strips, so the pattern runs on along the line). Opaque faces come first,
// then objects of other kinds in their order, then lines, then translucent faces. Meant for
// display lists, whose playback is far faster with a few long primitives than with many short
// ones between state changes.
class TBatchedDrawing {
 public:
  // Meshes and lines are batched; other objects are drawn by their own Draw.
  void Add(TPickAbleObject& object);
  void Draw() const;
  // The bare geometry in the current colour (the pick pass): faces by culling and corner count,
  // every line as segments, other objects by their DrawPlain.
  void DrawPlain() const;

 private:
  struct LineStyleKey {
    std::uint32_t rgb = 0;
    std::uint8_t width = 1;
    std::uint8_t scale = 1;
    std::int16_t pattern = -1;
    friend auto operator<=>(const LineStyleKey&, const LineStyleKey&) = default;
  };

  void DrawFaces(bool translucent) const;
  void DrawLines() const;

  std::map<TMeshLook, std::vector<const TMeshGL*>> faces_;
  // Every mesh with faces by (quads, culling off), for the bare geometry.
  std::map<std::pair<bool, bool>, std::vector<const TMeshGL*>> bare_;
  std::map<LineStyleKey, std::vector<const TLineGL*>> lines_;
  std::vector<TPickAbleObject*> others_;
};

}  // namespace tessane
