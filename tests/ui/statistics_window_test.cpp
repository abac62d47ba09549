// The statistics dialog as a user opens it from the Tools menu: one row per texture of the shown
// regions with its figure and unit, and "保存" writing the page as text.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "document/root.h"
#include "formats/lit_document.h"
#include "scene/collections.h"
#include "scene/meshes.h"
#include "ui/statistics_dialog.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class StatisticsWindowTest : public TWindowFixture {
 protected:
  void TearDown() override {
    LitTextures() = saved_;
    TWindowFixture::TearDown();
  }
  // A square region of side `size` metres showing texture record `texture` (index + 1).
  void TexturedSquare(float x, float size, std::int32_t texture) {
    auto line = TLineGL::New();
    line->Kind = okClosedLine;
    std::vector<std::unique_ptr<TVertexGL>> fresh;
    for (const TV3f& p :
         std::vector<TV3f>{{x, 0, 0}, {x + size, 0, 0}, {x + size, size, 0}, {x, size, 0}}) {
      fresh.push_back(std::make_unique<TVertexGL>(p));
      line->AddNode(fresh.back().get());
    }
    TLineGL* raw = line.get();
    Root().Lines().Add(std::move(line), Root().Nodes(), std::move(fresh));
    TContourGL* region = Root().Meshes().MakeRegion({raw});
    ASSERT_NE(region, nullptr);
    region->SetTexture(texture);
    Root().CommitStep();
  }
  QAction* MenuItem(const QString& caption) {
    for (QAction* top : window_->menuBar()->actions())
      if (top->menu() != nullptr)
        for (QAction* item : top->menu()->actions())
          if (item->text() == caption) return item;
    return nullptr;
  }

  std::vector<TLitTexture> saved_ = LitTextures();
};

TEST_F(StatisticsWindowTest, TheToolsMenuShowsEachTexturesFigureAndSavesThePage) {
  TLitTexture floor;
  floor.FileName = "地砖.jpg";
  floor.Role = 2;  // floor: a surface
  TLitTexture skirting;
  skirting.FileName = "踢脚.jpg";
  skirting.Role = 8;  // skirting: a length along the outline
  LitTextures() = {floor, skirting};
  TexturedSquare(0, 2, 1);
  TexturedSquare(5, 0.5f, 2);

  QAction* item = MenuItem(QStringLiteral("统计..."));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  Settle();
  auto* dialog = window_->findChild<TStatisticsDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("统计"));
  EXPECT_EQ(dialog->PageText(), QStringLiteral("贴图\t数量\t单位\n"
                                               "地砖.jpg\t4000000\t平方毫米\n"
                                               "踢脚.jpg\t2000\t毫米\n"));

  const QString file = dir_.filePath(QStringLiteral("统计.txt"));
  dialog->AskFileName = [&file] { return file; };
  auto* save = dialog->findChild<QPushButton*>();
  ASSERT_NE(save, nullptr);
  ASSERT_EQ(save->text(), QStringLiteral("保存"));
  save->click();
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(written.readAll()), dialog->PageText());
  dialog->close();
}

}  // namespace
}  // namespace tessane
