// Sweeps in a document: rings and quads carried along the path, mitres, the relative angle,
// rebuilding after their lines or nodes change (with the change's undo step), deleting, lines
// replaced under them, and the faults of the ring builder (ring stride, flipped smooth normals,
// mirroring, collinear profiles).
#include <cmath>
#include <cstring>

#include "document/command_scope.h"
#include "document/explode_command.h"
#include "document_fixture.h"
#include "geometry/matrices.h"
#include "input/select_manager.h"
#include "scene/collections.h"
#include "scene/sweeps.h"

namespace tessane {
namespace {

class SweepsTest : public DocumentFixture {
 protected:
  TLoftGL* Sweep(TLineGL* path, TLineGL* profile) {
    TLoftGL* sweep = nullptr;
    {
      TCommandScope scope(*root, TLastCommand::None);
      std::unique_ptr<TLoftGL> made = BuildSweep(*path, *profile);
      if (made) sweep = static_cast<TLoftGL*>(root->Meshes().Add(std::move(made)));
    }
    Commit();
    return sweep;
  }
  // A square outline of side 2 around the origin in the plane x = x0 (a closed profile).
  TLineGL* SquareProfile(float x0) {
    return Draw({{x0, -0.1f, 0}, {x0, 0.1f, 0}, {x0, 0.1f, 0.2f}, {x0, -0.1f, 0.2f}}, okClosedLine);
  }
  static bool AllFinite(const TMeshGL& mesh) {
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
      const TV3f p = mesh.VertexPosition(i);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
  }
  static void ExpectNear(const TV3f& a, const TV3f& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
  // How many quads of a tube face away from its axis: the centres of the rings they join.
  static std::size_t OutwardFaces(const TLoftGL& sweep) {
    const std::size_t m = sweep.RingSize();
    std::vector<TV3d> centres(sweep.VertexCount() / m);
    for (std::size_t v = 0; v < sweep.VertexCount(); ++v)
      centres[v / m] = centres[v / m] + ToDouble(sweep.VertexPosition(v)) * (1.0 / double(m));
    std::size_t outward = 0;
    for (std::size_t f = 0; f < sweep.FaceCount(); ++f) {
      TV3d c{}, axis{};
      for (std::size_t k = 0; k < 4; ++k) {
        const auto v = std::size_t(sweep.IndexAt(f * 4 + k));
        c = c + ToDouble(sweep.VertexPosition(v)) * 0.25;
        axis = axis + centres[v / m] * 0.25;
      }
      if (Dot(ToDouble(sweep.FaceNormal(f)), c - axis) > 0) ++outward;
    }
    return outward;
  }
};

TEST_F(SweepsTest, AStraightPathCarriesAnOpenProfileAsTwoRingsStandingAcrossIt) {
  TLineGL* path = Draw({{0, 0, 0}, {2, 0, 0}});
  // A profile drawn lying flat: its plane turns to stand across the path.
  TLineGL* profile = Draw({{5, 5, 0}, {5, 6, 0}, {6, 6, 0}});
  TLoftGL* sweep = Sweep(path, profile);
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->VertexCount(), 6u);
  EXPECT_EQ(sweep->FaceCount(), 2u);
  EXPECT_EQ(sweep->NormalCount(), 2u);
  EXPECT_TRUE(sweep->SectionsValid());
  EXPECT_EQ(sweep->Path(), path);
  EXPECT_EQ(sweep->Profile(), profile);
  EXPECT_EQ(path->RefCount, 1);
  EXPECT_EQ(profile->RefCount, 1);
  EXPECT_EQ(sweep->NameText().rfind("导边", 0), 0u);
  EXPECT_EQ(sweep->Colour(), (TColourRGB{255, 255, 0}));
  // Ring 0 starts at the first path node and stands in the plane x = 0; ring 1 is it moved on.
  ExpectNear(sweep->VertexPosition(0), {0, 0, 0});
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_NEAR(sweep->VertexPosition(j).x, 0.0f, 1e-5f);
    ExpectNear(sweep->VertexPosition(3 + j), sweep->VertexPosition(j) + TV3f{2, 0, 0});
  }
  // The profile keeps its shape: edge lengths 1 and 1 at a right angle.
  EXPECT_NEAR(Length(sweep->VertexPosition(1) - sweep->VertexPosition(0)), 1.0, 1e-5);
  EXPECT_NEAR(Length(sweep->VertexPosition(2) - sweep->VertexPosition(0)), std::sqrt(2.0), 1e-5);
  ExpectConsistent();
  EXPECT_EQ(BuildSweep(*path, *path), nullptr);
}

TEST_F(SweepsTest, AClosedSquarePathMitresEveryCornerAndClosesWithoutASeam) {
  TLineGL* path = Draw({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, okClosedLine);
  TLineGL* profile = SquareProfile(10);
  TLoftGL* sweep = Sweep(path, profile);
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->VertexCount(), 16u);
  EXPECT_EQ(sweep->FaceCount(), 16u);  // 4 rings x 4 strips, the last ring joined to the first
  // Every ring lies on the mitre plane of its corner: x + y = 4 at (4, 0), y = x at (4, 4)...
  const TV3f corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const TV3f bisectors[] = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, 1, 0}};
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_NEAR(Dot(sweep->VertexPosition(k * 4 + j) - corners[k], bisectors[k]), 0.0, 1e-5)
          << "ring " << k << " point " << j;
  // The closing quads use ring 3 and ring 0 themselves.
  bool closing = false;
  for (std::size_t f = 0; f < sweep->FaceCount(); ++f)
    closing |= sweep->IndexAt(f * 4) == 12 && sweep->IndexAt(f * 4 + 1) == 0;
  EXPECT_TRUE(closing);
  EXPECT_EQ(OutwardFaces(*sweep) == 0 || OutwardFaces(*sweep) == 16, true);
  ExpectConsistent();
}

