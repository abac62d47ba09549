// Saving a document into a project file and loading or merging one into it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>

#include "formats/lit_bytes.h"
#include "formats/lit_document.h"
#include "formats/lit_preview.h"
#include "scene/consistency.h"

namespace tessane {
namespace {

using littest::Body;
using littest::Bytes;
using littest::File;

class LitDocumentTest : public ::testing::Test {
 protected:
  LitDocumentTest() {
    ResetNameNumbers();
    AppOptions() = TAppOptions{};
    folder = std::filesystem::temp_directory_path() /
             ("tessane_lit_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~LitDocumentTest() override {
    std::error_code ec;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(folder, ec);
  }

  static std::vector<std::string> Problems(TLitStandaloneDocument& d) {
    return CheckSceneConsistency({d.Nodes, d.Lines, d.Meshes, d.Solids});
  }
  static TVertexGL* AddNode(TLitStandaloneDocument& d, TV3f p, std::string_view name) {
    auto node = std::make_unique<TVertexGL>(p);
    node->SetNameSilently(TObjectName::FromText(name));
    return d.Nodes.Add(std::move(node));
  }

  // Three nodes, an open line with its own style, a circle through the nodes, node b hidden and
  // in the hide list, one view record, a note and a preview.
  void BuildKnownDocument(TLitStandaloneDocument& d) {
    a = AddNode(d, {0, 0, 0}, "a");
    b = AddNode(d, {1, 0, 0}, "节点2");
    c = AddNode(d, {1, 1, 0}, "c");
    auto line = std::make_unique<TLineGL>();
    line->SetColour({10, 20, 30});
    line->SetWidth(2);
    line->SetStyleScale(4);
    line->SetStylePattern(0x00FF);
    line->SetNameSilently(TObjectName::FromText("l"));
    line->AddNode(a);
    line->AddNode(b);
    d.Lines.Add(std::move(line));
    auto circle = std::make_unique<TCircleGL>();
    circle->SetShape(3, {2.0f / 3, 1.0f / 3, 0});
    circle->SetNameSilently(TObjectName::FromText("圆"));
    circle->AddNode(a);
    circle->AddNode(b);
    circle->AddNode(c);
    d.Lines.Add(std::move(circle));
    b->StateBits = 1;
    for (TPickAbleObject* o :
         std::vector<TPickAbleObject*>{a, b, c, d.Lines.Items(0), d.Lines.Items(1)})
      o->ChangeFlags = 0;
    a->SelMode = 0x80;
    a->ChangeFlags = cfGeometry;
    d.HideList = {b};
    d.ViewRecords = {{"v", TViewState{}}};
    d.Note = "n";
    d.Preview = {'B', 'M', 1, 2};
  }

  std::filesystem::path folder;
  TVertexGL* a = nullptr;
  TVertexGL* b = nullptr;
  TVertexGL* c = nullptr;
};

TEST_F(LitDocumentTest, LoadsHandMadeProjectIntoTheScene) {
  TLitStandaloneDocument d;
  const TLineStyle sticky = AppOptions().LineStyle;
  const TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(littest::SmallProject());
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_TRUE(report.Message.empty());
  EXPECT_TRUE(Problems(d).empty());
  ASSERT_EQ(d.Nodes.Count(), 4u);
  ASSERT_EQ(d.Lines.Count(), 3u);
  EXPECT_TRUE(d.Nodes.Shown());
  EXPECT_FALSE(d.Lines.Shown());

  const TVertexGL* n0 = d.Nodes.Items(0);
  EXPECT_EQ(n0->NameText(), "节点1");
  EXPECT_EQ(n0->RefCount, 3);  // counted again by the line, the rectangle and the circle
  EXPECT_EQ(n0->GroupBits, 0);
  EXPECT_EQ(n0->SelMode, 0);
  EXPECT_EQ(n0->ChangeFlags, 0);
  EXPECT_FALSE(d.Nodes.Items(1)->IsVisible());
  EXPECT_EQ(d.Nodes.Items(2)->Position(), (TV3f{1, 1, 0}));

  const TLineGL* line = d.Lines.Items(0);
  EXPECT_EQ(line->Kind, okOpenLine);
  EXPECT_EQ(line->NameText(), "线7");
  EXPECT_EQ(line->Colour(), (TColourRGB{255, 0, 0}));
  EXPECT_EQ(line->Width(), 2);
  EXPECT_EQ(line->StyleScale(), 3);
  EXPECT_EQ(line->StylePattern(), 0x0F0F);
  EXPECT_EQ(line->NodeAt(1), d.Nodes.Items(1));
  EXPECT_EQ(d.Lines.Items(1)->Kind, okRect);
  const auto* circle = dynamic_cast<const TCircleGL*>(d.Lines.Items(2));
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->SegmentCount(), 3);
  EXPECT_EQ(circle->Centre(), (TV3f{0.5f, 0.5f, 0}));
  // Loading does not touch the sticky defaults of new lines.
  EXPECT_EQ(AppOptions().LineStyle, sticky);

