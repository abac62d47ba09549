// Sweeps in project files: sweep records become sweeps over the loaded path and profile with their
// stored rings, are written among the regions in collection order, and a project with sweeps in
// every colour mode reads back into the same file byte for byte. A sweep whose stored sections
// do not describe a drawable sweep is built again from its lines; one over a line left out is
// left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "formats/lit_bytes.h"
#include "formats/lit_document.h"
#include "geometry/byte_fields.h"
#include "scene/consistency.h"
#include "scene/sweeps.h"

namespace tessane {
namespace {

using littest::Bytes;

class LitSweepsTest : public ::testing::Test {
 protected:
  LitSweepsTest() {
    ResetNameNumbers();
    AppOptions() = TAppOptions{};
    MeshSettings() = TMeshSettings{};
  }

  static TLineGL* Line(TLitStandaloneDocument& d, std::uint8_t kind,
                       std::initializer_list<TV3f> points) {
    auto line = std::make_unique<TLineGL>();
    line->Kind = kind;
    for (const TV3f& p : points) line->AddNode(d.Nodes.Add(std::make_unique<TVertexGL>(p)));
    return d.Lines.Add(std::move(line));
  }
  static TLoftGL* Sweep(TLitStandaloneDocument& d, TLineGL* path, TLineGL* profile) {
    return static_cast<TLoftGL*>(d.Meshes.Add(BuildSweep(*path, *profile)));
  }

