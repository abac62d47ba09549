// A face made in the editor as a user makes one: a closed line drawn with the line tool, "F" typed
// over the view, a click on the line. The document holds one region, the view shows it filled
// in the region colour, the property bar shows the region, and undo takes it away again.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include "document/root.h"
#include "tools/mesh_options.h"
#include "tools/option_bar.h"
#include "tools/region_pick_tool.h"
#include "ui/status_bar.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class RegionWindowTest : public TWindowFixture {
 protected:
  // The colour the view shows at a widget point.
  QColor Shown(const QPoint& p) {
    const QImage frame = view_->grabFramebuffer();
    const double ratio = view_->devicePixelRatioF();
    return frame.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
  }
};

TEST_F(RegionWindowTest, TypingFAndClickingAClosedLineMakesAYellowFace) {
  TRootGL& root = window_->Root();
  Type(QStringLiteral("L "));
  ClickAt(At(-1, -1));
  ClickAt(At(1, -1));
  ClickAt(At(1, 1));
  ClickAt(At(-1, 1));
  QTest::keyClick(view_, Qt::Key_Return);  // the empty value box: close the line
  Settle();
  ASSERT_EQ(root.Lines().Count(), 1u);
  ASSERT_EQ(root.Lines().Items(0)->Kind, okClosedLine);
  const QColor before = Shown(At(0.2f, 0.3f));

  // Nothing is selected: "F" asks for the line.
  Type(QStringLiteral("F "));
  ASSERT_NE(dynamic_cast<TRegionPickTool*>(window_->Work().Mode()), nullptr);
  EXPECT_EQ(window_->Work().ToolId(), kToolSelection);
  EXPECT_EQ(window_->OptionBar().Prompt(), "请点选闭合线");

  ClickAt(At(0.5f, 2.0f));  // beside the line: nothing there, the mode waits
  EXPECT_EQ(window_->StatusBar().NoticeText(), QStringLiteral("此处没有闭合线"));
  Settle();
  EXPECT_EQ(window_->StatusBar().NoticeShownText(), QStringLiteral("此处没有闭合线"));
  EXPECT_EQ(root.Meshes().Count(), 0u);

  ClickAt(At(1, 0));  // the right-hand side of the square
  Settle(200);
  ASSERT_EQ(root.Meshes().Count(), 1u);
  EXPECT_EQ(window_->Work().Mode(), nullptr);
  EXPECT_TRUE(window_->Action("ASelection")->isChecked());
  auto* shown = dynamic_cast<TMeshOptions*>(window_->OptionBar().Current());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Mesh(), root.Meshes().Items(0));

  // The face is drawn in the region colour (yellow, shaded) where the background was.
  const QColor face = Shown(At(0.2f, 0.3f));
  EXPECT_NE(face, before);
  EXPECT_GT(face.red(), 100);
  EXPECT_GT(face.green(), 100);
  EXPECT_LT(face.blue(), face.red() / 2);

  window_->Action("AUndo")->trigger();
  Settle();
  EXPECT_EQ(root.Meshes().Count(), 0u);
  EXPECT_EQ(root.Lines().Count(), 1u);
}

}  // namespace
}  // namespace tessane
