// The scene-wide editing commands in the editor as a user reaches them: typed codes and menu
// actions over a selection, the actions enabled by what is selected, and undo after each.
#include <gtest/gtest.h>

#include <QAction>
#include <QInputDialog>
#include <QTest>

#include "document/root.h"
#include "ui/scene_commands.h"
#include "window_fixture.h"

namespace tessane {
namespace {

class SceneCommandsWindowTest : public TWindowFixture {
 protected:
  // Clears the selection first so the given objects are all that is selected; the settle lets the
  // window refresh which actions are enabled before a test reads isEnabled.
  void SelectOnly(const std::vector<TPickAbleObject*>& objects) {
    Root().ClearSelection();
    Root().SelectManager().AddObjects(objects);
    Settle();
  }
  // Goes through the same action a user triggers, then waits so the document and actions reflect
  // the undo before the next check.
  void Undo() {
    Action(TCommandId::Undo)->trigger();
    Settle();
  }
};

TEST_F(SceneCommandsWindowTest, BreakWeldAndReverseALineThenUndoEach) {
  // Three nodes in a row; breaking at the middle one splits the line in two, and each half keeps
  // its own node there, so the node count goes from 3 to 4.
  TLineGL* line = AddLine({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  SelectOnly({line->NodeAt(1)});
  EXPECT_TRUE(Action(TCommandId::BreakLine)->isEnabled());
  EXPECT_FALSE(Action(TCommandId::Weld)->isEnabled());

  // A typed code is committed by the trailing space, as at the command line.
  Type(QStringLiteral("BR "));
  ASSERT_EQ(Root().Lines().Count(), 2u);
  EXPECT_EQ(Root().Nodes().Count(), 4u);
  Undo();
  ASSERT_EQ(Root().Lines().Count(), 1u);
  EXPECT_EQ(Root().Nodes().Count(), 3u);

  // Broken again; then the two ends in one place are welded together.
  SelectOnly({line->NodeAt(1)});
  Type(QStringLiteral("BR "));
  ASSERT_EQ(Root().Lines().Count(), 2u);
  // The order of the two lines in the list is not relied on, so the half that is not `line` is
  // found by comparing pointers.
  TLineGL* second =
      Root().Lines().Items(0) == line ? Root().Lines().Items(1) : Root().Lines().Items(0);
  // After the break both of these ends lie at (0, 0), which is what makes Weld available for them.
  SelectOnly({line->LastNode(), second->FirstNode()});
  EXPECT_TRUE(Action(TCommandId::Weld)->isEnabled());
  Type(QStringLiteral("WS "));
  ASSERT_EQ(Root().Lines().Count(), 1u);
  // Welding the two coincident ends gives one line of three node slots again.
  EXPECT_EQ(Root().Lines().Items(0)->NodeSlots(), 3u);
  EXPECT_EQ(Root().Nodes().Count(), 3u);
  Undo();
  EXPECT_EQ(Root().Lines().Count(), 2u);
  EXPECT_EQ(Root().Nodes().Count(), 4u);

  // Reverse the first half.
  SelectOnly({line});
  EXPECT_TRUE(Action(TCommandId::Reverse)->isEnabled());
  // After the break `line` runs from -1 to 0, so reversing it puts the node at 0 first.
  Type(QStringLiteral("RL "));
  EXPECT_FLOAT_EQ(line->FirstNode()->GetX(), 0.0f);
  Undo();
  EXPECT_FLOAT_EQ(line->FirstNode()->GetX(), -1.0f);
}

TEST_F(SceneCommandsWindowTest, HideAndShowThenUndoEach) {
  TLineGL* line = AddLine({{-1, 0, 0}, {1, 0, 0}});
  TLineGL* other = AddLine({{-1, 1, 0}, {1, 1, 0}});
  EXPECT_FALSE(Action(TCommandId::HideSelected)->isEnabled());
  SelectOnly({line});
  ASSERT_TRUE(Action(TCommandId::HideSelected)->isEnabled());

  Action(TCommandId::HideSelected)->trigger();
  Settle();
  EXPECT_FALSE(line->IsVisible());
  EXPECT_TRUE(other->IsVisible());
  EXPECT_EQ(Root().HideList().Count(), 1u);

  Action(TCommandId::ShowAllHidden)->trigger();
  Settle();
  EXPECT_TRUE(line->IsVisible());
  EXPECT_EQ(Root().HideList().Count(), 0u);
  // The first undo takes back show-all and hides the line again; the second takes back the hide.
  Undo();
  EXPECT_FALSE(line->IsVisible());
  Undo();
  EXPECT_TRUE(line->IsVisible());
  EXPECT_EQ(Root().HideList().Count(), 0u);

  SelectOnly({line});
  // Hides every object that is not selected; the selected line stays visible.
  Action(TCommandId::HideRest)->trigger();
  Settle();
  EXPECT_TRUE(line->IsVisible());
  EXPECT_FALSE(other->IsVisible());
  Undo();
  EXPECT_TRUE(other->IsVisible());
}

TEST_F(SceneCommandsWindowTest, AutoWeldAsksForTheThresholdAndJoinsNearLines) {
  AddLine({{-1, 0, 0}, {0, 0, 0}});
  AddLine({{0.0004f, 0, 0}, {1, 0, 0}});
  std::vector<QString> asked;
  // Stands in for the dialog: the first call answers text that is not a number, and the second
  // answers "1", which is enough to close the 0.0004 gap between the two ends.
  window_->SceneCommands().AskThreshold = [&]() -> std::optional<QString> {
    asked.push_back(QStringLiteral("asked"));
    return asked.size() == 1 ? std::optional<QString>(QStringLiteral("abc"))
                             : std::optional<QString>(QStringLiteral("1"));
  };
  // Text that is not a number: nothing happens.
  Type(QStringLiteral("AW "));
  EXPECT_EQ(Root().Lines().Count(), 2u);
  Type(QStringLiteral("AW "));
  EXPECT_EQ(asked.size(), 2u);
  ASSERT_EQ(Root().Lines().Count(), 1u);
  // The two near ends become one node, so the joined line has three slots.
  EXPECT_EQ(Root().Lines().Items(0)->NodeSlots(), 3u);
  Undo();
  EXPECT_EQ(Root().Lines().Count(), 2u);
}

// The real dialog: title, prompt and starting text as the user sees them.
TEST_F(SceneCommandsWindowTest, TheThresholdDialogStartsAtOneMillimetre) {
  QString title, label, text;
  // AskThreshold blocks in the modal dialog's own event loop, so this timer fires inside it, reads
  // the dialog and rejects it, which leaves the answer empty.
  QTimer::singleShot(200, [&] {
    if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      title = dialog->windowTitle();
      label = dialog->labelText();
      text = dialog->textValue();
      dialog->reject();
    }
  });
  const std::optional<QString> answer = window_->SceneCommands().AskThreshold();
  EXPECT_FALSE(answer.has_value());
  EXPECT_EQ(title, QStringLiteral("焊接阈值"));
  EXPECT_EQ(label, QStringLiteral("输入数值"));
  EXPECT_EQ(text, QStringLiteral("1"));
}

}  // namespace
}  // namespace tessane
