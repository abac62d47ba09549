// The capture tool family follows the selection manager's hot object while it lives and leaves no
// hot object and no handler behind.
#include <gtest/gtest.h>

#include <memory>

#include "document/document_fixture.h"
#include "tools/capture_able_tool.h"

namespace tessane {
namespace {

using CaptureAbleToolTest = DocumentFixture;

TEST_F(CaptureAbleToolTest, FollowsTheHotObjectAndLeavesNothingBehind) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  TSelectManager& manager = root->SelectManager();
  auto tool = std::make_unique<TCaptureAbleTool>(*root);
  ASSERT_TRUE(manager.ToolNotify);
  EXPECT_FALSE(tool->HasHot);

  manager.SetHot(line);
  EXPECT_TRUE(tool->HasHot);
  EXPECT_EQ(tool->HotObjectRef(), line);
  EXPECT_NE(tool->RefreshFlags & 2, 0);

  tool->RefreshFlags = 0;
  manager.SetHot(nullptr);
  EXPECT_FALSE(tool->HasHot);
  EXPECT_EQ(tool->HotObjectRef(), nullptr);
  EXPECT_NE(tool->RefreshFlags & 2, 0);

  // A hot object that leaves the document is no longer hot.
  manager.SetHot(line);
  root->Lines().Remove(*line);
  EXPECT_FALSE(tool->HasHot);

  // Gone, the tool takes its handler along and clears the hot object.
  TLineGL* other = Draw({{0, 1, 0}, {1, 1, 0}});
  manager.SetHot(other);
  tool.reset();
  EXPECT_FALSE(manager.ToolNotify);
  EXPECT_EQ(manager.HotObject(), nullptr);
}

TEST_F(CaptureAbleToolTest, StartsWithTheHotObjectAlreadyThere) {
  TLineGL* line = Draw({{0, 0, 0}, {1, 0, 0}});
  root->SelectManager().SetHot(line);
  TCaptureAbleTool tool(*root);
  EXPECT_TRUE(tool.HasHot);
}

}  // namespace
}  // namespace tessane
