// The statistics by texture: one entry per texture, areas for surfaces, lengths for the line
// roles (in millimetres whether the mesh is a region or a sweep), nothing for hidden meshes.
#include "command_fixture.h"
#include "document/statistics_command.h"

namespace tessane {
namespace {

class StatisticsTest : public CommandFixture {
 protected:
  // A textured square region of side `size` metres.
  TContourGL* TexturedSquare(float x, float size, std::int32_t texture) {
    TLineGL* outline =
        Draw({{x, 0, 0}, {x + size, 0, 0}, {x + size, size, 0}, {x, size, 0}}, okClosedLine);
    TContourGL* region = root->Meshes().MakeRegion({outline});
    region->SetTexture(texture);
    return region;
  }
};

TEST_F(StatisticsTest, SurfacesAddAreasAndLineRolesAddLengthsInMillimetres) {
  TexturedSquare(0, 2, 11);      // floor: 4 m²
  TexturedSquare(5, 1, 11);      // floor again: 1 m²
  TexturedSquare(10, 0.5f, 22);  // skirting on a region: its outline, 2 m
  TexturedSquare(20, 3, 33);     // a door adds nothing
  TContourGL* hidden = TexturedSquare(30, 1, 44);
  hidden->SetVisible(false);
  TLineGL* plain = Draw({{0, 9, 0}, {1, 9, 0}, {1, 10, 0}}, okClosedLine);
  root->Meshes().MakeRegion({plain});  // no texture: not counted

  const auto roles = [](std::int32_t texture) {
    switch (texture) {
      case 11:
        return TTextureRole::Floor;
      case 22:
        return TTextureRole::Skirting;
      case 33:
        return TTextureRole::Door;
      default:
        return TTextureRole::Wall;
    }
  };
  const std::vector<TStatisticsEntry> entries = TextureStatistics(*root, roles);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Texture, 11);
  EXPECT_EQ(entries[0].Unit, TStatisticsUnit::SquareMillimetres);
  EXPECT_EQ(entries[0].Figure(), "5000000");
  EXPECT_EQ(entries[1].Texture, 22);
  EXPECT_EQ(entries[1].Unit, TStatisticsUnit::Millimetres);
  EXPECT_EQ(entries[1].Figure(), "2000");
  EXPECT_EQ(entries[2].Unit, TStatisticsUnit::Count);
  EXPECT_EQ(entries[2].Figure(), "0");
  EXPECT_EQ(StatisticsUnitName(entries[1].Unit), "毫米");
  EXPECT_EQ(StatisticsUnitName(entries[0].Unit), "平方毫米");
}

TEST_F(StatisticsTest, WithoutTheTextureLibraryEveryTextureCountsAsASurface) {
  TexturedSquare(0, 1, 5);
  const std::vector<TStatisticsEntry> entries = TextureStatistics(*root, nullptr);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Role, TTextureRole::None);
  EXPECT_EQ(entries[0].Figure(), "1000000");
}

}  // namespace
}  // namespace tessane