  // A region, then three sweeps: a plain one turned by 30 degrees, one with node colours, one
  // textured and flipped (the same profile under two sweeps).
  void Build(TLitStandaloneDocument& d) {
    TLineGL* floor = Line(d, okClosedLine, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
    TLineGL* skirting = Line(d, okOpenLine, {{9, 0, 0}, {9, 0.01f, 0}, {9, 0.01f, 0.1f}});
    TLineGL* path = Line(d, okOpenLine, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
    TLineGL* frame = Line(d, okClosedLine, {{9, 1, 0}, {9, 1.1f, 0}, {9, 1.1f, 0.1f}});
    d.Textures = {{"oak.bmp", 0, 0, 600, 600, 0, 0, 0, 0, 0}};
    d.Meshes.MakeRegion({floor});
    TLoftGL* plain = Sweep(d, path, skirting);
    plain->SetRelativeAngle(30);
    TLoftGL* coloured = Sweep(d, floor, frame);
    coloured->SetVertexColouring(true);
    coloured->SetVertexColour(*frame->NodeAt(1), PackColour({9, 8, 7}, 255));
    coloured->SetSmooth(true);
    TLoftGL* textured = Sweep(d, path, frame);
    textured->SetFlip(true);
    textured->SetTexture(1);
    for (TbaseColl* coll : std::vector<TbaseColl*>{&d.Nodes, &d.Lines, &d.Meshes})
      coll->ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
  }
};

TEST_F(LitSweepsTest, SweepsSurviveSaveAndLoadByteForByte) {
  TLitStandaloneDocument d;
  Build(d);
  ASSERT_TRUE(CheckSceneConsistency({d.Nodes, d.Lines, d.Meshes, d.Solids}).empty());
  std::size_t unwritten = 99;
  const Bytes first = TLitWriter(d.Refs()).Write(MakeLitHeader(3), &unwritten);
  EXPECT_EQ(unwritten, 0u);

  const TLitReadResult read = ReadLitContent(first);
  ASSERT_EQ(read.Status, TLitStatus::Complete) << read.Problem;
  const TLitContent& c = read.Content;
  ASSERT_EQ(c.Meshes.size(), 4u);
  const TLitMesh& plain = c.Meshes[1];
  EXPECT_EQ(plain.Tag, TLitTag::Sweep);
  EXPECT_EQ(plain.Head.Kind, okSweep);
  EXPECT_EQ(plain.LineCount, 2);
  // 13 nodes, then the lines: the path (id 15) and the skirting (id 14).
  EXPECT_EQ(plain.Cells[0], 13u + 2u);
  EXPECT_EQ(plain.Cells[1], 13u + 1u);
  EXPECT_EQ(plain.VertexCount, 9);
  EXPECT_EQ(plain.Cells.size(), 2u + 27u + 16u + 4u + 1u);
  EXPECT_EQ(GetU32(plain.Fields.data() + 28), 30u);
  const TLitMesh& coloured = c.Meshes[2];
  EXPECT_EQ(coloured.ColourMode, cmVertex);
  // Vertex cells, one colour per path and profile node, then those nodes as ids.
  EXPECT_EQ(coloured.MappingCount, coloured.VertexCount + 2 * (4 + 3));
  EXPECT_EQ(coloured.Cells.back(), 12u);  // the frame's last node
  EXPECT_EQ(c.Meshes[3].ColourMode, cmTexture);
  EXPECT_EQ(c.Lines[1].Head.RefCount, 1);
  EXPECT_EQ(c.Lines[3].Head.RefCount, 2);
  EXPECT_EQ(WriteLitContent(c), first);

  TLitStandaloneDocument e;
  const TLitLoadReport report = TLitReader(e.Refs()).LoadBytes(first);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_EQ(report.RegionsAdded, 1u);
  EXPECT_EQ(report.SweepsAdded, 3u);
  EXPECT_EQ(report.Unbound, 0u);
  EXPECT_TRUE(CheckSceneConsistency({e.Nodes, e.Lines, e.Meshes, e.Solids}).empty());
  auto* loaded = dynamic_cast<TLoftGL*>(e.Meshes.Items(1));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->RelativeAngle(), 30);
  EXPECT_EQ(loaded->Path(), e.Lines.Items(2));
  EXPECT_FALSE(loaded->IsDegenerate());
  auto* original = static_cast<TLoftGL*>(d.Meshes.Items(1));
  for (std::size_t i = 0; i < original->VertexCount(); ++i) {
    EXPECT_EQ(loaded->VertexPosition(i).x, original->VertexPosition(i).x);
    EXPECT_EQ(loaded->VertexPosition(i).z, original->VertexPosition(i).z);
  }
  auto* colouredSweep = static_cast<TLoftGL*>(e.Meshes.Items(2));
  EXPECT_EQ(colouredSweep->VertexColourOf(*e.Lines.Items(3)->NodeAt(1)),
            PackColour({9, 8, 7}, 255));
  EXPECT_EQ(TLitWriter(e.Refs()).Write(MakeLitHeader(3)), first);
}

TEST_F(LitSweepsTest, DamagedSweepSectionsAreBuiltAgainAndASweepOverALeftOutLineIsLeftOut) {
  TLitStandaloneDocument d;
  Build(d);
  TLitContent c = ReadLitContent(TLitWriter(d.Refs()).Write(MakeLitHeader(3))).Content;
  c.Meshes.erase(c.Meshes.begin());  // (the region would refuse the file over a left-out line)
  // An index beyond the vertices, and a normal count that fits nothing.
  TLitMesh& coloured = c.Meshes[1];
  coloured.Cells[std::size_t(2 + coloured.VertexCount * 3)] = 500;
  TLitMesh& textured = c.Meshes[2];
  const auto normalsAt =
      static_cast<std::ptrdiff_t>(2 + textured.VertexCount * 3 + textured.FirstIndexCount);
  ASSERT_EQ(textured.SecondIndexCount, 6);
  textured.SecondIndexCount = 1;
  textured.Cells.erase(textured.Cells.begin() + normalsAt + 1,
                       textured.Cells.begin() + normalsAt + 6);
  // The plain sweep's profile becomes a line of one node, which is left out.
  c.Lines[1].Nodes.resize(1);
  TLitStandaloneDocument e;
  const TLitLoadReport report = TLitReader(e.Refs()).LoadBytes(WriteLitContent(c));
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_EQ(report.SweepsAdded, 2u);
  ASSERT_EQ(e.Meshes.Count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    auto* sweep = static_cast<TLoftGL*>(e.Meshes.Items(i));
    sweep->Repair();
    EXPECT_TRUE(sweep->SectionsValid());
    EXPECT_EQ(sweep->VertexCount(), i == 0 ? 12u : 9u);
    EXPECT_EQ(sweep->NormalCount(), i == 0 ? sweep->VertexCount() : sweep->FaceCount());
  }
  EXPECT_TRUE(CheckSceneConsistency({e.Nodes, e.Lines, e.Meshes, e.Solids}).empty());
}

TEST_F(LitSweepsTest, TheCommandLineCountsAndDrawsSweeps) {
  TLitStandaloneDocument d;
  Build(d);
  const auto dir = std::filesystem::temp_directory_path() / "tessane_lit_sweeps";
  std::filesystem::create_directories(dir);
  const auto file = dir / "sweeps.lit";
  ASSERT_TRUE(TLitWriter(d.Refs()).Save(file.string()).Saved);
  const std::string command = std::string("'") + TESSANE_CLI + "' info '" + file.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(out.find("\"regions\":1,\"sweeps\":3"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessane
