/*
 * Converts TAppOptions to and from a kSize-byte little-endian record with fields at fixed offsets,
 * and keeps the process-wide options object. Serialize fills a zeroed block through Writer.
 * Deserialize starts from default-constructed options and lets Reader overwrite a field only when
 * the bytes hold it wholly and its value passes a range check. A short or damaged record therefore
 * keeps the defaults for whatever it cannot supply. The offsets in the two functions must match
 * field for field.
 */
#include "scene/app_options.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace tessane {

namespace {

using Block = std::array<std::uint8_t, TAppOptions::kSize>;

// Little-endian writer of one record.
struct Writer {
  // Offsets are not bounds-checked, so each offset plus the field width must stay within kSize.
  Block& b;
  void U8(std::size_t at, std::uint8_t v) { b[at] = v; }
  void U16(std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void U32(std::size_t at, std::uint32_t v) {
    // Byte k takes bits 8k to 8k+7, lowest first; for example, 0x12345678 at offset 0 writes 78 56
    // 34 12.
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  void I16(std::size_t at, std::int16_t v) { U16(at, static_cast<std::uint16_t>(v)); }
  void I32(std::size_t at, std::int32_t v) { U32(at, static_cast<std::uint32_t>(v)); }
  // The float's exact bit pattern is stored, so Reader::F32 gets the same value back.
  void F32(std::size_t at, float v) { U32(at, std::bit_cast<std::uint32_t>(v)); }
  void Rgb(std::size_t at, TColourRGB c) {
    b[at] = c.r;
    b[at + 1] = c.g;
    b[at + 2] = c.b;
  }
  // A style takes eight bytes: colour at +0..+2, width at +3, scale at +4, pattern at +6..+7; +5
  // is left unwritten.
  void Style(std::size_t at, const TLineStyle& s) {
    Rgb(at, s.Colour);
    U8(at + 3, s.Width);
    U8(at + 4, s.StyleScale);
    I16(at + 6, s.StylePattern);
  }
};

// Reader over the bytes a file gave: a field is read only when the bytes hold it wholly.
struct Reader {
  // Deserialize has already cut this span to at most kSize bytes, so Has also keeps reads inside
  // one record.
  std::span<const std::uint8_t> b;
  bool Has(std::size_t at, std::size_t size) const { return at + size <= b.size(); }
  std::uint8_t U8(std::size_t at) const { return b[at]; }
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
  }
  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v = 0;
    // The loop runs from the last byte down, so the first byte ends lowest, mirroring Writer::U32.
    for (int k = 3; k >= 0; --k) v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return v;
  }
  float F32(std::size_t at) const { return std::bit_cast<float>(U32(at)); }

  // Byte in [lo, hi].
  void Byte(std::size_t at, std::uint8_t& field, std::uint8_t lo, std::uint8_t hi) const {
    if (!Has(at, 1)) return;
    const std::uint8_t v = U8(at);
    // An out-of-range value is ignored rather than clamped; for example, CircleSegments read as 40
    // keeps its default.
    if (v >= lo && v <= hi) field = v;
  }
  void Word(std::size_t at, std::uint16_t& field, std::uint16_t lo, std::uint16_t hi) const {
    if (!Has(at, 2)) return;
    const std::uint16_t v = U16(at);
    if (v >= lo && v <= hi) field = v;
  }
  void Rgb(std::size_t at, TColourRGB& c) const {
    if (Has(at, 3)) c = {b[at], b[at + 1], b[at + 2]};
  }
  // A finite float not below `lo` (or any finite value when lo is -infinity).
  void Float(std::size_t at, float& field, float lo, bool strictlyAbove = false) const {
    if (!Has(at, 4)) return;
    const float v = F32(at);
    if (!std::isfinite(v)) return;
    // With strictlyAbove set, lo itself is refused (an InsertDistance of 0 is rejected); otherwise
    // v == lo is accepted. isfinite has already turned away NaN and infinities.
    if (strictlyAbove ? !(v > lo) : v < lo) return;
    field = v;
  }
  // A lock byte (0/1, `lockSize` bytes) followed at +4 by a non-negative finite float.
  void LockedFloat(std::size_t at, TLockedFloat& field, std::size_t lockSize, bool anySign) const {
    // The lock is one or four bytes wide, but the float always starts four bytes after it. With a
    // one-byte lock the three bytes between are skipped.
    if (!Has(at, lockSize) || !Has(at + 4, 4)) return;
    const std::uint32_t lock = lockSize == 4 ? U32(at) : U8(at);
    const float v = F32(at + 4);
    // Lock and value are taken together: a lock of 2, or a negative value when anySign is false,
    // leaves both unchanged.
    if (lock > 1 || !std::isfinite(v) || (!anySign && v < 0.0f)) return;
    field.Lock = lock == 1;
    field.Value = v;
  }
  void Style(std::size_t at, TLineStyle& s) const {
    Rgb(at, s.Colour);
    Byte(at + 3, s.Width, 1, 8);
    Byte(at + 4, s.StyleScale, 1, 32);
    // Width must be 1 to 8 and scale 1 to 32. A zero pattern keeps the default, and the cast makes
    // bytes FF FF read as -1.
    if (Has(at + 6, 2)) {
      const auto p = static_cast<std::int16_t>(U16(at + 6));
      if (p != 0) s.StylePattern = p;
    }
  }
};

}  // namespace

// Lines, and any group value the switch does not list, fall through to LineStyle.
TLineStyle& TAppOptions::Style(LineGroup group) {
  switch (group) {
    case LineGroup::Rects: return RectStyle;
    case LineGroup::Circles: return CircleStyle;
    case LineGroup::Legends: return LegendStyle;
    case LineGroup::Lines: break;
  }
  return LineStyle;
}

const TLineStyle& TAppOptions::Style(LineGroup group) const {
  // The non-const overload only returns a reference, so casting away const here changes nothing.
  return const_cast<TAppOptions*>(this)->Style(group);
}

std::array<std::uint8_t, TAppOptions::kSize> TAppOptions::Serialize() const {
  // Bytes no field writes, such as 25, 42 and 57 to 59, stay zero.
  Block b{};
  Writer w{b};
  // Eight colours of three bytes fill offsets 0 to 23, so the count at 24 follows them directly.
  for (std::size_t i = 0; i < 8; ++i) w.Rgb(3 * i, CustomColours[i]);
  w.U8(24, CustomColourCount);
  for (std::size_t i = 0; i < 4; ++i) w.I16(26 + 2 * i, CustomPatterns[i]);
  w.U8(34, CustomPatternCount);
  w.U16(36, EyeHeight);
  w.U16(38, WalkSpeed);
  w.U16(40, TurnRate);
  for (std::size_t i = 0; i < 3; ++i) w.U8(43 + i, SavedKindHidden[i]);
  w.U8(47, LineMethod);
  w.U8(48, LineOperation);
  w.U8(49, LineConnect);
  w.U16(50, SketchStep);
  w.U8(52, SketchOperation);
  w.U8(53, SketchConnect);
  w.U8(54, CircleMethod);
  w.U8(55, CircleSegments);
  w.U8(56, CircleOperation);
  w.U8(60, CircleRadius.Lock ? 1 : 0);
  w.F32(64, CircleRadius.Value);
  w.U8(68, RectMethod);
  w.U8(69, RectOperation);
  w.U8(72, RectWidth.Lock ? 1 : 0);
  w.F32(76, RectWidth.Value);
  w.U8(80, RectHeight.Lock ? 1 : 0);
  w.F32(84, RectHeight.Value);
  for (std::size_t i = 0; i < 8; ++i) w.U8(88 + i, Snap[i]);
  w.Style(96, LineStyle);
  w.Style(104, CircleStyle);
  w.Style(112, RectStyle);
  w.Rgb(120, RegionColour);
  w.Rgb(123, SweepColour);
  w.U16(126, ImageWidth);
  w.U16(128, ImageHeight);
  w.U8(130, RotateMethod);
  w.U8(131, RotateAxis);
  w.U8(132, ScaleMethod);
  w.U8(133, InsertMethod);
  w.U8(134, InsertCount);
  w.F32(136, InsertDistance);
  w.U8(140, BooleanOperation);
  w.U8(141, BevelMethod);
  w.U8(144, BevelValue.Lock ? 1 : 0);
  w.F32(148, BevelValue.Value);
  // Both offset fields use four-byte locks, unlike the one-byte locks elsewhere; OffsetAngle
  // stores an integer, not a float.
  w.U32(152, OffsetAngle.Lock ? 1 : 0);
  w.I32(156, OffsetAngle.Value);
  w.U32(160, OffsetDistance.Lock ? 1 : 0);
  w.F32(164, OffsetDistance.Value);
  w.U8(168, ExtendMethod);
  w.U8(169, MeasureMethod);
  w.I32(172, ExtrudeTaper);
  w.U8(176, ExtrudeHeight.Lock ? 1 : 0);
  w.F32(180, ExtrudeHeight.Value);
  w.Style(184, LegendStyle);
  w.U16(192, DoorTop);
  w.U16(194, WindowTop);
  w.U16(196, WindowBottom);
  w.U16(198, BayTop);
  w.U16(200, BayBottom);
  return b;
}

