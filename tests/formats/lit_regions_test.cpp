// Regions in project files: region records become regions of the mesh collection, regions are
// written after the line-type objects, and a project of nodes, lines and regions reads back into
// the same file byte for byte. Broken region records refuse the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "formats/lit_bytes.h"
#include "formats/lit_document.h"
#include "scene/consistency.h"
#include "scene/meshes.h"

namespace tessane {
namespace {

using littest::Body;
using littest::Bytes;
using littest::File;

class LitRegionsTest : public ::testing::Test {
 protected:
  LitRegionsTest() {
    ResetNameNumbers();
    AppOptions() = TAppOptions{};
    MeshSettings() = TMeshSettings{};
  }

  static std::vector<std::string> Problems(TLitStandaloneDocument& d) {
    return CheckSceneConsistency({d.Nodes, d.Lines, d.Meshes, d.Solids});
  }
  static TLineGL* Closed(TLitStandaloneDocument& d, std::initializer_list<TV3f> points) {
    auto line = std::make_unique<TLineGL>();
    line->Kind = okClosedLine;
    for (const TV3f& p : points) line->AddNode(d.Nodes.Add(std::make_unique<TVertexGL>(p)));
    return d.Lines.Add(std::move(line));
  }
  static TContourGL* Mesh(TLitStandaloneDocument& d, std::size_t i) {
    return dynamic_cast<TContourGL*>(d.Meshes.Items(i));
  }

  // Three regions with every kind of section:
  //  - "square": a square with a hole, a split pair along its diagonal, smooth normals, vertex
  //    colours (one of its own) and transparency 30, so it is in the translucent block;
  //  - "tri": a triangle in one colour, self-illuminated, single-sided and flipped, hidden and in
  //    the hide list;
  //  - "tex": a textured square that also names the square's outline (which two regions use).
  // The texture table holds an unused texture before the used one.
  void BuildRegionDocument(TLitStandaloneDocument& d) {
    outline = Closed(d, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    TLineGL* hole = Closed(d, {{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}});
    TLineGL* triangle = Closed(d, {{5, 0, 0}, {7, 0, 0}, {6, 2, 0}});
    TLineGL* quad = Closed(d, {{0, 5, 0}, {3, 5, 0}, {3, 7, 0}, {0, 7, 0}});
    d.Textures = {{"unused.bmp"}, {"wood.bmp", 10, -20, 1000, 500, 90, 3, -5, 6, 7}};

    TContourGL* square = d.Meshes.MakeRegion({outline, hole});
    ASSERT_NE(square, nullptr);
    TVertexGL* n0 = outline->NodeAt(0);
    TVertexGL* n1 = outline->NodeAt(1);
    TVertexGL* n2 = outline->NodeAt(2);
    TVertexGL* n3 = outline->NodeAt(3);
    square->Rebuild(nullptr, {n0, n1, n2, n0, n2, n3}, {n0, n2});
    ASSERT_EQ(square->SplitPairCount(), 1u);
    square->SetSmooth(true);
    square->SetVertexColouring(true);
    square->SetTransparency(30);
    square->SetVertexColour(*n1, PackColour({1, 2, 3}, 200));

    TContourGL* tri = d.Meshes.MakeRegionFromLine(*triangle);
    ASSERT_NE(tri, nullptr);
    tri->SetColour({10, 20, 30});
    tri->SetSelfIllum(40);
    tri->SetDoubleSided(false);
    tri->SetFlip(true);
    tri->StateBits = 1;
    d.HideList = {tri};

    TContourGL* tex = d.Meshes.MakeRegion({quad, outline});
    ASSERT_NE(tex, nullptr);
    tex->SetTexture(2);
    ASSERT_EQ(tex->ColourCells(), tex->IndexCount() + 2);

    // Loaded objects carry no change state.
    for (TbaseColl* coll : std::vector<TbaseColl*>{&d.Nodes, &d.Lines, &d.Meshes})
      coll->ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
  }

  // The regions of two documents are the same, cell by cell, once references are taken as
  // positions in their collections (and texture references as texture records).
  static void ExpectSameRegions(TLitStandaloneDocument& d, TLitStandaloneDocument& e) {
    ASSERT_EQ(d.Meshes.Count(), e.Meshes.Count());
    EXPECT_EQ(d.Meshes.OpaqueCount(), e.Meshes.OpaqueCount());
    for (std::size_t m = 0; m < d.Meshes.Count(); ++m) {
      SCOPED_TRACE(m);
      const TContourGL* a = Mesh(d, m);
      const TContourGL* b = Mesh(e, m);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->NameText(), a->NameText());
      EXPECT_EQ(b->StateBits, a->StateBits);
      EXPECT_EQ(b->Fields(), a->Fields());
      ASSERT_EQ(b->Data().Count(), a->Data().Count());
      for (std::size_t i = 0; i < a->LineCount(); ++i)
        EXPECT_EQ(e.Lines.IndexOf(b->Line(i)), d.Lines.IndexOf(a->Line(i)));
      for (std::size_t i = 0; i < a->VertexCount(); ++i)
        EXPECT_EQ(e.Nodes.IndexOf(b->Vertex(i)), d.Nodes.IndexOf(a->Vertex(i)));
      for (std::size_t i = a->IndicesAt(); i < a->SplitAt(); ++i) {
        if (a->ColourMode() == cmTexture && i == a->ColoursAt()) continue;
        EXPECT_EQ(b->Data()[i], a->Data()[i]) << "cell " << i;
      }
      if (a->ColourMode() == cmTexture) {
        EXPECT_EQ(e.Textures.at(std::size_t(b->Texture() - 1)),
                  d.Textures.at(std::size_t(a->Texture() - 1)));
      }
      ASSERT_EQ(b->SplitPairCount(), a->SplitPairCount());
      for (std::size_t p = 0; p < a->SplitPairCount(); ++p)
        for (int end : {0, 1})
          EXPECT_EQ(e.Nodes.IndexOf(b->SplitNode(p, end)), d.Nodes.IndexOf(a->SplitNode(p, end)));
    }
  }

