/*
 * Totals texture use across the visible, ungrouped, textured meshes. TextureStatistics keeps one
 * entry per texture, found by linear search so entries stay in first-met order. It asks the role
 * callback only when a texture is first met and fixes the entry's unit from that role; later
 * meshes only add to the amount. Figure turns the stored amount into the shown whole number.
 */
#include "document/statistics_command.h"

#include <cmath>

#include "document/root.h"
#include "scene/meshes.h"

namespace tessane {

namespace {

TStatisticsUnit UnitOf(TTextureRole role) {
  switch (role) {
    case TTextureRole::Door:
    case TTextureRole::Frame:
      return TStatisticsUnit::Count;
    case TTextureRole::Cornice:
    case TTextureRole::Skirting:
    case TTextureRole::DoorCasing:
      return TStatisticsUnit::Millimetres;
    default:
      return TStatisticsUnit::SquareMillimetres;
  }
}

}  // namespace

std::string StatisticsUnitName(TStatisticsUnit unit) {
  switch (unit) {
    case TStatisticsUnit::Count:
      return "个";
    case TStatisticsUnit::Millimetres:
      return "毫米";
    case TStatisticsUnit::SquareMillimetres:
      // Falls to the return below, which also answers any value outside the enumerators.
      break;
  }
  return "平方毫米";
}

std::string TStatisticsEntry::Figure() const {
  double value = Amount;
  // Amounts are metres or square metres: 12.5 m gives "12500", and 0.0125 m² gives "12500"; counts
  // are shown as stored.
  if (Unit == TStatisticsUnit::Millimetres) value *= 1000.0;
  if (Unit == TStatisticsUnit::SquareMillimetres) value *= 1000000.0;
  return std::to_string(static_cast<long long>(std::llround(value)));
}

std::vector<TStatisticsEntry> TextureStatistics(const TRootGL& root, const TTextureRoleOf& roleOf) {
  std::vector<TStatisticsEntry> entries;
  root.Meshes().ForEach([&](const TPickAbleObject& o) {
    const auto* mesh = dynamic_cast<const TMeshGL*>(&o);
    if (mesh == nullptr || !mesh->IsVisible() || mesh->IsGrouped()) return;
    if (mesh->ColourMode() != cmTexture || mesh->Texture() == 0) return;
    const std::int32_t texture = mesh->Texture();
    TStatisticsEntry* entry = nullptr;
    for (TStatisticsEntry& e : entries)
      if (e.Texture == texture) entry = &e;
    if (entry == nullptr) {
      // Without a callback every texture has no role and so counts area.
      const TTextureRole role = roleOf ? roleOf(texture) : TTextureRole::None;
      entries.push_back({texture, role, UnitOf(role), 0.0});
      entry = &entries.back();
    }
    switch (entry->Unit) {
      case TStatisticsUnit::Count:
        break;
      case TStatisticsUnit::Millimetres:
        if (mesh->LineCount() > 0 && mesh->Line(0) != nullptr)
          entry->Amount += mesh->Line(0)->Length();
        break;
      case TStatisticsUnit::SquareMillimetres:
        entry->Amount += mesh->Area();
        break;
    }
  });
  return entries;
}

}  // namespace tessane