TAppOptions TAppOptions::Deserialize(std::span<const std::uint8_t> bytes) {
  TAppOptions o;
  // Longer input is cut to kSize. Shorter input keeps its size, so Has shuts out every field past
  // its end.
  const Reader r{bytes.first(std::min(bytes.size(), kSize))};

  // Custom colours and patterns: the count must be in range and the entries it names present.
  if (r.Has(24, 1) && r.U8(24) <= 8 && r.Has(0, 3 * std::size_t{r.U8(24)})) {
    o.CustomColourCount = r.U8(24);
    // Only the first count colours are read; the others keep their defaults.
    for (std::size_t i = 0; i < o.CustomColourCount; ++i) r.Rgb(3 * i, o.CustomColours[i]);
  }
  if (r.Has(34, 1) && r.U8(34) <= 4) {
    // A zero among the counted patterns rejects the whole set: count 2 with patterns 0x00F0 and 0
    // keeps the default count and patterns.
    bool valid = true;
    for (std::size_t i = 0; i < r.U8(34); ++i)
      valid = valid && static_cast<std::int16_t>(r.U16(26 + 2 * i)) != 0;
    if (valid) {
      o.CustomPatternCount = r.U8(34);
      for (std::size_t i = 0; i < o.CustomPatternCount; ++i)
        o.CustomPatterns[i] = static_cast<std::int16_t>(r.U16(26 + 2 * i));
    }
  }
  // Each word is accepted only within its range; for example, EyeHeight 5 is refused, while 1700
  // is taken.
  r.Word(36, o.EyeHeight, 10, 50000);
  r.Word(38, o.WalkSpeed, 10, 10000);
  r.Word(40, o.TurnRate, 10, 1000);
  for (std::size_t i = 0; i < 3; ++i) r.Byte(43 + i, o.SavedKindHidden[i], 0, 1);
  r.Byte(47, o.LineMethod, 0, 1);
  r.Byte(48, o.LineOperation, 0, 4);
  r.Byte(49, o.LineConnect, 0, 1);
  r.Word(50, o.SketchStep, 1, 1000);
  r.Byte(52, o.SketchOperation, 0, 4);
  r.Byte(53, o.SketchConnect, 0, 1);
  r.Byte(54, o.CircleMethod, 0, 2);
  r.Byte(55, o.CircleSegments, 3, 36);
  r.Byte(56, o.CircleOperation, 0, 4);
  r.LockedFloat(60, o.CircleRadius, 1, false);
  r.Byte(68, o.RectMethod, 0, 2);
  r.Byte(69, o.RectOperation, 0, 4);
  r.LockedFloat(72, o.RectWidth, 1, false);
  r.LockedFloat(80, o.RectHeight, 1, false);
  for (std::size_t i = 0; i < 8; ++i) r.Byte(88 + i, o.Snap[i], 0, 1);
  r.Style(96, o.LineStyle);
  r.Style(104, o.CircleStyle);
  r.Style(112, o.RectStyle);
  r.Rgb(120, o.RegionColour);
  r.Rgb(123, o.SweepColour);
  r.Word(126, o.ImageWidth, 1, 16384);
  r.Word(128, o.ImageHeight, 1, 16384);
  r.Byte(130, o.RotateMethod, 0, 1);
  r.Byte(131, o.RotateAxis, 0, 2);
  r.Byte(132, o.ScaleMethod, 0, 1);
  r.Byte(133, o.InsertMethod, 0, 4);
  r.Byte(134, o.InsertCount, 1, 255);
  r.Float(136, o.InsertDistance, 0.0f, true);
  r.Byte(140, o.BooleanOperation, 1, 4);
  r.Byte(141, o.BevelMethod, 0, 1);
  r.LockedFloat(144, o.BevelValue, 1, false);
  // This field is read by hand because its value is a signed 32-bit integer with no range check;
  // only the lock must be 0 or 1.
  if (r.Has(152, 8) && r.U32(152) <= 1) {
    o.OffsetAngle.Lock = r.U32(152) == 1;
    o.OffsetAngle.Value = static_cast<std::int32_t>(r.U32(156));
  }
  r.LockedFloat(160, o.OffsetDistance, 4, true);
  r.Byte(168, o.ExtendMethod, 0, 1);
  r.Byte(169, o.MeasureMethod, 0, 1);
  if (r.Has(172, 4)) {
    const auto taper = static_cast<std::int32_t>(r.U32(172));
    // Bytes A6 FF FF FF give -90, which is accepted, while -91 keeps the default.
    if (taper >= -90 && taper <= 90) o.ExtrudeTaper = taper;
  }
  r.LockedFloat(176, o.ExtrudeHeight, 1, true);
  r.Style(184, o.LegendStyle);
  // A range of 1 to 0xFFFF admits any non-zero value.
  r.Word(192, o.DoorTop, 1, 0xFFFF);
  // Opening pairs are taken together: the top must lie above the bottom.
  if (r.Has(194, 4) && r.U16(196) < r.U16(194)) {
    // For example, top 2100 with bottom 900 is taken. Equal values are refused, and both fields
    // then keep their defaults.
    o.WindowTop = r.U16(194);
    o.WindowBottom = r.U16(196);
  }
  if (r.Has(198, 4) && r.U16(200) < r.U16(198)) {
    o.BayTop = r.U16(198);
    o.BayBottom = r.U16(200);
  }
  return o;
}

TAppOptions& AppOptions() {
  // Created on the first call and shared by every caller afterwards.
  static TAppOptions options;
  return options;
}

std::vector<TColourRGB> CustomColourList() {
  const TAppOptions& o = AppOptions();
  // A count above eight, set in memory rather than through Deserialize, is clipped to the array
  // size.
  const std::size_t n = std::min<std::size_t>(o.CustomColourCount, o.CustomColours.size());
  return {o.CustomColours.begin(), o.CustomColours.begin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace tessane