  TLineGL* outline = nullptr;
};

TEST_F(LitRegionsTest, RegionsSurviveSaveAndLoadByteForByte) {
  TLitStandaloneDocument d;
  BuildRegionDocument(d);
  ASSERT_TRUE(Problems(d).empty());
  std::size_t unwritten = 99;
  const Bytes first = TLitWriter(d.Refs()).Write(MakeLitHeader(5), &unwritten);
  EXPECT_EQ(unwritten, 0u);
  d.Meshes.ForEach([](TPickAbleObject& o) { EXPECT_EQ(o.Tag, 0); });

  // The records as written: regions after the 4 line-type objects (ids 19, 20, 21 after 15 nodes
  // and 4 lines), opaque ones first; the lines count the regions using them; only the used
  // texture, numbered 0.
  const TLitReadResult read = ReadLitContent(first);
  ASSERT_EQ(read.Status, TLitStatus::Complete) << read.Problem;
  const TLitContent& c = read.Content;
  ASSERT_EQ(c.Textures.size(), 1u);
  EXPECT_EQ(c.Textures[0], d.Textures[1]);
  ASSERT_EQ(c.Lines.size(), 4u);
  EXPECT_EQ(c.Lines[0].Head.RefCount, 2);  // the outline: the square and the textured region
  EXPECT_EQ(c.Lines[1].Head.RefCount, 1);
  ASSERT_EQ(c.Meshes.size(), 3u);
  const TLitMesh& tri = c.Meshes[0];
  const TLitMesh& tex = c.Meshes[1];
  const TLitMesh& square = c.Meshes[2];
  EXPECT_EQ(tri.Head.Kind, okRegion);
  EXPECT_EQ(tri.Head.StateBits, 1);
  EXPECT_EQ(tri.Cells[0], 15u + 2u);  // the triangle line
  EXPECT_EQ(tri.Fields[0], mfShading | mfFlip);
  EXPECT_EQ(tri.Fields[3], 40);
  EXPECT_EQ(c.HideList, (std::vector<std::uint32_t>{19}));
  EXPECT_EQ(tex.ColourMode, cmTexture);
  EXPECT_EQ(tex.Cells[static_cast<std::size_t>(tex.LineCount + tex.VertexCount +
                                               tex.FirstIndexCount + tex.SecondIndexCount)],
            0u);
  EXPECT_EQ(square.ColourMode, cmVertex);
  EXPECT_EQ(square.Fields[2], 30);
  EXPECT_EQ(square.LineCount, 2);
  EXPECT_EQ(square.SecondIndexCount, square.VertexCount);  // smooth: one normal per vertex
  EXPECT_EQ(square.Cells.back(), 2u);                      // the split pair n0-n2
  EXPECT_EQ(square.Cells[square.Cells.size() - 2], 0u);
  // The file writer gives the same bytes from the content.
  EXPECT_EQ(WriteLitContent(c), first);
  EXPECT_EQ(TLitWriter(d.Refs()).Content(MakeLitHeader(5)).Meshes, c.Meshes);

  TLitStandaloneDocument e;
  const TLitLoadReport report = TLitReader(e.Refs()).LoadBytes(first);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_EQ(report.RegionsAdded, 3u);
  EXPECT_EQ(report.Unbound, 0u);
  EXPECT_EQ(report.Dropped, 0u);
  EXPECT_TRUE(Problems(e).empty());
  EXPECT_EQ(e.Lines.Items(0)->RefCount, 2);
  EXPECT_EQ(e.HideList, (std::vector<TPickAbleObject*>{e.Meshes.Items(0)}));
  ExpectSameRegions(d, e);
  EXPECT_EQ(TLitWriter(e.Refs()).Write(MakeLitHeader(5)), first);

  // The loaded square finds its vertices and has its area.
  const TContourGL* loaded = Mesh(e, 2);
  EXPECT_GE(loaded->IndexOfVertex(*e.Nodes.Items(1)), 0);
  EXPECT_NEAR(loaded->Area(), 16.0, 1e-4);
}

// Merging a project into itself adds its regions on the merged lines and nodes; the texture
// table keeps one record per texture.
TEST_F(LitRegionsTest, MergeAddsRegionsOnTheMergedObjects) {
  TLitStandaloneDocument d;
  BuildRegionDocument(d);
  const Bytes bytes = TLitWriter(d.Refs()).SaveBytes(2);
  const TLitLoadReport report = TLitReader(d.Refs()).MergeBytes(bytes);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_EQ(report.RegionsAdded, 3u);
  // Opaque: triangle, textured, merged triangle, merged textured; then both squares.
  ASSERT_EQ(d.Meshes.Count(), 6u);
  EXPECT_EQ(d.Meshes.OpaqueCount(), 4u);
  EXPECT_EQ(d.Textures.size(), 2u);
  EXPECT_TRUE(Problems(d).empty());
  EXPECT_EQ(outline->RefCount, 2);
  EXPECT_EQ(d.Lines.Items(4)->RefCount, 2);  // the merged outline
  for (std::size_t m : {2u, 3u, 5u}) {
    const TContourGL* region = Mesh(d, m);
    for (std::size_t i = 0; i < region->LineCount(); ++i)
      EXPECT_GE(d.Lines.IndexOf(region->Line(i)), 4) << m;
    for (std::size_t i = 0; i < region->VertexCount(); ++i)
      EXPECT_GE(d.Nodes.IndexOf(region->Vertex(i)), 15) << m;
  }
  EXPECT_EQ(Mesh(d, 3)->Texture(), Mesh(d, 1)->Texture());
}

// A region whose texture is not in the table, or whose line is not written, cannot be written:
// it is left out and counted, and the file stays loadable.
TEST_F(LitRegionsTest, RegionsThatCannotBeWrittenAreCountedNotBroken) {
  TLitStandaloneDocument d;
  BuildRegionDocument(d);
  Mesh(d, 1)->SetTexture(7);
  std::size_t unwritten = 0;
  const Bytes bytes = TLitWriter(d.Refs()).Write(MakeLitHeader(1), &unwritten);
  EXPECT_EQ(unwritten, 1u);
  const TLitReadResult read = ReadLitContent(bytes);
  ASSERT_EQ(read.Status, TLitStatus::Complete) << read.Problem;
  EXPECT_EQ(read.Content.Meshes.size(), 2u);
  EXPECT_TRUE(read.Content.Textures.empty());
  EXPECT_EQ(read.Content.Meshes[1].ColourMode, cmVertex);
}

// A file made by hand from the record tables: region fields and cells become the region's, and
// the writer gives back the same line and region records.
TEST_F(LitRegionsTest, HandMadeRegionLoadsAndIsWrittenBackTheSame) {
  File f;
  f.Record(0).Record(1, littest::CameraBody());
  for (int i = 0; i < 4; ++i)
    f.Record(2, littest::NodeBody("n", float(i % 3 != 0), float(i / 2), 0));
  Body line;
  line.Head(okClosedLine, "L", 0, 0, 0, 0, 0, 0, /*refs*/ 1)
      .LineFields(1, 1, -1, 0, 0, 0)
      .Ids({0, 1, 2, 3});
  Body region;
  region.Head(okRegion, "F", /*hidden*/ 1);
  region.U8(mfSmooth | mfShading).U8(cmVertex).U8(20).U8(5);
  region.U32(1).U32(4).U32(6).U32(4).U32(4).U32(0);
  region.U32(1 + 4 + 6 + 4 + 4 + 2).U32(4);          // cell count, the line
  region.U32(0).U32(1).U32(2).U32(3);                // vertices
  region.U32(0).U32(1).U32(2).U32(0).U32(2).U32(3);  // indices
  for (int i = 0; i < 4; ++i) region.U32(0x007F0000);
  for (std::uint32_t i = 0; i < 4; ++i) region.U32(0xCC000000u | (i * 40));
  region.U32(1).U32(3);  // split pair
  File records;
  records.bytes.clear();
  records.Record(3, line).Record(9, region);
  f.bytes.insert(f.bytes.end(), records.bytes.begin(), records.bytes.end());
  f.Record(6, littest::SettingsBody(24, 640, 480)).End();

  TLitStandaloneDocument d;
  const TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(f.bytes);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  ASSERT_EQ(d.Meshes.Count(), 1u);
  EXPECT_TRUE(Problems(d).empty());
  const TContourGL* r = Mesh(d, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Fields(), (TMeshFields{mfSmooth | mfShading, cmVertex, 20, 5, 1, 4, 6, 4, 4}));
  EXPECT_EQ(r->Line(0), d.Lines.Items(0));
  EXPECT_EQ(d.Lines.Items(0)->RefCount, 1);
  EXPECT_EQ(r->Vertex(3), d.Nodes.Items(3));
  EXPECT_EQ(r->IndexAt(4), 2);
  EXPECT_EQ(UnpackNormal(r->Data()[r->NormalsAt()]), (TV3f{0, 0, 1}));
  EXPECT_EQ(r->VertexColourOf(*d.Nodes.Items(2)), static_cast<std::int32_t>(0xCC000050u));
  EXPECT_EQ(r->SplitNode(0, 1), d.Nodes.Items(3));
  EXPECT_FALSE(r->IsVisible());
  EXPECT_EQ(r->NameText(), "F");
  EXPECT_TRUE(d.Meshes.Holds(*r));
  EXPECT_TRUE(r->IsTranslucent());

  const Bytes saved = TLitWriter(d.Refs()).SaveBytes(3);
  EXPECT_NE(std::search(saved.begin(), saved.end(), records.bytes.begin(), records.bytes.end()),
            saved.end());
}

// Each broken region record refuses the whole file with the loader's message; a load leaves an
// empty document and a merge the document as it was.
TEST_F(LitRegionsTest, BrokenRegionRecordsRefuseTheFile) {
  // A texture, five nodes (the fifth held by no line), a closed square (id 5), a legend (id 6)
  // and a rectangle of three corners (id 7), which are not kept.
  struct Region {
    std::uint8_t mode = cmSingle;
    std::vector<std::uint32_t> lines{5};
    std::vector<std::uint32_t> vertices{0, 1, 2, 3};
    std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
    std::vector<std::uint32_t> normals{0, 0};
    std::vector<std::uint32_t> colours{0x00FFFF};
    std::vector<std::uint32_t> split;
  };
  auto file = [](const Region& r) {
    File f;
    f.Record(0);
    Body texture;
    texture.Str("t.bmp").Zeros(kLitTextureSettingsSize);
    f.Record(16, texture);
    for (int i = 0; i < 5; ++i) f.Record(2, littest::NodeBody("n", float(i % 3 != 0), 0, 0));
    Body square;
    square.Head(okClosedLine, "S").LineFields(1, 1, -1, 0, 0, 0).Ids({0, 1, 2, 3});
    Body legend;
    legend.Head(okLegend, "D").LineFields(1, 1, -1, 0, 0, 0).Zeros(12).Ids({0, 1});
    Body rect;
    rect.Head(okRect, "R").LineFields(1, 1, -1, 0, 0, 0).Ids({0, 1, 2});
    f.Record(3, square).Record(8, legend).Record(4, rect);
    Body b;
    b.Head(okRegion, "F").U8(mfShading).U8(r.mode).U8(0).U8(0);
    for (const auto* section : {&r.lines, &r.vertices, &r.indices, &r.normals, &r.colours})
      b.U32(static_cast<std::uint32_t>(section->size()));
    b.U32(0);
    std::vector<std::uint32_t> cells;
    for (const auto* section :
         {&r.lines, &r.vertices, &r.indices, &r.normals, &r.colours, &r.split})
      cells.insert(cells.end(), section->begin(), section->end());
    b.U32(static_cast<std::uint32_t>(cells.size()));
    for (std::uint32_t cell : cells) b.U32(cell);
    f.Record(9, b).End();
    return f.bytes;
  };

  // The sound baseline loads, with the texture record unused.
  {
    TLitStandaloneDocument d;
    Region smooth;
    smooth.normals = {0, 0, 0, 0};
    smooth.split = {1, 3};
    const TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(file(smooth));
    ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
    EXPECT_EQ(report.RegionsAdded, 1u);
    EXPECT_EQ(report.Unbound, 2u);  // the legend and the unused texture
    EXPECT_TRUE(Problems(d).empty());
    // A region without lines is left out.
    Region lineless;
    lineless.lines.clear();
    const TLitLoadReport empty = TLitReader(d.Refs()).LoadBytes(file(lineless));
    ASSERT_EQ(empty.Status, TLitLoadStatus::Loaded) << empty.Problem;
    EXPECT_EQ(d.Meshes.Count(), 0u);
    EXPECT_EQ(empty.Dropped, 3u);  // the fifth node, the rectangle and the region
  }

  struct Case {
    const char* what;
    const char* problem;
    std::function<void(Region&)> change;
  };
  const Case cases[] = {
      {"index beyond the vertices", "region index beyond its vertices",
       [](Region& r) { r.indices[4] = 4; }},
      {"indices not in threes", "region indices are not three per triangle",
       [](Region& r) { r.indices.push_back(1); }},
      {"normals for neither faces nor vertices",
       "region normal count fits neither its triangles nor its vertices",
       [](Region& r) {
         r.normals = {0, 0, 0};
       }},
      {"two colour cells in mode 0", "region colour cells do not match its colour mode",
       [](Region& r) {
         r.colours = {1, 2};
       }},
      {"vertex colours short of the vertices", "region colour cells do not match its colour mode",
       [](Region& r) {
         r.mode = cmVertex;
         r.colours = {1, 2, 3};
       }},
      {"texture coordinates short of the indices",
       "region colour cells do not match its colour mode",
       [](Region& r) {
         r.mode = cmTexture;
         r.colours = {0, 0, 1, 2, 3, 4, 5};
       }},
      {"texture index past the textures", "texture index out of range",
       [](Region& r) {
         r.mode = cmTexture;
         r.colours = {1, 0, 1, 2, 3, 4, 5, 6};
       }},
      {"odd split cells", "region split nodes are not in pairs",
       [](Region& r) {
         r.split = {1, 3, 2};
       }},
      {"line id of a node", "line id out of range in a mesh", [](Region& r) { r.lines = {3}; }},
      {"line id past the lines", "line id out of range in a mesh",
       [](Region& r) { r.lines = {8}; }},
      {"line id of a legend", "a region names a line-type record that is left out",
       [](Region& r) {
         r.lines = {5, 6};
       }},
      {"line id of a broken rectangle", "a region names a line-type record that is left out",
       [](Region& r) { r.lines = {7}; }},
      {"vertex id past the nodes", "node id out of range in a mesh",
       [](Region& r) { r.vertices[3] = 5; }},
      {"vertex no line holds", "a region names a node that no kept line holds",
       [](Region& r) { r.vertices[3] = 4; }},
      {"a line named more often than it can count",
       "a line is used by more regions than a line can count",
       [](Region& r) { r.lines.assign(0x10000, 5); }},
      {"split node no line holds", "a region names a node that no kept line holds",
       [](Region& r) {
         r.split = {0, 4};
       }},
  };

  TLitStandaloneDocument d;
  BuildRegionDocument(d);
  const Bytes before = TLitWriter(d.Refs()).SaveBytes(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Region r;
    c.change(r);
    const Bytes bytes = file(r);
    const TLitLoadReport merged = TLitReader(d.Refs()).MergeBytes(bytes);
    EXPECT_EQ(merged.Status, TLitLoadStatus::Invalid);
    EXPECT_EQ(merged.Message, "无效的文件!");
    EXPECT_NE(merged.Problem.find(c.problem), std::string::npos) << merged.Problem;
    EXPECT_EQ(TLitWriter(d.Refs()).SaveBytes(9), before);
    EXPECT_EQ(d.Textures.size(), 2u);

    TLitStandaloneDocument e;
    BuildRegionDocument(e);
    const TLitLoadReport loaded = TLitReader(e.Refs()).LoadBytes(bytes);
    EXPECT_EQ(loaded.Status, TLitLoadStatus::Invalid);
    EXPECT_EQ(e.Meshes.Count(), 0u);
    EXPECT_EQ(e.Lines.Count(), 0u);
    EXPECT_EQ(e.Nodes.Count(), 0u);
  }
}

}  // namespace
}  // namespace tessane
