// The markers of shown snap candidates: one 13 x 13 glyph per kind, drawn centred on the
// candidate's screen position in the overlay's pixel projection.
#pragma once

#include <array>
#include <cstdint>

#include "input/snapping.h"

namespace tessane {

inline constexpr int kMarkerSize = 13;

// A glyph as glBitmap takes it: 13 rows from the bottom up, each 13 bits from the left in the
// first two bytes of a 4-byte row.
using TMarkerGlyph = std::array<std::uint8_t, kMarkerSize * 4>;

// The glyph of a candidate kind (0..6); an unknown kind gets the node's.
const TMarkerGlyph& MarkerGlyph(int kind);
// Whether the glyph of `kind` sets the pixel in `column` (0 left) of `row` (0 top).
bool MarkerPixel(int kind, int column, int row);

// Draws the marker of every shown candidate in `colour` (the display colour of snapped points), at
// the candidate's pixel in a viewport of the given height (pushes the pixel projection when it is
// not active; the enable bits, the current colour and the pixel storage are left as they were).
void DrawMarkers(const TSnapAbleCoordList& candidates, int viewportHeight, TColourRGB colour);

}  // namespace tessane
