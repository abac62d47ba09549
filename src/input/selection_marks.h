// The selection byte every scene object carries (SelMode): four levels in two halves. The even
// bits are the pending half, written while a selection is computed; the odd bits the selected
// half, the state of the current selection. Level k (0, 2, 4, 6) has the pending bit 1 << k and
// the selected bit 1 << (k + 1). Each half holds at most one bit.
#pragma once

#include <cstdint>

namespace tessane {

// Levels of the selection byte (the pending bit's position).
inline constexpr int slRelated = 0;   // touches the selection without being part of it
inline constexpr int slPart = 2;      // a node of a selected line, a line of a selected region
inline constexpr int slComplete = 4;  // every node (every line) of it is selected
inline constexpr int slChosen = 6;    // picked by the user or a tool

inline constexpr std::uint8_t kPendingHalf = 0x55;
inline constexpr std::uint8_t kSelectedHalf = 0xAA;
inline constexpr std::uint8_t kPendingRelated = 0x01;
inline constexpr std::uint8_t kPendingPart = 0x04;
inline constexpr std::uint8_t kPendingComplete = 0x10;
inline constexpr std::uint8_t kPendingChosen = 0x40;
inline constexpr std::uint8_t kSelectedRelated = 0x02;
inline constexpr std::uint8_t kSelectedChosen = 0x80;

// The byte with one half cleared: the selected half when `selectedHalf`, else the pending one.
inline constexpr std::uint8_t ClearHalf(std::uint8_t mode, bool selectedHalf) {
  return static_cast<std::uint8_t>(mode & (selectedHalf ? kPendingHalf : kSelectedHalf));
}
inline constexpr bool HasInHalf(std::uint8_t mode, bool selectedHalf) {
  return (mode & (selectedHalf ? kSelectedHalf : kPendingHalf)) != 0;
}
// The half of `level` (0..7; odd levels are the selected half) becomes the level's single bit
// unless a higher bit of that half is set already.
inline constexpr std::uint8_t RaiseLevel(std::uint8_t mode, int level) {
  const unsigned b = 1u << level;
  if ((level & 1) != 0) {
    if ((mode & kSelectedHalf) < 2 * b) return static_cast<std::uint8_t>(b + (mode & kPendingHalf));
  } else if ((mode & kPendingHalf) < 2 * b) {
    return static_cast<std::uint8_t>(b + (mode & kSelectedHalf));
  }
  return mode;
}
// The pending level moves into the selected half (bytes whose selected half is empty only).
inline constexpr std::uint8_t CommitMark(std::uint8_t mode) {
  if ((mode & kSelectedHalf) != 0) return mode;
  return static_cast<std::uint8_t>((mode << 1) & 0xFF);
}
// Pending marks join the selected half, which keeps its highest level.
inline constexpr std::uint8_t MergeMarks(std::uint8_t mode) {
  std::uint8_t m = static_cast<std::uint8_t>((mode & kSelectedHalf) | ((mode & kPendingHalf) << 1));
  if ((m & 0x80) != 0)
    m = RaiseLevel(m, 7);
  else if ((m & 0x20) != 0)
    m = RaiseLevel(m, 5);
  return m;
}

}  // namespace tessane
