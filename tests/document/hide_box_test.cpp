// The hide box: its title counts the hidden objects, and its drop-down groups them by kind
// (nodes never enter the hide list; lines, closed lines and rectangles are three kinds).
#include "document/hide_box.h"

#include <gtest/gtest.h>

#include "document/document_fixture.h"

namespace tessane {
namespace {

using HideBox = DocumentFixture;

TEST_F(HideBox, TitleCountsAndEntriesAreGroupedByKind) {
  EXPECT_EQ(HideBoxTitle(root->HideList().Count()), "无隐藏");
  EXPECT_TRUE(HideBoxEntries(root->HideList()).empty());

  TLineGL* a = Draw({{0, 0, 0}, {1, 0, 0}});
  TRectGL* n = DrawRect(5, 5, 1, 1);
  TLineGL* b = Draw({{0, 1, 0}, {1, 1, 0}, {1, 2, 0}}, okClosedLine);
  TLineGL* c = Draw({{0, 3, 0}, {1, 3, 0}});
  TLineGL* d = Draw({{0, 4, 0}, {1, 4, 0}});
  Commit();
  for (TPickAbleObject* o : std::initializer_list<TPickAbleObject*>{a, n, b, c, d})
    o->SetVisible(false);
  d->SetVisible(true);  // leaves an empty slot behind
  ASSERT_EQ(root->HideList().Count(), 4u);
  EXPECT_EQ(HideBoxTitle(root->HideList().Count()), "隐藏(4)");

  const std::vector<TPickAbleObject*> expected = {a, c, nullptr, b, nullptr, n};
  EXPECT_EQ(HideBoxEntries(root->HideList()), expected);
  ExpectConsistent();
}

}  // namespace
}  // namespace tessane
