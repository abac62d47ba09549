// What the drawing operations of scene objects read besides the objects themselves: the display
// settings the main window hands down, and the drag preview of the transform tools.
#pragma once

#include <cstdint>

#include "geometry/vector_types.h"
#include "scene/object_base.h"

namespace tessane {

// Display colours the scene draws with. The main window copies them from its settings.
struct TSceneDrawSettings {
  TColourRGB NodeColour{0, 0, 255};            // "节点显示": the nodes of a full paint
  TColourRGB Selected{255, 0, 0};              // "被选择"
  TColourRGB Pickable{0, 255, 255};            // "可拾取": the object under the pointer
  TColourRGB Snapped{255, 0, 255};             // "被捕捉": snap markers
  TColourRGB LinesTransforming{0, 0, 0};       // "线条变换中": rubber bands and line previews
  TColourRGB MeshesTransforming{0, 255, 255};  // "网格变换中"
  TColourRGB Assist{255, 0, 255};              // "辅助": assistant marks, the free track line
  TColourRGB AxisX{255, 0, 0};                 // "横方向": the drawing plane's horizontal axis
  TColourRGB AxisY{0, 0, 255};                 // "纵方向": its vertical axis
  TColourRGB AxisN{0, 255, 0};                 // "法方向": its normal
};

// While a transform tool drags, the selection's preview draws partly selected lines with their
// selected ends moved by the drag matrix. `Camera` is the model-view matrix of the camera alone,
// under which those segments are drawn whatever matrix the preview has multiplied in.
struct TDragPreview {
  bool Active = false;
  TM44f Drag = TM44f::Identity();
  TM44f Camera = TM44f::Identity();
};
const TDragPreview& DragPreview();
void BeginDragPreview(const TM44f& drag, const TM44f& camera);
void EndDragPreview();

// True when the selected half of a selection byte (bits 0x80, 0x20, 0x08, 0x02) is not empty.
inline constexpr bool HasSelectedHalf(std::uint8_t selMode) { return (selMode & 0xAA) != 0; }

// glLoadMatrixf / glMultMatrixf of a row-vector matrix (its memory order is OpenGL's).
void GlLoadMatrix(const TM44f& m);
void GlMultMatrix(const TM44f& m);

}  // namespace tessane
