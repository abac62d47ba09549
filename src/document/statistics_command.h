// The statistics of the document by texture: how much of each texture the visible meshes use,
// for the statistics dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessane {

class TRootGL;

// Texture roles as the texture library numbers them (0: a texture without a role).
enum class TTextureRole : std::uint8_t {
  None = 0,
  Door = 1,        // "门"
  Floor = 2,       // "地面"
  CounterTop = 3,  // "台面"
  Facing = 4,      // "饰面"
  Wall = 5,        // "墙面"
  Ceiling = 6,     // "天花"
  Cornice = 7,     // "顶角线"
  Skirting = 8,    // "地衬线"
  DoorCasing = 9,  // "门套线"
  Frame = 10,      // "门窗框"
};

// What an entry's figure counts.
enum class TStatisticsUnit : std::uint8_t {
  Count,              // doors and frames: a whole number
  Millimetres,        // the line roles: a length along the mesh's first line
  SquareMillimetres,  // every other role: a surface area
};

// The unit's name as the dialog shows it after the figure: "个", "毫米", "平方毫米".
std::string StatisticsUnitName(TStatisticsUnit unit);

struct TStatisticsEntry {
  std::int32_t Texture = 0;
  TTextureRole Role = TTextureRole::None;
  TStatisticsUnit Unit = TStatisticsUnit::SquareMillimetres;
  // Metres, square metres or a count, by the unit.
  double Amount = 0.0;
  // The figure in the entry's unit, rounded to a whole number ("12500").
  std::string Figure() const;
};

// Which role a texture reference has; the texture library answers (until it exists, every
// texture is without a role).
using TTextureRoleOf = std::function<TTextureRole(std::int32_t texture)>;

// One entry per texture, in the order textures are first met: every visible mesh outside
// composites that shows a texture adds to its texture's entry. Doors and frames add nothing
// here; the line roles ("顶角线", "地衬线", "门套线") add the length of the mesh's first line (for
// a region its outline, for a sweep its path), so their entries are always lengths; every other
// role adds the mesh's surface area. (Composites add entries of their own once they exist.)
std::vector<TStatisticsEntry> TextureStatistics(const TRootGL& root, const TTextureRoleOf& roleOf);

}  // namespace tessane