  EXPECT_EQ(d.Camera.Eye(), (TV3f{1, 2, 3}));
  EXPECT_FALSE(d.Camera.Parallel());
  EXPECT_EQ(d.Options.CircleSegments, 12);
  EXPECT_EQ(d.Options.ImageWidth, 800);
  EXPECT_EQ(d.HideList, (std::vector<TPickAbleObject*>{d.Nodes.Items(1), d.Lines.Items(1)}));
  ASSERT_EQ(d.ViewRecords.size(), 2u);
  EXPECT_EQ(d.ViewRecords[0].Name, "俯视");
  EXPECT_EQ(d.Note, "备注");
}

// Every record of a saved document against bytes written out from the tables; only the random
// header bytes are taken from the file.
TEST_F(LitDocumentTest, SaveWritesTheRecordTables) {
  TLitStandaloneDocument d;
  BuildKnownDocument(d);
  const Bytes saved = TLitWriter(d.Refs()).SaveBytes(7);
  ASSERT_GE(saved.size(), 32u);
  EXPECT_TRUE(LitHeaderAccepted(saved));
  for (const TPickAbleObject* o : std::vector<TPickAbleObject*>{a, b, c, d.Lines.Items(0)})
    EXPECT_EQ(o->Tag, 0);  // scratch cleared after the save

  File f(0x0F);
  std::copy(saved.begin(), saved.begin() + 31, f.bytes.begin());
  f.bytes[25] = f.bytes[26] = 0;
  for (int i = 27; i < 31; ++i) f.bytes[i] = 0;
  Body preview;
  preview.U32(4).U8('B').U8('M').U8(1).U8(2);
  f.bytes.push_back(18);
  f.bytes.insert(f.bytes.end(), preview.b.begin(), preview.b.end());
  f.Record(0);
  Body camera;  // the default camera: parallel top view from 15 m
  camera.V3(0, 0, 15).V3(0, 0, 0).V3(0, 1, 0).V3(1, 0, 0).V3(0, 0, -1);
  camera.F32(50).F32(30).F32(0).F32(1).F32(0.5f).U8(1);
  f.Record(1, camera);
  Body na;
  na.Head(2, "a", 0, 0, cfGeometry, 0x80, 0, 0, 2).V3(0, 0, 0);
  Body nb;
  nb.Head(2, std::string(littest::kGbkNode) + "2", 1, 0, 0, 0, 0, 0, 2).V3(1, 0, 0);
  Body nc;
  nc.Head(2, "c", 0, 0, 0, 0, 0, 0, 1).V3(1, 1, 0);
  f.Record(2, na).Record(2, nb).Record(2, nc);
  Body line;
  line.Head(3, "l").LineFields(2, 4, 0x00FF, 10, 20, 30).Ids({0, 1});
  f.Record(3, line);
  Body circle;
  circle.Head(6, "\xD4\xB2").LineFields(1, 1, -1, 0, 0, 0).U8(3).Zeros(3);
  circle.V3(2.0f / 3, 1.0f / 3, 0).Ids({0, 1, 2});
  f.Record(5, circle);
  Body settings;
  const auto block = TAppOptions{}.Serialize();
  settings.b.assign(block.begin(), block.end());
  f.Record(6, settings);
  Body hide;
  hide.U32(4).U32(1);
  f.Record(15, hide);
  Body view;
  view.Str("v");
  view.b.insert(view.b.end(), camera.b.begin(), camera.b.end());
  f.Record(14, view);
  f.End("n");
  EXPECT_EQ(saved, f.bytes);
}

TEST_F(LitDocumentTest, RoundTripGivesTheSameFile) {
  TLitStandaloneDocument d;
  BuildKnownDocument(d);
  const Bytes first = TLitWriter(d.Refs()).SaveBytes(11);
  TLitStandaloneDocument e;
  const TLitLoadReport report = TLitReader(e.Refs()).LoadBytes(first);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_TRUE(Problems(e).empty());
  EXPECT_EQ(e.Nodes.Items(1)->NameText(), "节点2");
  EXPECT_EQ(e.Preview, d.Preview);
  EXPECT_EQ(e.HideList, (std::vector<TPickAbleObject*>{e.Nodes.Items(1)}));
  // The loaded objects carry no selection or change state, so those head bytes differ.
  e.Nodes.Items(0)->SelMode = 0x80;
  e.Nodes.Items(0)->ChangeFlags = cfGeometry;
  EXPECT_EQ(TLitWriter(e.Refs()).SaveBytes(11), first);
}

TEST_F(LitDocumentTest, MergeIntoItselfDuplicatesObjectsOnly) {
  TLitStandaloneDocument d;
  BuildKnownDocument(d);
  const Bytes bytes = TLitWriter(d.Refs()).SaveBytes(3);
  d.Camera.SetScale(4.0f);
  const TLitLoadReport report = TLitReader(d.Refs()).MergeBytes(bytes);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_EQ(report.NodesAdded, 3u);
  EXPECT_EQ(report.LinesAdded, 2u);
  EXPECT_EQ(d.Nodes.Count(), 6u);
  EXPECT_EQ(d.Lines.Count(), 4u);
  EXPECT_TRUE(Problems(d).empty());
  // The merged lines hold the merged nodes, not the old ones.
  EXPECT_EQ(d.Lines.Items(2)->NodeAt(0), d.Nodes.Items(3));
  EXPECT_EQ(a->RefCount, 2);
  // Camera, hide list, view records and note stay those of the open document.
  EXPECT_EQ(d.Camera.Scale(), 4.0f);
  EXPECT_EQ(d.HideList.size(), 1u);
  EXPECT_EQ(d.ViewRecords.size(), 1u);

  // A refused merge changes nothing.
  Bytes broken = bytes;
  broken.resize(40);
  EXPECT_EQ(TLitReader(d.Refs()).MergeBytes(broken).Status, TLitLoadStatus::Invalid);
  EXPECT_EQ(d.Nodes.Count(), 6u);
}

TEST_F(LitDocumentTest, RefusedOrDamagedFiles) {
  TLitStandaloneDocument d;
  BuildKnownDocument(d);
  const Bytes good = TLitWriter(d.Refs()).SaveBytes(5);

  // A node id out of range in the last line: nothing of the file is used, the document is empty.
  File bad;
  bad.Record(0)
      .Record(2, littest::NodeBody("x", 0, 0, 0))
      .Record(2, littest::NodeBody("y", 1, 0, 0));
  Body line;
  line.Head(3, "L").LineFields(1, 1, -1, 0, 0, 0).Ids({0, 1});
  Body wrong;
  wrong.Head(3, "M").LineFields(1, 1, -1, 0, 0, 0).Ids({0, 5});
  bad.Record(3, line).Record(3, wrong).End();
  TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(bad.bytes);
  EXPECT_EQ(report.Status, TLitLoadStatus::Invalid);
  EXPECT_EQ(report.Message, "无效的文件!");
  EXPECT_EQ(d.Nodes.Count(), 0u);
  EXPECT_EQ(d.Lines.Count(), 0u);
  EXPECT_TRUE(d.HideList.empty());
  EXPECT_TRUE(d.ViewRecords.empty());
  EXPECT_TRUE(d.Note.empty());

  // A node held by more line slots than a node can count: refused before anything is built.
  File crowded;
  crowded.Record(0).Record(2, littest::NodeBody("x", 0, 0, 0));
  Body many;
  many.Head(3, "L").LineFields(1, 1, -1, 0, 0, 0).U32(70000);
  for (int i = 0; i < 70000; ++i) many.U32(0);
  crowded.Record(3, many).End();
  ASSERT_EQ(ReadLitContent(crowded.bytes).Status, TLitStatus::Complete);
  report = TLitReader(d.Refs()).LoadBytes(crowded.bytes);
  EXPECT_EQ(report.Status, TLitLoadStatus::Invalid);
  EXPECT_EQ(d.Nodes.Count(), 0u);
  EXPECT_EQ(d.Lines.Count(), 0u);

  // Cut right after the circle record: the objects are there, but the load says so.
  const TLitReadResult full = ReadLitContent(good);
  ASSERT_EQ(full.Status, TLitStatus::Complete);
  Bytes cut = good;
  const std::size_t settingsAt = good.size() - (5 + 6) /*trailer*/ - 1 /*end*/ -
                                 (1 + 4 + 1 + 81) /*view*/ - (1 + 8) /*hide*/ - (1 + 204);
  ASSERT_EQ(good[settingsAt], 6);
  cut.resize(settingsAt);
  report = TLitReader(d.Refs()).LoadBytes(cut);
  EXPECT_EQ(report.Status, TLitLoadStatus::Damaged);
  EXPECT_FALSE(report.Message.empty());
  EXPECT_EQ(d.Nodes.Count(), 3u);
  EXPECT_EQ(d.Lines.Count(), 2u);
}

// Objects that break their node-count rules are left out, and so are nodes nothing holds.
TEST_F(LitDocumentTest, BrokenShapesAreLeftOut) {
  File f;
  f.Record(0);
  for (int i = 0; i < 5; ++i) f.Record(2, littest::NodeBody("n", float(i), float(i % 2), 0));
  auto shape = [](std::uint8_t kind, std::initializer_list<std::uint32_t> ids,
                  std::uint8_t seg = 0) {
    Body body;
    body.Head(kind, "s").LineFields(1, 1, -1, 0, 0, 0);
    if (kind == okCircle) body.U8(seg).Zeros(3).V3(0, 0, 0);
    return body.Ids(ids);
  };
  f.Record(3, shape(okClosedLine, {0, 1}));    // closed with two nodes: becomes open
  f.Record(4, shape(okRect, {0, 1, 4}));       // rectangle of three corners: left out
  f.Record(5, shape(okCircle, {0, 1, 2}, 4));  // circle of 3 nodes but 4 segments: left out
  f.Record(3, shape(okOpenLine, {2}));         // open line of one node: left out
  Body hide;
  hide.U32(8).U32(4).U32(6);
  f.Record(15, hide);
  f.End();
  TLitStandaloneDocument d;
  const TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(f.bytes);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  ASSERT_EQ(d.Lines.Count(), 1u);
  EXPECT_EQ(d.Lines.Items(0)->Kind, okOpenLine);
  EXPECT_EQ(d.Nodes.Count(), 2u);  // nodes 2, 3 and 4 are held by nothing that was kept
  EXPECT_EQ(report.Dropped, 3u + 3u);
  EXPECT_TRUE(d.HideList.empty());
  EXPECT_TRUE(Problems(d).empty());
}

TEST_F(LitDocumentTest, SaveIsAtomic) {
  TLitStandaloneDocument d;
  BuildKnownDocument(d);
  const std::string path = (folder / "p.lit").string();
  ASSERT_TRUE(TLitWriter(d.Refs()).Save(path).Saved);
  const auto first = ReadWholeFile(path);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(ReadLitContent(*first).Status, TLitStatus::Complete);

  // The target is a folder: the save fails, says so, and leaves no temporary file behind.
  const std::filesystem::path blocked = folder / "blocked.lit";
  std::filesystem::create_directory(blocked);
  std::filesystem::create_directory(blocked / "inside");
  const TLitSaveReport failed = TLitWriter(d.Refs()).Save(blocked.string());
  EXPECT_FALSE(failed.Saved);
  EXPECT_NE(failed.Message.find("保存文件失败!"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  EXPECT_FALSE(TLitWriter(d.Refs()).Save((folder / "none" / "q.lit").string()).Saved);

  // A folder that cannot take the temporary file: the old project stays as it was.
  if (::geteuid() != 0) {
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    d.Note = "changed";
    EXPECT_FALSE(TLitWriter(d.Refs()).Save(path).Saved);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(path), first);
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 2u);  // p.lit and the folder; no temporary file left
}

TEST_F(LitDocumentTest, NoteAndPreviewFromFiles) {
  TLitStandaloneDocument d;
  BuildKnownDocument(d);
  d.Note = "项目说明";
  const std::string path = (folder / "P.LIT").string();
  ASSERT_TRUE(TLitWriter(d.Refs()).Save(path).Saved);
  EXPECT_EQ(TLitReader::ReadNote(path), "项目说明");
  const auto section = TLitReader::ReadTrailerSection(path, 1);
  ASSERT_TRUE(section.has_value());
  EXPECT_EQ(section->Tag, 2);
  EXPECT_EQ(section->Bytes.size(), 8u);  // four characters, two bytes each in GBK
  EXPECT_EQ(TLitReader::PeekPreview(path), std::optional<Bytes>(d.Preview));

  const std::string other = (folder / "p.txt").string();
  std::filesystem::copy_file(path, other);
  EXPECT_FALSE(TLitReader::ReadTrailerSection(other, 1).has_value());
  EXPECT_FALSE(TLitReader::ReadTrailerSection((folder / "missing.lit").string(), 1).has_value());

  d.Preview.clear();
  ASSERT_TRUE(TLitWriter(d.Refs()).Save(path).Saved);
  EXPECT_FALSE(TLitReader::PeekPreview(path).has_value());
}

// A 240 x 100 frame, left half red and right half blue, bottom row green.
TEST(LitPreview, ScalesTheFrameTo120PixelsWide) {
  const int w = 240, h = 100;
  Bytes rgb(static_cast<std::size_t>(w * h * 3), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[static_cast<std::size_t>((y * w + x) * 3)];
      if (y == 0)
        p[1] = 255;
      else if (x < w / 2)
        p[0] = 255;
      else
        p[2] = 255;
    }
  const Bytes bmp = MakeLitPreview(w, h, rgb);
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{bmp[at]} | std::uint32_t{bmp[at + 1]} << 8 |
           std::uint32_t{bmp[at + 2]} << 16 | std::uint32_t{bmp[at + 3]} << 24;
  };
  EXPECT_EQ(u32(2), bmp.size());
  EXPECT_EQ(u32(18), 120u);
  EXPECT_EQ(u32(22), 50u);  // 100 x 120 / 240
  EXPECT_EQ(bmp[28], 24);
  const std::size_t stride = 360;
  auto pixel = [&](std::size_t x, std::size_t y) {
    const std::size_t at = 54 + y * stride + x * 3;
    return std::array<int, 3>{bmp[at + 2], bmp[at + 1], bmp[at]};  // R, G, B
  };
  EXPECT_EQ(pixel(10, 30), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(100, 30), (std::array<int, 3>{0, 0, 255}));
  // The bottom target row averages the green row with a red one.
  EXPECT_EQ(pixel(10, 0), (std::array<int, 3>{127, 127, 0}));
  EXPECT_TRUE(MakeLitPreview(0, 10, rgb).empty());
  EXPECT_TRUE(MakeLitPreview(w, h + 1, rgb).empty());
}

// A view record as a body: 81 bytes, optionally after a name.
Body ViewBody(const TViewState& view, std::string_view gbkName = {}, bool named = false) {
  Body b;
  if (named) b.Str(gbkName);
  const TViewBlock block = EncodeViewBlock(view);
  b.b.insert(b.b.end(), block.begin(), block.end());
  return b;
}

// Finite views whose vectors do not agree: an up that is not perpendicular to the direction, a
// direction that is not the one from eye to centre, a right that is not direction x up.
TViewState SlantedCamera() {
  TViewState v;
  v.Eye = {1, 2, 3};
  v.Centre = {1, 2, 0};
  v.Up = {0, 0.96f, 0.28f};
  v.Right = {1, 0, 0.001f};
  v.Dir = {0, 0.1f, -1};
  v.Scale = 2;
  v.Parallel = 0;
  return v;
}
TViewState SlantedRecord() {
  TViewState v;
  v.Eye = {0, -10, 2};
  v.Centre = {0, 0, 2};
  v.Up = {0, 0.1f, 1};
  v.Right = {1, 0, 0};
  v.Dir = {0, 0.8f, 0.6f};
  v.NearDist = 3.5f;
  return v;
}

// A project made by hand: a slanted camera, two nodes, a line with dash pattern 0 whose 7-byte
// name `lineName` may end in half a character, the default settings, a slanted view record and
// one that shows nothing (zero scale, or a NaN), stored as `zeroScale` and `nan`.
Bytes HandMadeProject(std::string_view lineName, const TViewState& zeroScale,
                      const TViewState& nan) {
  File f;
  f.Record(0).Record(1, ViewBody(SlantedCamera()));
  Body a;
  a.Head(2, "a", 0, 0, 0, 0, 0, 0, /*refs*/ 1).V3(0, 0, 0);
  Body b;
  b.Head(2, "b", 0, 0, 0, 0, 0, 0, /*refs*/ 1).V3(1, 0, 0);
  f.Record(2, a).Record(2, b);
  Body line;
  line.Head(3, lineName).LineFields(2, 3, 0, 9, 8, 7).Ids({0, 1});
  f.Record(3, line);
  Body settings;
  const auto options = TAppOptions{}.Serialize();
  settings.b.assign(options.begin(), options.end());
  f.Record(6, settings);
  f.Record(14, ViewBody(SlantedRecord(), "s", true));
  f.Record(14, ViewBody(zeroScale, "z", true));
  f.Record(14, ViewBody(nan, "n", true));
  f.End(littest::kGbkNote);
  return f.bytes;
}

// A project read and saved again gives back its records as they were: slanted views are kept as
// stored (the camera shows them repaired), dash pattern 0 stays 0. What changes is what could not
// be used: views that show nothing are stored repaired, and a name cut inside its last character
// loses that half character.
TEST_F(LitDocumentTest, RoundTripKeepsTheRecordsAsRead) {
  const std::string whole = std::string(littest::kGbkLine) + std::string(littest::kGbkLine) +
                            std::string(littest::kGbkLine);  // 线线线, 6 bytes
  TViewState zeroScale = SlantedRecord();
  zeroScale.Scale = 0;
  TViewState nan = SlantedRecord();
  nan.Up.y = std::numeric_limits<float>::quiet_NaN();
  const Bytes original = HandMadeProject(whole + "\xB8", zeroScale, nan);

  TLitStandaloneDocument d;
  const TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(original);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  // The live camera is repaired: its up is perpendicular to its direction.
  const TV3f up = d.Camera.Up();
  const TV3f dir = d.Camera.Dir();
  EXPECT_NEAR(up.x * dir.x + up.y * dir.y + up.z * dir.z, 0.0, 1e-5);
  EXPECT_EQ(d.Camera.Dir(), (TV3f{0, 0, -1}));
  EXPECT_EQ(d.Lines.Items(0)->NameText(), "线线线");

  TViewState zeroRepaired = zeroScale;
  RepairViewState(zeroRepaired);
  TViewState nanRepaired = nan;
  RepairViewState(nanRepaired);
  const Bytes expected = HandMadeProject(whole, zeroRepaired, nanRepaired);
  const Bytes saved = TLitWriter(d.Refs()).SaveBytes(5);
  ASSERT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(std::equal(saved.begin() + 25, saved.end(), expected.begin() + 25));

  // Read again, the file holds the same records once more.
  TLitStandaloneDocument e;
  ASSERT_EQ(TLitReader(e.Refs()).LoadBytes(saved).Status, TLitLoadStatus::Loaded);
  const Bytes again = TLitWriter(e.Refs()).SaveBytes(6);
  EXPECT_TRUE(std::equal(again.begin() + 25, again.end(), expected.begin() + 25));
}

// Once the camera shows another view, that view is what the project stores.
TEST_F(LitDocumentTest, AMovedCameraIsStoredAsItIsNow) {
  const Bytes original = HandMadeProject("l", SlantedRecord(), SlantedRecord());
  TLitStandaloneDocument d;
  ASSERT_EQ(TLitReader(d.Refs()).LoadBytes(original).Status, TLitLoadStatus::Loaded);
  EXPECT_EQ(ReadLitContent(TLitWriter(d.Refs()).SaveBytes(1)).Content.Camera->Up,
            SlantedCamera().Up);
  d.Camera.ViewFront();
  const TLitReadResult moved = ReadLitContent(TLitWriter(d.Refs()).SaveBytes(1));
  ASSERT_TRUE(moved.Content.Camera.has_value());
  EXPECT_EQ(moved.Content.Camera->Up, d.Camera.Up());
  EXPECT_EQ(moved.Content.Camera->Dir, d.Camera.Dir());
}

// A dash pattern of 0 has no bit set; it is drawn solid but kept as the file holds it, and
// loading it leaves the sticky defaults of new lines alone.
TEST_F(LitDocumentTest, DashPatternZeroIsKept) {
  File f;
  f.Record(2, littest::NodeBody("a", 0, 0, 0)).Record(2, littest::NodeBody("b", 1, 0, 0));
  Body line;
  line.Head(3, "z").LineFields(1, 1, 0, 0, 0, 0).Ids({0, 1});
  f.Record(3, line).Record(6, littest::SettingsBody(24, 640, 480)).End();
  AppOptions().LineStyle.StylePattern = 0x0F0F;
  const TLineStyle sticky = AppOptions().LineStyle;

  TLitStandaloneDocument d;
  const TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(f.bytes);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  ASSERT_EQ(d.Lines.Count(), 1u);
  EXPECT_EQ(d.Lines.Items(0)->StylePattern(), 0);
  EXPECT_EQ(AppOptions().LineStyle, sticky);

  const TLitReadResult saved = ReadLitContent(TLitWriter(d.Refs()).SaveBytes(3));
  ASSERT_EQ(saved.Status, TLitStatus::Complete);
  ASSERT_EQ(saved.Content.Lines.size(), 1u);
  EXPECT_EQ(saved.Content.Lines[0].StylePattern, 0);
}

}  // namespace
}  // namespace tessane
