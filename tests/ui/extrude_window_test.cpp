// Extruding as a user does in the editor: a square outline drawn with the line tool (four clicks
// and back to the first), "F" and a click on it make the face, "E", a click on the face and
// "3000" with Space lift it into a closed box of regions; Ctrl+Z takes the whole box back in one
// step and Ctrl+Y brings it again. Seen in perspective from the side, the box shows its top and
// two lit sides.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "document/root.h"
#include "scene/app_options.h"
#include "tools/extrude_tool.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class ExtrudeWindowTest : public TWindowFixture {
 protected:
  // Edges of the regions' triangles not shared by exactly two triangles: none on a closed box.
  std::size_t OpenEdges() {
    std::map<std::pair<const TVertexGL*, const TVertexGL*>, int> uses;
    Root().Meshes().ForEach([&](TPickAbleObject& o) {
      auto& r = static_cast<TContourGL&>(o);
      for (std::size_t f = 0; f < r.FaceCount(); ++f)
        for (std::size_t c = 0; c < 3; ++c)
          ++uses[std::minmax(r.Vertex(std::size_t(r.IndexAt(f * 3 + c))),
                             r.Vertex(std::size_t(r.IndexAt(f * 3 + (c + 1) % 3))))];
    });
    std::size_t open = 0;
    for (const auto& [edge, count] : uses) open += count != 2;
    return open;
  }
  float Highest() {
    float z = 0;
    Root().Nodes().ForEach(
        [&](TPickAbleObject& o) { z = std::max(z, static_cast<TVertexGL&>(o).GetZ()); });
    return z;
  }
};

TEST_F(ExtrudeWindowTest, ASquareFaceTypedTo3000BecomesAClosedBoxUndoneInOneStep) {
  TRootGL& root = Root();
  // The line tool's connect switch on (the property bar's "连接"): a click on the line's own
  // first node closes it.
  AppOptions().LineConnect = 1;
  Type(QStringLiteral("L "));
  ClickAt(At(-1, -1));
  ClickAt(At(1, -1));
  ClickAt(At(1, 1));
  ClickAt(At(-1, 1));
  ClickAt(At(-1, -1));  // back on the first node: the line closes
  QTest::keyClick(view_, Qt::Key_Escape);
  Settle();
  ASSERT_EQ(root.Lines().Count(), 1u);
  ASSERT_EQ(root.Lines().Items(0)->Kind, okClosedLine);

  Type(QStringLiteral("F "));
  ClickAt(At(1, 0));
  Settle(200);
  ASSERT_EQ(root.Meshes().Count(), 1u);

  Type(QStringLiteral("E "));
  ASSERT_EQ(window_->Work().ToolId(), kToolExtrude);
  auto* tool = dynamic_cast<TExtrudeTool*>(root.Tool());
  ASSERT_NE(tool, nullptr);
  ClickAt(At(0.2f, 0.3f));  // the face: it becomes the target
  Settle(100);
  ASSERT_EQ(tool->Targets().size(), 1u);
  Type(QStringLiteral("3000 "));
  Settle(200);
  ASSERT_EQ(root.Meshes().Count(), 3u);  // bottom, side, top
  EXPECT_EQ(OpenEdges(), 0u);
  EXPECT_FLOAT_EQ(Highest(), 3.0f);

  QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier);
  Settle(100);
  EXPECT_EQ(root.Meshes().Count(), 1u);
  EXPECT_EQ(root.Lines().Count(), 1u);
  EXPECT_FLOAT_EQ(Highest(), 0.0f);
  QTest::keyClick(view_, Qt::Key_Y, Qt::ControlModifier);
  Settle(100);
  ASSERT_EQ(root.Meshes().Count(), 3u);
  EXPECT_EQ(OpenEdges(), 0u);

  // In perspective from the front left and above: the box's top and two sides, each lit in its
  // own shade of the region colour.
  window_->Action("Aperspective")->trigger();
  TCameraGL& camera = root.Camera();
  camera.SetUp({0, 0, 1});
  camera.SetEye({-2.4f, -3.6f, 4.4f});
  camera.SetCentre({0, 0, 1.5f});
  camera.SetDepthRange(200);
  camera.SetScale(0.5f);  // about 56 degrees across the view
  root.MarkRedraw(rfView);
  view_->update();
  Settle(300);
  const QImage frame = view_->grabFramebuffer();
  if (const char* dir = std::getenv("TESSANE_SCREENSHOT_DIR"))
    frame.save(QString::fromLocal8Bit(dir) + QStringLiteral("/extruded_box.png"));
  std::set<QRgb> shades;
  for (int y = 0; y < frame.height(); y += 2)
    for (int x = 0; x < frame.width(); x += 2) {
      const QColor c = frame.pixelColor(x, y);
      // The region colour (yellow) in any shade: red and green alike, little blue.
      if (c.red() > 40 && std::abs(c.red() - c.green()) < 12 && c.blue() < c.red() / 3)
        shades.insert(c.rgb());
    }
  EXPECT_GE(shades.size(), 3u);
}

}  // namespace
}  // namespace tessane
