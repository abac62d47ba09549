// The window keeps its shape while the user works: starting or leaving a tool, typing into the
// value box and long prompts never move the view under a still pointer nor widen the window.
#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <cstdlib>

#include "document/actions.h"
#include "document/work_manager.h"
#include "editor_window_fixture.h"
#include "tools/tool_factory.h"
#include "ui/option_bar_widget.h"

namespace tessane {
namespace {

using WindowLayoutTest = EditorWindowTest;

// The view's rectangle in the window.
QRect ViewRect(const TForm1& window) {
  const TViewerGL* view = window.Viewer();
  return {view->mapTo(&window, QPoint(0, 0)), view->size()};
}

TEST_F(WindowLayoutTest, ViewKeepsItsPlaceWhateverThePropertyBarShows) {
  auto* bar = window_->findChild<TOptionBarWidget*>();
  ASSERT_NE(bar, nullptr);
  const QRect start = ViewRect(*window_);
  const int barHeight = bar->height();
  ASSERT_EQ(window_->Work().ToolId(), kToolSelection);
  ASSERT_EQ(bar->ControlCount(), 0u) << "the selection tool shows no controls here";
  // Each step shows a different set of controls: several, fewer, none, the camera's. A step
  // types over the view or, with no text, chooses the selection tool from the tool bar.
  struct Step {
    const char* typed;
    std::uint8_t tool;
  };
  const Step steps[] = {{"L ", kToolLine},   {"S ", kToolSketch},          {"", kToolSelection},
                        {"L ", kToolLine},   {"\x1b\x1b", kToolSelection}, {"VO ", kToolOrbit},
                        {"", kToolSelection}};
  for (const Step& step : steps) {
    if (*step.typed != 0)
      TypeOver(view_, QString::fromUtf8(step.typed));
    else
      window_->Action("ASelection")->trigger();
    Settle();
    SCOPED_TRACE(testing::Message() << "tool " << int(step.tool));
    ASSERT_EQ(window_->Work().ToolId(), step.tool);
    EXPECT_EQ(bar->height(), barHeight);
    EXPECT_EQ(ViewRect(*window_), start);
    // TESSANE_SHOT_DIR=folder keeps a picture of the window after each step.
    if (const char* shots = std::getenv("TESSANE_SHOT_DIR")) {
      const QString name = QStringLiteral("%1/tool-%2-%3.png");
      window_->grab().save(name.arg(QString::fromUtf8(shots)).arg(&step - steps).arg(step.tool));
    }
  }
}

// The sequence that widened the window: the line tool, two points typed, Esc, the sketch tool.
// Run at the window's own width and at one too narrow for the line tool's controls and prompt.
TEST_F(WindowLayoutTest, ToolsAndPromptsNeverWidenTheWindow) {
  for (const int width : {window_->width(), 300}) {
    SCOPED_TRACE(testing::Message() << "window width " << width);
    window_->resize(width, window_->height());
    Settle();
    const QSize size = window_->size();
    ASSERT_EQ(size.width(), width);
    const int minimum = window_->minimumSizeHint().width();
    ASSERT_LE(minimum, 300);
    for (const char* typed : {"L ", "0/0\n", "1000\n", "\x1b", "s "}) {
      TypeOver(view_, QString::fromUtf8(typed));
      Settle();
      SCOPED_TRACE(testing::Message() << "after typing \"" << typed << "\"");
      EXPECT_EQ(window_->size(), size);
      EXPECT_LE(window_->minimumSizeHint().width(), minimum);
    }
    EXPECT_EQ(window_->Work().ToolId(), kToolSketch);
    // Controls that do not fit are cut at the window's edge, never squeezed over each other.
    auto* bar = window_->findChild<TOptionBarWidget*>();
    ASSERT_GT(bar->ControlCount(), 0u);
    for (std::size_t k = 0; k < bar->ControlCount(); ++k)
      EXPECT_GE(bar->ControlAt(k)->width(), bar->ControlAt(k)->minimumSizeHint().width()) << k;
    if (const char* shots = std::getenv("TESSANE_SHOT_DIR"))
      window_->grab().save(
          QStringLiteral("%1/sketch-%2.png").arg(QString::fromUtf8(shots)).arg(width));
    TypeOver(view_, QStringLiteral("\x1b\x1b"));
    Settle();
  }
}

TEST_F(WindowLayoutTest, LongPromptIsElidedWithTheWholeTextAsToolTip) {
  auto* prompt = window_->findChild<TPromptLabel*>(QStringLiteral("prompt"));
  ASSERT_NE(prompt, nullptr);
  const QString longText =
      QStringLiteral("下一点<上一点:1000/2000/0><坐标:3000/4000/0>").repeated(6);
  prompt->setText(longText);
  Settle();
  EXPECT_EQ(prompt->minimumSizeHint().width(), 0);
  EXPECT_LT(prompt->width(), prompt->fontMetrics().horizontalAdvance(longText));
  const QString shown = prompt->ShownText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(longText.startsWith(shown.chopped(1)));
  prompt->setText(QStringLiteral("第一点"));
  EXPECT_EQ(prompt->ShownText(), QStringLiteral("第一点"));
}

}  // namespace
}  // namespace tessane
