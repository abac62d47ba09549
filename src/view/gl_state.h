// The two drawing states of the view and the pixel projection. Every routine that draws the scene
// or something over it switches with these helpers:
// - before drawing in world coordinates over the scene (highlights, previews, track lines), pop
//   the pixel projection when it is active and enter the overlay state when the scene state is
//   active;
// - before drawing in pixel coordinates (snap markers, rubber bands, the background image), push
//   the pixel projection when it is not active.
// Routines that change line width, stipple or blending put back stipple on and width 1.
#pragma once

namespace tessane {

// True between SceneState and the next OverlayState.
extern bool SceneStateActive;
// True between PushPixelProjection and PopPixelProjection.
extern bool PixelProjectionActive;

// Back buffer, lighting on, depth writes on, dithering off, depth test less-or-equal, polygon
// stipple off.
void SceneState();
// Back buffer, lighting off, depth writes off, polygon offset fill off, line stipple on, depth
// test off, polygon stipple on, line width 1.
void OverlayState();
// An orthographic projection from (0, 0) to the size of OpenGL's viewport with depth -1..1 and an
// identity model-view, both pushed: one unit is one pixel, y upwards.
void PushPixelProjection();
void PopPixelProjection();

// The drawing convention in one call each.
inline void EnterWorldOverlay() {
  if (PixelProjectionActive) PopPixelProjection();
  if (SceneStateActive) OverlayState();
}
inline void EnterPixelOverlay() {
  if (!PixelProjectionActive) PushPixelProjection();
}

}  // namespace tessane
