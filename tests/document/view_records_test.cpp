// The view-record box: naming views, applying them, the limit of eight, and the mark that keeps
// an applied view from showing "未记录".
#include "document/view_records.h"

#include <gtest/gtest.h>

#include "document/document_fixture.h"

namespace tessane {
namespace {

using ViewRecords = DocumentFixture;

TEST_F(ViewRecords, EnterRecordsOrAppliesAndTheNinthDropsTheOldest) {
  TCameraGL& camera = root->Camera();
  TViewRecordBox box(root->ViewRecords(), camera);
  EXPECT_EQ(box.Text(), "未记录");
  EXPECT_FALSE(box.Enter(""));

  camera.ViewTop();
  ASSERT_TRUE(box.Enter("俯视图"));
  const TV3f topEye = camera.Eye();
  camera.ViewFront();
  ASSERT_TRUE(box.Enter("前视图"));
  EXPECT_EQ(root->ViewRecords().size(), 2u);

  // The name of an existing record applies it: no duplicate, and the change it causes keeps the
  // record's name in the box.
  EXPECT_FALSE(box.Enter("俯视图"));
  EXPECT_EQ(root->ViewRecords().size(), 2u);
  EXPECT_EQ(camera.Eye(), topEye);
  EXPECT_EQ(box.ViewChanged(), "俯视图");
  // A later change by the user is not recorded.
  camera.ViewLeft();
  EXPECT_EQ(box.ViewChanged(), "未记录");

  for (int i = 0; i < 7; ++i) box.Enter("视图" + std::to_string(i));
  ASSERT_EQ(root->ViewRecords().size(), TViewRecordBox::kMaxRecords);
  EXPECT_EQ(root->ViewRecords().front().Name, "前视图");  // "俯视图" went
  EXPECT_EQ(root->ViewRecords().back().Name, "视图6");
}

TEST_F(ViewRecords, ShiftOverwritesThenAppliesCtrlRemoves) {
  TCameraGL& camera = root->Camera();
  TViewRecordBox box(root->ViewRecords(), camera);
  camera.ViewTop();
  box.Enter("甲");
  camera.ViewFront();
  box.Enter("乙");
  camera.ViewRight();
  const TV3f rightEye = camera.Eye();

  box.Choose(0, TViewRecordBox::TChoice::Overwrite);
  EXPECT_EQ(root->ViewRecords()[0].View.Eye, rightEye);
  EXPECT_EQ(camera.Eye(), rightEye);
  EXPECT_EQ(box.Selected(), 0u);

  box.Choose(0, TViewRecordBox::TChoice::Remove);
  ASSERT_EQ(root->ViewRecords().size(), 1u);
  EXPECT_EQ(root->ViewRecords()[0].Name, "乙");
  box.Choose(5, TViewRecordBox::TChoice::Apply);  // out of range: nothing
  EXPECT_EQ(camera.Eye(), rightEye);
  box.Reset();
  EXPECT_TRUE(root->ViewRecords().empty());
}

// A record kept as a file stored it (up not perpendicular to the direction, direction not from
// eye to centre) is repaired in the camera when applied; the record itself stays as it was, and
// the camera hands it back unchanged for saving while it shows that view.
TEST_F(ViewRecords, ApplyingASlantedRecordRepairsOnlyTheCamera) {
  TCameraGL& camera = root->Camera();
  TViewState slanted;
  slanted.Eye = {0, -10, 2};
  slanted.Centre = {0, 0, 2};
  slanted.Up = {0, 0.1f, 1};
  slanted.Dir = {0, 0.8f, 0.6f};
  root->ViewRecords() = {{"斜", slanted}};
  const TViewBlock stored = EncodeViewBlock(slanted);
  TViewRecordBox box(root->ViewRecords(), camera);
  box.Choose(0, TViewRecordBox::TChoice::Apply);
  EXPECT_EQ(camera.Dir(), (TV3f{0, 1, 0}));
  EXPECT_EQ(camera.Up(), (TV3f{0, 0, 1}));
  EXPECT_EQ(EncodeViewBlock(root->ViewRecords()[0].View), stored);
  EXPECT_EQ(EncodeViewBlock(camera.RecordState()), stored);
  camera.ViewTop();
  EXPECT_EQ(EncodeViewBlock(camera.RecordState()), EncodeViewBlock(camera.ViewState()));
}

}  // namespace
}  // namespace tessane