TEST_F(SweepsTest, MovingAPathNodeRebuildsWithTheMoveAndUndoGivesTheOldRingsBack) {
  TLineGL* path = Draw({{0, 0, 0}, {2, 0, 0}});
  TLineGL* other = Draw({{0, 5, 0}, {1, 5, 0}});
  TLoftGL* sweep = Sweep(path, Draw({{9, 0, 0}, {9, 1, 0}, {9, 1, 1}}));
  const std::vector<std::int32_t> before = sweep->Data().Cells();
  const std::size_t steps = root->Recycle().StepCount();

  // A node of an unrelated line moves: the sweep stays as it is.
  {
    TCommandScope scope(*root, TLastCommand::None);
    other->NodeAt(1)->SetPosition({1, 6, 0});
  }
  Commit();
  EXPECT_EQ(sweep->Data().Cells(), before);

  {
    TCommandScope scope(*root, TLastCommand::None);
    path->NodeAt(1)->SetPosition({0, 3, 0});
  }
  Commit();
  EXPECT_EQ(root->Recycle().StepCount(), steps + 2);
  ExpectNear(sweep->VertexPosition(3), sweep->VertexPosition(0) + TV3f{0, 3, 0});
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(sweep->Data().Cells(), before);
  ExpectConsistent();
}

