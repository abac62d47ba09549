// The axis cue: three short strokes from the world origin along X (red), Y (green) and Z (blue),
// each of a fixed length on the screen whatever the zoom, so the user sees where the origin is and
// which way the axes run. Drawn with the overlays of the editor's view only.
#pragma once

namespace tessane {

class TCameraGL;

// Length of each stroke in pixels at 96 dots per inch.
inline constexpr float kAxisCueLength = 40.0f;

// Draws the cue over the frame (no depth test); nothing when the origin cannot be projected (behind
// the eye) or before the first projection. An axis seen end-on shows as a dot. `scale` is the
// view's pixels per 96 dpi pixel.
void DrawAxisCue(const TCameraGL& camera, float scale = 1.0f);

}  // namespace tessane
