// The settings block: persisted tool and drawing settings (snap switches, the sticky styles of
// new objects, walk-through values, image size, opening heights, the tools' methods and locks).
// It is the whole content of "App.opt" and is stored in every project as a 204-byte record; the
// serialiser below writes and reads it field by field at the record's fixed offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "options/option_item.h"
#include "scene/object_lists.h"

namespace tessane {

// Attributes of a line-type object as the sticky defaults keep them.
struct TLineStyle {
  TColourRGB Colour;
  std::uint8_t Width = 1;        // pixels, 1..8
  std::uint8_t StyleScale = 1;   // 1..32
  std::int16_t StylePattern = -1;  // 16-bit dash pattern; -1 solid
  friend bool operator==(const TLineStyle&, const TLineStyle&) = default;
};

// The four groups of sticky line defaults.
enum class LineGroup : std::uint8_t { Lines, Rects, Circles, Legends };

struct TAppOptions {
  static constexpr std::size_t kSize = 204;

  std::array<TColourRGB, 8> CustomColours{};  // 0: the colour picker's custom colours
  std::uint8_t CustomColourCount = 0;         // 24: 0..8
  std::array<std::int16_t, 4> CustomPatterns{};  // 26: the user's dash patterns
  std::uint8_t CustomPatternCount = 0;           // 34: 0..4
  std::uint16_t EyeHeight = 1500;                // 36: walk-through eye height, mm, 10..50000
  std::uint16_t WalkSpeed = 800;                 // 38: mm per second, 10..10000
  std::uint16_t TurnRate = 40;                   // 40: degrees per second, 10..1000
  std::array<std::uint8_t, 3> SavedKindHidden{};  // 43: nodes, lines, meshes while walking
  std::uint8_t LineMethod = 0;                    // 47: 0 polyline, 1 segment
  std::uint8_t LineOperation = 0;                 // 48: 0..4
  std::uint8_t LineConnect = 0;                   // 49: 0/1
  std::uint16_t SketchStep = 50;                  // 50: mm, 1..1000
  std::uint8_t SketchOperation = 0;               // 52: 0..4
  std::uint8_t SketchConnect = 0;                 // 53: 0/1
  std::uint8_t CircleMethod = 0;                  // 54: 0..2
  std::uint8_t CircleSegments = 24;               // 55: 3..36
  std::uint8_t CircleOperation = 0;               // 56: 0..4
  TLockedFloat CircleRadius;                      // 60 lock, 64 radius (m)
  std::uint8_t RectMethod = 0;                    // 68: 0..2
  std::uint8_t RectOperation = 0;                 // 69: 0..4
  TLockedFloat RectWidth;                         // 72 lock, 76 width (m)
  TLockedFloat RectHeight;                        // 80 lock, 84 height (m)
  // 88..95: snap to node, midpoint, intersection, on line, on face, centre, perpendicular foot;
  // tracking.
  std::array<std::uint8_t, 8> Snap = {1, 1, 1, 1, 0, 1, 0, 0};
  TLineStyle LineStyle;                           // 96: new lines
  TLineStyle CircleStyle;                         // 104: new circles
  TLineStyle RectStyle;                           // 112: new rectangles
  TColourRGB RegionColour{255, 255, 0};           // 120
  TColourRGB SweepColour{255, 255, 0};            // 123
  std::uint16_t ImageWidth = 640;                 // 126: pixels
  std::uint16_t ImageHeight = 480;                // 128
  std::uint8_t RotateMethod = 0;                  // 130: 0..1
  std::uint8_t RotateAxis = 0;                    // 131: 0..2
  std::uint8_t ScaleMethod = 0;                   // 132: 0..1
  std::uint8_t InsertMethod = 0;                  // 133: 0..4
  std::uint8_t InsertCount = 1;                   // 134: 1..255
  float InsertDistance = 0.1f;                    // 136: metres, > 0
  std::uint8_t BooleanOperation = 1;              // 140: 1..4
  std::uint8_t BevelMethod = 0;                   // 141: 0..1
  TLockedFloat BevelValue;                        // 144 lock, 148 value (m)
  TLockedInt OffsetAngle;                         // 152 lock (4 bytes), 156 angle
  TLockedFloat OffsetDistance;                    // 160 lock (4 bytes), 164 distance
  std::uint8_t ExtendMethod = 0;                  // 168: 0..1
  std::uint8_t MeasureMethod = 0;                 // 169: 0..1
  std::int32_t ExtrudeTaper = 0;                  // 172: degrees, -90..90
  TLockedFloat ExtrudeHeight;                     // 176 lock, 180 height (m)
  TLineStyle LegendStyle;                         // 184: new legends
  std::uint16_t DoorTop = 2000;                   // 192: mm
  std::uint16_t WindowTop = 2400;                 // 194
  std::uint16_t WindowBottom = 950;               // 196
  std::uint16_t BayTop = 2400;                    // 198
  std::uint16_t BayBottom = 600;                  // 200

  friend bool operator==(const TAppOptions&, const TAppOptions&) = default;

  TLineStyle& Style(LineGroup group);
  const TLineStyle& Style(LineGroup group) const;

  // The 204-byte record (reserved and padding bytes 0).
  std::array<std::uint8_t, kSize> Serialize() const;
  // Reads a record of `bytes.size()` bytes (only the first 204 count). A field the bytes do not
  // wholly hold, and a field whose value lies outside its valid range, keeps its default.
  static TAppOptions Deserialize(std::span<const std::uint8_t> bytes);
};

// The process-wide settings block.
TAppOptions& AppOptions();

// The settings' custom colours and patterns as the property lists use them.
std::vector<TColourRGB> CustomColourList();

}  // namespace tessane