TEST_F(SweepsTest, DeletingTheProfileTakesTheSweepAndUndoBringsBothBack) {
  TLineGL* path = Draw({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  TLineGL* profile = Draw({{9, 0, 0}, {9, 1, 0}, {9, 1, 1}});
  TLoftGL* sweep = Sweep(path, profile);
  const std::string before = Picture();
  root->SelectManager().AddObjects({profile});
  root->DeleteSelection();
  Commit();
  EXPECT_EQ(root->Meshes().Count(), 0u);
  EXPECT_EQ(path->RefCount, 0);
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_EQ(Picture(), before);
  EXPECT_TRUE(root->Meshes().Holds(*sweep));
  EXPECT_EQ(sweep->RelativeAngle(), 0);
  ExpectConsistent();
}

TEST_F(SweepsTest, TheRelativeAngleTurnsTheProfileAboutThePathAndIsKeptInOneTurn) {
  TLineGL* path = Draw({{0, 0, 0}, {0, 0, 3}});
  // Profile already across the path (in the plane z = 0): (0,0) -> (1,0).
  TLoftGL* sweep = Sweep(path, Draw({{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}}));
  const TV3f before = sweep->VertexPosition(1) - sweep->VertexPosition(0);
  sweep->SetRelativeAngle(90);
  const TV3f after = sweep->VertexPosition(1) - sweep->VertexPosition(0);
  // A quarter turn about the path direction (z): perpendicular, same length, still across.
  EXPECT_NEAR(Dot(before, after), 0.0, 1e-5);
  EXPECT_NEAR(Length(after), Length(before), 1e-5);
  EXPECT_NEAR(after.z, 0.0f, 1e-5f);
  for (auto [typed, stored] : {std::pair{360, 0}, {-90, 270}, {725, 5}}) {
    sweep->SetRelativeAngle(typed);
    EXPECT_EQ(sweep->RelativeAngle(), stored) << typed;
  }
  // The property bar's row 9 takes the same path.
  TOptionInput input;
  input.Kind = TOptionKind::Int;
  input.Value = std::int32_t{-450};
  EXPECT_TRUE(SetMeshOption(*sweep, 9, input));
  EXPECT_EQ(sweep->RelativeAngle(), 270);
  EXPECT_EQ(MeshOptionCount(*sweep), 11);
}

// Faults of the ring builder: each case must give whole rings of finite points.
TEST_F(SweepsTest, EveryRingHasOnePointPerProfileNodeAndNoPointIsNaN) {
  struct Case {
    const char* name;
    std::vector<TV3f> path;
    std::vector<TV3f> profile;
    std::size_t rings;
  };
  const Case cases[] = {
      // The path doubles back on itself: the incoming segment lies in the bisector "plane".
      {"path doubling back",
       {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}},
       {{9, 0, 0}, {9, 1, 0}, {9, 1, 1}},
       3},
      {"repeated path node",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 2, 0}},
       {{9, 0, 0}, {9, 1, 0}},
       3},
      {"collinear profile",
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}},
       {{9, 0, 0}, {9, 1, 0}, {9, 2, 0}},
       3},
      {"profile along the path", {{0, 0, 0}, {2, 0, 0}}, {{5, 0, 0}, {6, 0, 0}, {7, 0, 0}}, 2},
      {"all path nodes in one place", {{1, 1, 1}, {1, 1, 1}}, {{9, 0, 0}, {9, 1, 0}, {9, 1, 1}}, 1},
      {"two-node profile", {{0, 0, 0}, {0, 3, 0}, {3, 3, 1}}, {{9, 0, 0}, {9, 0, 1}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLoftGL* sweep = Sweep(Draw(c.path), Draw(c.profile));
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->VertexCount(), c.rings * c.profile.size());
    EXPECT_EQ(sweep->RingSize(), c.profile.size());
    EXPECT_TRUE(sweep->SectionsValid());
    EXPECT_TRUE(AllFinite(*sweep));
    for (std::size_t f = 0; f < sweep->FaceCount(); ++f) {
      const TV3f n = sweep->FaceNormal(f);
      EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    }
  }
  ExpectConsistent();
}

