// The window's actions follow their enabling rules as the document changes: Delete follows the
// selection (also when undo empties it), Undo and Redo the undo manager, Save the modified flag,
// the standard views the view shown, a hide action the kind a tool holds shown; a typed command
// of a feature not built does nothing. The window answers its host codes through its router and
// paints without the bus.
#include <QAction>

#include "document/work_manager.h"
#include "ui/window_actions.h"
#include "window_fixture.h"

namespace tessane {
namespace {

using WindowActionsTest = TWindowFixture;

void Select(TRootGL& root, TPickAbleObject& object) {
  object.SelMode = smWhole;
  root.Selection().push_back(&object);
  SendHostMessage(HostMessage::SelectionChanged);
}

TEST_F(WindowActionsTest, DeleteFollowsTheSelectionAndUndoRedoFollowTheHistory) {
  TRootGL& root = Root();
  QAction* remove = Action(TCommandId::Delete);
  EXPECT_FALSE(remove->isEnabled()) << "nothing is selected";
  EXPECT_FALSE(Action(TCommandId::Undo)->isEnabled());

  TLineGL* line = AddLine({{0, 0, 0}, {1, 0, 0}});
  Settle();
  EXPECT_TRUE(Action(TCommandId::Undo)->isEnabled());
  EXPECT_TRUE(Action(TCommandId::Save)->isEnabled());
  Select(root, *line);
  EXPECT_TRUE(remove->isEnabled());

  QTest::keyClick(view_, Qt::Key_Delete);
  Settle();
  EXPECT_EQ(root.Lines().Count(), 0u);
  EXPECT_FALSE(remove->isEnabled());
  Action(TCommandId::Undo)->trigger();
  Settle();
  ASSERT_EQ(root.Lines().Count(), 1u);
  EXPECT_TRUE(Action(TCommandId::Redo)->isEnabled());

  // Undo taking the selected line out empties the selection without a message: the next paint
  // looks again.
  Select(root, *root.Lines().Items(0));
  ASSERT_TRUE(remove->isEnabled());
  ASSERT_TRUE(root.Undo());
  Settle(150);
  EXPECT_TRUE(root.Selection().empty());
  EXPECT_FALSE(remove->isEnabled());

  ASSERT_TRUE(window_->NewDocument(false));
  Settle();
  EXPECT_FALSE(Action(TCommandId::Save)->isEnabled());
  EXPECT_FALSE(Action(TCommandId::Undo)->isEnabled());
  EXPECT_FALSE(Action(TCommandId::Redo)->isEnabled());
}

TEST_F(WindowActionsTest, ViewsToolsAndKindsFollowWhatIsShown) {
  // The view shown is not offered again; another one is.
  SendHostMessage(HostMessage::ViewFront);
  EXPECT_FALSE(Action(TCommandId::FrontView)->isEnabled());
  EXPECT_TRUE(Action(TCommandId::TopView)->isEnabled());
  SendHostMessage(HostMessage::ViewNone);
  EXPECT_TRUE(Action(TCommandId::FrontView)->isEnabled());

  // Lines hidden by their action are shown while the line tool draws, and their action waits.
  QAction* hideLines = Action(TCommandId::HideLines);
  hideLines->trigger();
  ASSERT_FALSE(Root().Lines().Shown());
  Type(QStringLiteral("L "));
  ASSERT_EQ(window_->Work().ToolId(), kToolLine);
  EXPECT_TRUE(Root().Lines().Shown());
  EXPECT_FALSE(hideLines->isEnabled());
  QTest::keyClick(view_, Qt::Key_Escape);
  Action(TCommandId::Selection)->trigger();
  EXPECT_FALSE(Root().Lines().Shown());
  EXPECT_TRUE(hideLines->isEnabled());
  EXPECT_TRUE(hideLines->isChecked());

  // A typed command of a feature not built changes nothing.
  for (const TActionInfo& info : Actions()) {
    if (info.Rule != TEnableRule::NotBuilt || info.Tool == kToolNone || info.Code.empty()) continue;
    Type(QString::fromUtf8(info.Code.data(), qsizetype(info.Code.size())) + QStringLiteral(" "));
    EXPECT_EQ(window_->Work().ToolId(), kToolSelection) << info.Name;
    EXPECT_FALSE(Action(info.Command)->isEnabled()) << info.Name;
    break;
  }

  // During a walk-through only the selection tool and the walk-through may be chosen.
  SendHostMessage(HostMessage::WalkBegin);
  EXPECT_FALSE(Action(TCommandId::Open)->isEnabled());
  EXPECT_TRUE(Action(TCommandId::Selection)->isEnabled());
  SendHostMessage(HostMessage::WalkEnd);
  EXPECT_TRUE(Action(TCommandId::Open)->isEnabled());
}

TEST_F(WindowActionsTest, TheWindowPaintsThroughItsHookNotTheBus) {
  const THostRouter& router = window_->Router();
  EXPECT_FALSE(router.Handles(HostMessage::RenderFull));
  EXPECT_FALSE(router.Handles(HostMessage::RenderFast));
  for (HostMessage code : {HostMessage::Crash, HostMessage::ToolFault, HostMessage::TextRejected,
                           HostMessage::FileDropped, HostMessage::SelectionChanged,
                           HostMessage::LinesOverrideBegin, HostMessage::ViewRecordLoaded})
    EXPECT_TRUE(router.Handles(code)) << int(code);
  const std::uint64_t before = Root().FullPaintCount();
  Root().MarkRedraw(rfScene);
  Settle(150);
  EXPECT_GT(Root().FullPaintCount(), before);
}

}  // namespace
}  // namespace tessane
