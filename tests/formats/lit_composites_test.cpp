// Groups, models and copies in project files: their records become composites with their
// members and masters, the copy counts are recounted on loading while a copy's flags load, and a
// hand-made file is written back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/lit_bytes.h"
#include "formats/lit_document.h"
#include "scene/consistency.h"
#include "scene/meshes.h"
#include "scene/solids.h"

namespace tessane {
namespace {

using littest::Body;
using littest::Bytes;
using littest::File;

// Sixteen floats: three rows of the identity, each four wide, then a translation row (x, y, z, 1).
// The tests read the translation back from m[3].
Body Matrix(float x, float y, float z) {
  Body b;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) b.F32(r == c ? 1.0f : 0.0f);
  return b.F32(x).F32(y).F32(z).F32(1.0f);
}

// Ids: nodes 0..3, the closed line 4, its region 5, the group 6 (line, region and the model),
// the model 7, the copy of the group 8 (mirrored). `modelRefs` is the model's stored count and
// `copyFlags` the copy's field.
struct CompositeFile {
  // Only the records, masked as in the file, so the test can search for them unchanged inside a
  // saved file.
  Bytes records;  // from the first node to the last composite
  Bytes bytes;
};

CompositeFile MakeFile(std::uint16_t modelRefs = 1, std::uint16_t copyFlags = kCopyMirrored) {
  File f;
  f.Record(0).Record(1, littest::CameraBody());
  f.Record(17, Body().Str("chair.lim"));
  File r;
  // Drops the header and visibility byte that File's constructor added, leaving records only.
  r.bytes.clear();
  const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i)
    r.Record(2, Body().Head(okNode, "n", 0, 0, 0, 0, 0, 0, /*refs*/ 1).V3(xs[i], ys[i], 0));
  // The counter-byte argument carries 1 for each member of the group, as it does for the region
  // and model.
  r.Record(3, Body()
                  .Head(okClosedLine, "L", 0, 0, 0, 0, 0, /*grouped*/ 1, /*refs*/ 1)
                  .LineFields(1, 1, -1, 0, 0, 0)
                  .Ids({0, 1, 2, 3}));
  // The region's body is written field by field. The test expects it to load as mesh 0, a member
  // of the group.
  Body region;
  region.Head(okRegion, "F", 0, 0, 0, 0, 0, /*grouped*/ 1);
  region.U8(mfShading).U8(cmSingle).U8(0).U8(0);
  region.U32(1).U32(4).U32(6).U32(2).U32(1).U32(0);
  region.U32(1 + 4 + 6 + 2 + 1).U32(4);
  region.U32(0).U32(1).U32(2).U32(3);
  region.U32(0).U32(1).U32(2).U32(0).U32(2).U32(3);
  region.U32(0x007F0000).U32(0x007F0000);
  region.U32(0x00336699);
  r.Record(9, region);
  // Members are the line (4), the region (5) and the model (7). Refs 1 stands for the single copy.
  r.Record(11, Body()
                   .Head(okGroup, "G", 0, 0, 0, 0, 0, 0, /*refs: one copy*/ 1)
                   .U8(0)
                   .Zeros(3)
                   .Ids({4, 5, 7}));
  // `modelRefs` goes into the model's refs field. The loader is expected to replace it with a
  // recount.
  Body model = Body().Head(okModel, "M", 0, 0, 0, 0, 0, /*grouped*/ 1, modelRefs);
  const Body placement = Matrix(2, 3, 0);
  model.b.insert(model.b.end(), placement.b.begin(), placement.b.end());
  // The bytes 10 and 200, 100, 50 are checked as the model's Transparency and BlendColour.
  model.U8(0).U8(0).U8(33).U8(10).U8(200).U8(100).U8(50).U8(0).U32(0);
  r.Record(12, model);
  // `copyFlags` goes into the refs field, of which only the low byte loads, as the second test
  // checks.
  Body copy = Body().Head(okCopy, "C", 0, 0, 0, 0, 0, 0, copyFlags);
  const Body own = Matrix(5, 0, 0);
  copy.b.insert(copy.b.end(), own.b.begin(), own.b.end());
  // The copy's master is id 6, the group.
  copy.U32(6);
  r.Record(13, copy);
  f.bytes.insert(f.bytes.end(), r.bytes.begin(), r.bytes.end());
  // Settings and the end record follow the composites, so `records` sits between the block-model
  // record and the settings.
  f.Record(6, littest::SettingsBody(24, 640, 480)).End();
  return {r.bytes, f.bytes};
}

class LitCompositesTest : public ::testing::Test {
 protected:
  // Resets name numbering and the app options before each test, so one test's state cannot change
  // what another loads or writes.
  LitCompositesTest() {
    ResetNameNumbers();
    AppOptions() = TAppOptions{};
  }
  // An empty list means nodes, lines, meshes and solids reference each other consistently.
  static std::vector<std::string> Problems(TLitStandaloneDocument& d) {
    return CheckSceneConsistency({d.Nodes, d.Lines, d.Meshes, d.Solids});
  }
};

}  // namespace