TEST_F(SweepsTest, AFlippedSmoothSweepTurnsItsNormalsOnceAlsoAfterARebuild) {
  auto make = [&](bool flipped) {
    TLoftGL* sweep = Sweep(Draw({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), SquareProfile(9));
    sweep->SetSmooth(true);
    if (flipped) sweep->SetFlip(true);
    sweep->SetRelativeAngle(30);  // a rebuild with the flags set
    return sweep;
  };
  TLoftGL* plain = make(false);
  TLoftGL* flipped = make(true);
  ASSERT_EQ(plain->NormalCount(), plain->VertexCount());
  ASSERT_EQ(flipped->NormalCount(), flipped->VertexCount());
  for (std::size_t v = 0; v < plain->VertexCount(); ++v) {
    const TV3f a = UnpackNormal(plain->Data()[plain->NormalsAt() + v]);
    const TV3f b = UnpackNormal(flipped->Data()[flipped->NormalsAt() + v]);
    ExpectNear(b, -a, 0.02f);
  }
  // The flipped sweep's normals agree with its (reversed) faces.
  for (std::size_t f = 0; f < flipped->FaceCount(); ++f) {
    const auto v = std::size_t(flipped->IndexAt(f * 4));
    EXPECT_GT(Dot(flipped->FaceNormal(f), UnpackNormal(flipped->Data()[flipped->NormalsAt() + v])),
              0.0);
  }
}

TEST_F(SweepsTest, MirroringASweepWithItsLinesKeepsItsFacesOutward) {
  TLineGL* path = Draw({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, okClosedLine);
  TLineGL* profile = SquareProfile(10);
  TLoftGL* sweep = Sweep(path, profile);
  if (OutwardFaces(*sweep) == 0) sweep->SetFlip(true);
  Commit();
  ASSERT_EQ(OutwardFaces(*sweep), 16u);
  for (TLineGL* selected : {path, profile}) {
    SCOPED_TRACE(selected == path ? "sweep and path" : "sweep, path and profile");
    root->SelectManager().ClearSelection();
    root->SelectManager().AddObjects({sweep, selected});
    {
      TCommandScope scope(*root, TLastCommand::None);
      root->SelectManager().TransformSelection(MirrorMatrix({1, 0, 0}, {1, 0, 0}), 4);
    }
    Commit();
    EXPECT_EQ(OutwardFaces(*sweep), 16u);
    ExpectConsistent();
  }
}

TEST_F(SweepsTest, ALineReplacedEverywhereKeepsItsSweepsOnTheLineThatTakesItsPlace) {
  TLineGL* path = Draw({{0, 0, 0}, {2, 0, 0}});
  TLineGL* profile = Draw({{9, 0, 0}, {9, 1, 0}, {9, 1, 1}});
  TLoftGL* sweep = Sweep(path, profile);
  TLineGL* region = Draw({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, okClosedLine);
  root->Meshes().MakeRegion({region});
  TLineGL* longer = Draw({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}});
  {
    TCommandScope scope(*root, TLastCommand::None);
    root->ReplaceEverywhere(*path, {longer});
    Lines().Remove(*path);
  }
  Commit();
  ASSERT_TRUE(root->Meshes().Holds(*sweep));
  EXPECT_EQ(sweep->Path(), longer);
  EXPECT_EQ(longer->RefCount, 1);
  EXPECT_EQ(sweep->VertexCount(), 9u);  // rebuilt along the three nodes of the new path
  ExpectConsistent();
  // Replaced by nothing that can carry it, the sweep goes with the line.
  {
    TCommandScope scope(*root, TLastCommand::None);
    root->ReplaceEverywhere(*profile, {});
  }
  Commit();
  EXPECT_FALSE(root->Meshes().Holds(*sweep));
  ExpectConsistent();
  ASSERT_TRUE(root->Undo());
  Commit();
  EXPECT_TRUE(root->Meshes().Holds(*sweep));
  EXPECT_EQ(sweep->Profile(), profile);
  ExpectConsistent();
}

TEST_F(SweepsTest, VertexColoursAndTextureCoordinatesFollowARebuild) {
  TLineGL* path = Draw({{0, 0, 0}, {2, 0, 0}});
  TLineGL* profile = Draw({{9, 0, 0}, {9, 1, 0}, {9, 1, 1}});
  TLoftGL* sweep = Sweep(path, profile);
  sweep->SetVertexColouring(true);
  ASSERT_EQ(sweep->ColourMode(), cmVertex);
  EXPECT_EQ(sweep->ColourCells(), 6u + 2 * 5);
  const std::int32_t red = PackColour({255, 0, 0}, 255);
  sweep->SetVertexColour(*path->NodeAt(1), red);
  EXPECT_EQ(sweep->VertexColourOf(*path->NodeAt(1)), red);
  // A node added to the path keeps the colours of the others.
  {
    TCommandScope scope(*root, TLastCommand::None);
    auto node = std::make_unique<TVertexGL>(TV3f{2, 2, 0});
    TVertexGL* raw = Nodes().Add(std::move(node));
    path->AddNode(raw);
  }
  Commit();
  EXPECT_EQ(sweep->VertexCount(), 9u);
  EXPECT_EQ(sweep->VertexColourOf(*path->NodeAt(1)), red);
  EXPECT_EQ(sweep->ColourCells(), 9u + 2 * 6);

  sweep->SetTexture(1);
  ASSERT_EQ(sweep->ColourMode(), cmTexture);
  EXPECT_EQ(sweep->ColourCells(), sweep->IndexCount() + 2);
  // The span is the longest run, along the path between ring centres (the mitre at the corner
  // cuts it short of the 4 m of the path's nodes), longer than the profile's 2 m.
  float span;
  const std::int32_t spanCell = sweep->ColourCell(1);
  std::memcpy(&span, &spanCell, sizeof span);
  EXPECT_GT(span, 2.0f);
  EXPECT_LT(span, 4.0f);
  sweep->SetFitted(true);
  {
    TCommandScope scope(*root, TLastCommand::None);
    path->NodeAt(2)->SetPosition({2, 3, 0});
  }
  Commit();
  EXPECT_TRUE(sweep->IsFitted());
  EXPECT_EQ(sweep->ColourCells(), sweep->IndexCount() + 2);
  ExpectConsistent();
}

TEST_F(SweepsTest, ExplodingASweepLeavesRegionsFacingAsItsQuadsOverNewLinesAndNodes) {
  struct Case {
    const char* name;
    std::vector<TV3f> path;
    std::uint8_t pathKind;
    std::size_t regions;
  };
  const Case cases[] = {
      {"open path", {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {5, 2, 0}}, okOpenLine, 4},
      {"closed path", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, okClosedLine, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLineGL* path = Draw(c.path, c.pathKind);
    TLoftGL* sweep = Sweep(path, SquareProfile(10));
    sweep->SetFlip(true);
    sweep->SetColour({10, 200, 30});
    Commit();
    double area = 0.0;
    TV3d facing{};
    for (std::size_t f = 0; f < sweep->FaceCount(); ++f) {
      TV3d q[4];
      for (std::size_t k = 0; k < 4; ++k)
        q[k] = ToDouble(sweep->VertexPosition(std::size_t(sweep->IndexAt(f * 4 + k))));
      area +=
          0.5 * (Length(Cross(q[1] - q[0], q[2] - q[0])) + Length(Cross(q[2] - q[0], q[3] - q[0])));
      facing = facing + ToDouble(sweep->FaceNormal(f));
    }
    const std::string before = Picture();
    const std::size_t meshes = root->Meshes().Count();
    root->SelectManager().AddObjects({sweep});
    const TExplodeResult result = ExplodeSelection(*root);
    Commit();
    EXPECT_EQ(result.SweepsExploded, 1u);
    EXPECT_FALSE(root->Meshes().Holds(*sweep));
    EXPECT_FALSE(Lines().Holds(*path));
    ASSERT_EQ(root->Meshes().Count(), meshes - 1 + c.regions);
    double regionArea = 0.0;
    TV3d regionFacing{};
    for (std::size_t i = meshes - 1; i < root->Meshes().Count(); ++i) {
      const auto* region = dynamic_cast<const TContourGL*>(root->Meshes().Items(i));
      ASSERT_NE(region, nullptr);
      EXPECT_EQ(region->Colour(), (TColourRGB{10, 200, 30}));
      EXPECT_TRUE(region->IsFlipped());
      regionArea += region->Area();
      for (std::size_t f = 0; f < region->FaceCount(); ++f)
        regionFacing = regionFacing + ToDouble(region->FaceNormal(f)) * 0.5;
    }
    // Each quad became two triangles: the same surface facing the same way.
    EXPECT_NEAR(regionArea, area, 1e-3 * area);
    EXPECT_NEAR(regionFacing.x, facing.x, 1e-3);
    EXPECT_NEAR(regionFacing.y, facing.y, 1e-3);
    EXPECT_NEAR(regionFacing.z, facing.z, 1e-3);
    ExpectConsistent();
    ASSERT_TRUE(root->Undo());
    Commit();
    EXPECT_EQ(Picture(), before);
    ExpectConsistent();
  }
}

}  // namespace
}  // namespace tessane