TEST_F(LitCompositesTest, HandMadeCompositesLoadAndAreWrittenBackTheSame) {
  const CompositeFile file = MakeFile();
  TLitStandaloneDocument d;
  const TLitLoadReport report = TLitReader(d.Refs()).LoadBytes(file.bytes);
  ASSERT_EQ(report.Status, TLitLoadStatus::Loaded) << report.Problem;
  EXPECT_EQ(report.CompositesAdded, 3u);
  // The model's "chair.lim" resource is counted as a missing block model.
  EXPECT_EQ(report.MissingBlockModels, 1u);
  EXPECT_EQ(report.Unbound, 0u);
  ASSERT_EQ(d.Solids.Count(), 3u);
  EXPECT_EQ(d.Solids.GroupCount(), 1u);
  EXPECT_EQ(d.Solids.ModelCount(), 1u);
  // Solids load in record order: group, model, copy.
  auto* group = dynamic_cast<TGroupGL*>(d.Solids.Items(0));
  auto* model = dynamic_cast<TGhostGL*>(d.Solids.Items(1));
  auto* copy = dynamic_cast<TProxyGL*>(d.Solids.Items(2));
  ASSERT_TRUE(group && model && copy);
  EXPECT_EQ(group->Members(), (TGLObjectList{d.Lines.Items(0), d.Meshes.Items(0), model}));
  EXPECT_TRUE(d.Lines.Items(0)->IsGrouped() && model->IsGrouped());
  EXPECT_EQ(copy->Master(), group);
  EXPECT_TRUE(copy->Mirrored());
  EXPECT_EQ(group->RefCount, 1u);
  EXPECT_EQ(model->RefCount, 1u);
  EXPECT_EQ(model->Resource, "chair.lim");
  EXPECT_EQ(model->Transparency, 10);
  EXPECT_EQ(model->BlendColour, (TColourRGB{200, 100, 50}));
  EXPECT_EQ(model->Matrix.m[3][1], 3.0f);
  EXPECT_EQ(copy->Matrix.m[3][0], 5.0f);
  EXPECT_TRUE(Problems(d).empty());

  std::size_t unwritten = 0;
  const Bytes saved = TLitWriter(d.Refs()).Write(MakeLitHeader(3), &unwritten);
  EXPECT_EQ(unwritten, 0u);
  // The saved file must contain the hand-made records as one unchanged run of bytes.
  EXPECT_NE(std::search(saved.begin(), saved.end(), file.records.begin(), file.records.end()),
            saved.end());
  EXPECT_EQ(ReadLitContent(saved).Content.BlockModels, std::vector<std::string>{"chair.lim"});
}

TEST_F(LitCompositesTest, CountsAreRecountedWhileACopyKeepsItsFlags) {
  struct Case {
    std::uint16_t modelRefs, copyField;
    bool mirrored, renormalises;
  };
  const Case cases[] = {
      {7, kCopyMirrored, true, false},
      {0, kCopyRenormalise, false, true},
      {0xFFFF, kCopyMirrored | kCopyRenormalise | 0x0300, true, true},
  };
  for (const Case& c : cases) {
    TLitStandaloneDocument d;
    ASSERT_TRUE(TLitReader(d.Refs()).LoadBytes(MakeFile(c.modelRefs, c.copyField).bytes).ok());
    auto* copy = dynamic_cast<TProxyGL*>(d.Solids.Items(2));
    ASSERT_NE(copy, nullptr);
    // The model ends with count 1 whatever was stored (7, 0 or 0xFFFF), since only the group holds
    // it.
    EXPECT_EQ(d.Solids.Items(1)->RefCount, 1u) << c.modelRefs;
    EXPECT_EQ(copy->Mirrored(), c.mirrored);
    EXPECT_EQ(copy->Renormalises(), c.renormalises);
    // Only the flag byte loads; the count's high byte starts at 0.
    EXPECT_EQ(copy->RefCount, c.copyField & 0x00FF);
    EXPECT_TRUE(Problems(d).empty());
  }
}

TEST_F(LitCompositesTest, SavedDocumentWithCompositesReadsBackTheSame) {
  TLitStandaloneDocument d;
  ASSERT_TRUE(TLitReader(d.Refs()).LoadBytes(MakeFile().bytes).ok());
  // A billboard has no record: it is counted as unwritten and the rest keeps its ids.
  auto board = TBoardGL::New();
  d.Solids.Add(std::move(board));
  auto copy = TProxyGL::New();
  // A second holder of the model, alongside its group, so the reloaded model must count 2.
  copy->SetMaster(d.Solids.Items(1));
  d.Solids.Add(std::move(copy));
  std::size_t unwritten = 0;
  const Bytes first = TLitWriter(d.Refs()).Write(MakeLitHeader(4), &unwritten);
  EXPECT_EQ(unwritten, 1u);
  TLitStandaloneDocument e;
  const TLitLoadReport report = TLitReader(e.Refs()).LoadBytes(first);
  ASSERT_TRUE(report.ok()) << report.Problem;
  // Group, model and both copies; the billboard was not written.
  EXPECT_EQ(e.Solids.Count(), 4u);
  EXPECT_EQ(e.Solids.Items(1)->RefCount, 2u);
  EXPECT_TRUE(Problems(e).empty());
  // Writing the reloaded document reproduces the first save byte for byte.
  EXPECT_EQ(TLitWriter(e.Refs()).Write(MakeLitHeader(4)), first);
}

}  // namespace tessane
