#include "document/work_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "geometry/text_forms.h"
#include "platform/timer.h"
#include "view/camera.h"

namespace tessane {
namespace {

constexpr std::uint8_t kRectTool = 3;

// What the fake tools saw, shared by every tool the factory made.
struct ToolLog {
  std::vector<std::string> events;
  int created = 0;
  int destroyed = 0;
};

// A tool that records its events; it takes points (texts the vector grammar reads) as input.
class FakeTool : public TBaseTool {
 public:
  FakeTool(TRootGL& root, std::uint8_t id, ToolLog& log) : TBaseTool(root), Id(id), log_(log) {
    ++log_.created;
  }
  ~FakeTool() override { ++log_.destroyed; }

  void HandleEvent(const TInputEvent& e) override {
    std::string line;
    switch (e.Kind) {
      case TEventKind::Press:
        line = "P";
        break;
      case TEventKind::Move:
        line = "M";
        break;
      case TEventKind::Release:
        line = "R";
        break;
      case TEventKind::Text:
        line = "T:" + e.Text;
        break;
      default:
        line = "?";
        break;
    }
    if (e.Kind != TEventKind::Text) line += std::to_string(e.X) + "," + std::to_string(e.Y);
    log_.events.push_back(line);
    TBaseTool::HandleEvent(e);
  }
  void Cancel() override {
    log_.events.push_back("cancel");
    if (OnCancel) OnCancel();
    log_.events.push_back("after cancel");  // still alive: its fields are in use
  }
  bool AcceptsText(const std::string& text) const override { return ParseVector(text).has_value(); }

  const std::uint8_t Id;
  std::function<void()> OnCancel;

 private:
  ToolLog& log_;
};

float BackgroundDepth(int /*x*/, int /*row*/) { return 1.0f; }

TManualTimer& Manual(TTimer& timer) { return dynamic_cast<TManualTimer&>(timer); }

class WorkManagerTest : public DocumentFixture {
 protected:
  WorkManagerTest() {
    SetTimerFactory({});
    root->Camera().SetViewportWidth(1000);
    root->Camera().SetViewportHeight(800);
    root->Camera().SetDepthReader(&BackgroundDepth);
    root->Camera().SetupProjection(96.0);
    root->SetToolFactory([this](TRootGL& r, std::uint8_t id) -> std::unique_ptr<TBaseTool> {
      if (id == kToolNone || IsViewTool(id)) return nullptr;
      return std::make_unique<FakeTool>(r, id, log);
    });
    wm = std::make_unique<TWorkManager>(*root);
    wm->ToolChanged = [this](TOptionSource* shown) { shownObjects.push_back(shown); };
    wm->ExecuteAction = [this](std::size_t action) {
      executed.push_back(std::string(Actions()[action].Name));
      if (const std::uint8_t id = Actions()[action].ToolId(); id != 0) wm->SetTool(id);
    };
    wm->ResetPickTable = [this] { ++pickTableResets; };
    wm->ResetTracer = [this] { ++tracerResets; };
  }
  ~WorkManagerTest() override {
    wm.reset();
    root->SetToolFactory({});
    root->RecreateTool();
  }

  FakeTool* Tool() { return dynamic_cast<FakeTool*>(root->Tool()); }
  TManualTimer& MoveTimer() { return Manual(wm->MoveTimer()); }
  TManualTimer& SettleTimer() { return Manual(wm->SettleTimer()); }
  // A move as the window feeds it, then the quiet time that lets it through.
  void MoveTo(int x, int y, std::uint8_t shift = 0) {
    wm->Move(x, y, shift);
    MoveTimer().Advance(TWorkManager::kMoveDelayMs);
  }

  ToolLog log;
  std::unique_ptr<TWorkManager> wm;
  std::vector<TOptionSource*> shownObjects;
  std::vector<std::string> executed;
  int pickTableResets = 0;
  int tracerResets = 0;
};

TEST_F(WorkManagerTest, SettingTheCurrentToolAgainRecreatesNothing) {
  wm->SetTool(kToolLine);
  FakeTool* line = Tool();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Id, kToolLine);
  EXPECT_EQ(root->ToolId(), kToolLine);
  EXPECT_EQ(shownObjects, (std::vector<TOptionSource*>{nullptr, line}));

  root->SetLastCommand(47);
  wm->SetTool(kToolLine);
  EXPECT_EQ(Tool(), line);
  EXPECT_EQ(log.created, 1);
  EXPECT_EQ(shownObjects.size(), 2u);
  EXPECT_EQ(root->LastCommand(), 47);

  // A view tool has no tool object; the property bar shows the camera.
  wm->SetTool(kToolOrbit);
  EXPECT_EQ(root->Tool(), nullptr);
  EXPECT_EQ(log.destroyed, 1);
  EXPECT_EQ(root->LastCommand(), 0);
  EXPECT_EQ(shownObjects.back(), &root->Camera());

  // The selection tool shows what the root names for it.
  TOptionSource selection;
  wm->ShownObject = [&](std::uint8_t id) { return id == kToolSelection ? &selection : nullptr; };
  wm->SetTool(kToolSelection);
  EXPECT_EQ(shownObjects.back(), &selection);
  wm->SetTool(kToolNone);
  EXPECT_EQ(shownObjects.back(), nullptr);
  EXPECT_EQ(root->Tool(), nullptr);
}

TEST_F(WorkManagerTest, MiddleDragOrbitsInPerspectivePansInParallelAndReturns) {
  struct Case {
    bool parallel;
    std::uint8_t viewTool;
  };
  for (const Case c : {Case{true, kToolPan}, Case{false, kToolOrbit}}) {
    SCOPED_TRACE(c.parallel ? "parallel" : "perspective");
    root->Camera().SetProjection(c.parallel);
    root->Camera().SetupProjection(96.0);
    wm->SetTool(kRectTool);
    FakeTool* tool = Tool();
    const int created = log.created;
    log.events.clear();
    const TV3f eye = root->Camera().Eye();

    wm->Press(500, 400, 0, kMiddleButton);
    EXPECT_EQ(wm->ToolId(), c.viewTool);
    EXPECT_EQ(wm->SavedToolId(), kRectTool);
    EXPECT_TRUE(wm->Capturing());
    EXPECT_FALSE(wm->FullRedraw());
    MoveTo(560, 430, kMiddleButton);
    EXPECT_EQ(wm->DragState(), 2);
    const TV3f moved = root->Camera().Eye();
    EXPECT_FALSE(moved.x == eye.x && moved.y == eye.y && moved.z == eye.z);
    wm->Release(560, 430, 0, kMiddleButton);

    EXPECT_EQ(wm->ToolId(), kRectTool);
    EXPECT_EQ(root->ToolId(), kRectTool);
    EXPECT_EQ(wm->SavedToolId(), 0);
    EXPECT_FALSE(wm->Capturing());
    EXPECT_TRUE(wm->FullRedraw());
    // The same tool object, never recreated, and it saw none of the drag.
    EXPECT_EQ(Tool(), tool);
    EXPECT_EQ(log.created, created);
    EXPECT_TRUE(log.events.empty());
    wm->Press(1, 2, 0, kLeftButton);
    EXPECT_EQ(log.events, (std::vector<std::string>{"P1,2"}));
    wm->Release(1, 2, 0, kLeftButton);
  }
}

TEST_F(WorkManagerTest, MiddleClickWithoutMoveReturnsButALeftClickKeepsTheViewToolOpen) {
  wm->SetTool(kToolLine);
  wm->Press(10, 10, 0, kMiddleButton);
  wm->Release(10, 10, 0, kMiddleButton);
  EXPECT_EQ(wm->ToolId(), kToolLine);
  EXPECT_FALSE(wm->Capturing());
  EXPECT_EQ(wm->DragState(), 0);
  wm->Press(3, 4, 0, kLeftButton);
  EXPECT_EQ(log.events, (std::vector<std::string>{"P3,4"}));

  // With the pan tool chosen, a click without a move leaves the operation open: the view follows
  // the pointer until the release after a move.
  wm->SetTool(kToolPan);
  wm->Press(100, 100, 0, kLeftButton);
  wm->Release(100, 100, 0, kLeftButton);
  EXPECT_TRUE(wm->Capturing());
  MoveTo(150, 120);
  EXPECT_EQ(wm->DragState(), 2);
  wm->Release(150, 120, 0, kLeftButton);
  EXPECT_FALSE(wm->Capturing());
  EXPECT_TRUE(wm->FullRedraw());
}

TEST_F(WorkManagerTest, ChoosingAToolDuringAMiddleDragForgetsTheReturn) {
  wm->SetTool(kToolLine);
  FakeTool* line = Tool();
  wm->Press(10, 10, 0, kMiddleButton);
  // The tool the drag returns to is already the current one: nothing changes.
  wm->SetTool(kToolLine);
  EXPECT_EQ(wm->SavedToolId(), kToolLine);
  EXPECT_EQ(Tool(), line);

  wm->SetTool(kRectTool);
  EXPECT_EQ(wm->ToolId(), kRectTool);
  EXPECT_EQ(wm->SavedToolId(), 0);
  EXPECT_FALSE(wm->Capturing());
  MoveTo(40, 40, kMiddleButton);
  wm->Release(40, 40, 0, kMiddleButton);
  EXPECT_EQ(wm->ToolId(), kRectTool);
  EXPECT_EQ(Tool()->Id, kRectTool);
}

TEST_F(WorkManagerTest, ShortcutCommandsStartActions) {
  wm->Text("L");
  EXPECT_EQ(executed, (std::vector<std::string>{"ADrawLine"}));
  EXPECT_EQ(wm->ToolId(), kToolLine);
  // "wa" is the walk-through; auto-weld has its own code.
  wm->Text("wa");
  EXPECT_EQ(executed.back(), "AWander");
  EXPECT_EQ(wm->ToolId(), kToolWalk);
  wm->Text("Aw");
  EXPECT_EQ(executed.back(), "AWeldAuto");
  EXPECT_EQ(wm->ToolId(), kToolWalk);
  EXPECT_EQ(wm->Event().Kind, TEventKind::Text);

  // A view tool has no object: only shortcut commands apply.
  wm->SetTool(kToolZoom);
  wm->Text("1/2");
  EXPECT_EQ(executed.size(), 3u);
}

TEST_F(WorkManagerTest, TextTheToolTakesIsNotAShortcutCommand) {
  wm->SetTool(kToolLine);
  wm->Text("x");    // the unit X direction, not the explode command
  wm->Text("1/2");  // a point
  wm->Text("??");   // neither: the status bar says so, the tool never sees it
  EXPECT_EQ(log.events, (std::vector<std::string>{"T:x", "T:1/2"}));
  EXPECT_EQ(CountMessages(HostMessage::TextRejected), 1u);
  EXPECT_EQ(HostText(), "??");
  wm->Text("");  // Enter alone keeps the tool's own meaning
  EXPECT_EQ(log.events.back(), "T:");
  EXPECT_EQ(CountMessages(HostMessage::TextRejected), 1u);
  EXPECT_TRUE(executed.empty());
  wm->Text("m");
  EXPECT_EQ(executed, (std::vector<std::string>{"AMove"}));

  // Without an executor the host is asked to run the command.
  wm->ExecuteAction = nullptr;
  log.events.clear();
  wm->Text("q");
  EXPECT_EQ(CountRequests(HostRequest::ShortcutCommand), 1u);
  EXPECT_TRUE(log.events.empty());  // the host did not take it either
  EXPECT_EQ(CountMessages(HostMessage::TextRejected), 2u);
}

// A tool whose handler throws: the fault never reaches the window's event loop. The diagnostic
// line names the tool, the operation and the dispatch; the window hears of it (it writes the
// backup); the tool ends and the default tool takes over; the document is as the tool left it,
// consistent, and the editor goes on.
TEST_F(WorkManagerTest, AToolThatThrowsEndsAndTheEditorGoesOn) {
  wm->SetTool(kRectTool);
  TLineGL* kept = Draw({{0, 0, 0}, {1, 0, 0}});
  Commit();
  Tool()->OnCancel = [this] {
    TCommandScope operation(*root, TLastCommand::ToolOperation);
    Draw({{0, 1, 0}, {1, 1, 0}});
    throw std::runtime_error("a fault inside the tool");
  };
  wm->Escape();
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0],
            DiagnosticCode(kRectTool, static_cast<std::uint8_t>(TLastCommand::ToolOperation),
                           static_cast<std::uint8_t>(TCrashSite::ToolDispatch), 0));
  EXPECT_EQ(CountMessages(HostMessage::ToolFault), 1u);
  EXPECT_FALSE(root->Crashed());
  EXPECT_EQ(wm->ToolId(), kToolSelection);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->Id, kToolSelection);
  EXPECT_EQ(root->LastCommand(), 0);
  EXPECT_EQ(Lines().Count(), 2u);
  ExpectConsistent();
  // What the tool did before it failed is one undo step of its own.
  ASSERT_TRUE(root->Undo());
  EXPECT_EQ(Lines().Count(), 1u);
  EXPECT_TRUE(Lines().Holds(*kept));
  // The new tool works: a press reaches it.
  wm->Press(3, 4, 0, kLeftButton);
  EXPECT_EQ(log.events.back(), "P3,4");

  // The same fault in the default tool itself: a fresh one takes its place.
  const int created = log.created;
  Tool()->OnCancel = [] { throw std::logic_error("again"); };
  wm->Escape();
  EXPECT_EQ(log.created, created + 1);
  EXPECT_EQ(Tool()->Id, kToolSelection);
  EXPECT_EQ(CountMessages(HostMessage::ToolFault), 2u);
}

TEST_F(WorkManagerTest, MovesAreCoalescedAndAPressSeesTheLatestOne) {
  wm->SetTool(kToolLine);
  for (int i = 0; i < 5; ++i) {
    wm->Move(i, 2 * i, 0);
    MoveTimer().Advance(TWorkManager::kMoveDelayMs - 1);
  }
  EXPECT_TRUE(log.events.empty());
  MoveTimer().Advance(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"M4,8"}));

  // A move still waiting when the button goes down reaches the tool first.
  wm->Move(7, 7, 0);
  wm->Press(8, 8, 0, kLeftButton);
  wm->Release(8, 8, 0, kLeftButton);
  EXPECT_FALSE(MoveTimer().IsActive());
  EXPECT_EQ(log.events, (std::vector<std::string>{"M4,8", "M7,7", "P8,8", "R8,8"}));

  // Right button: the tool's cancel; Esc the same.
  log.events.clear();
  wm->Press(8, 8, 0, kRightButton);
  wm->Escape();
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"P8,8", "cancel", "after cancel", "cancel", "after cancel"}));
}

TEST_F(WorkManagerTest, AToolLeavingItselfIsFreedOnlyAfterItsHandler) {
  wm->SetTool(kToolLine);
  // Leaving the tool (back to the selection tool) from inside its own cancel operation.
  Tool()->OnCancel = [this] { wm->SetTool(kToolSelection); };
  wm->Press(8, 8, 0, kRightButton);
  EXPECT_EQ(wm->ToolId(), kToolSelection);
  EXPECT_EQ(Tool()->Id, kToolSelection);
  EXPECT_EQ(log.events, (std::vector<std::string>{"P8,8", "cancel", "after cancel"}));
  EXPECT_EQ(log.destroyed, 1);

  Tool()->OnCancel = [this] { wm->SetTool(kToolLine); };
  wm->Escape();
  EXPECT_EQ(Tool()->Id, kToolLine);
}

TEST_F(WorkManagerTest, WalkThroughWheelZoomsAtHalfTheViewHeight) {
  wm->SetTool(kToolWalk);
  wm->Wheel(300, 0, 120, 0);
  EXPECT_FALSE(wm->Capturing());
  EXPECT_FALSE(wm->PrePaint());  // a walk-through paints through its tool
  const TV3f walkEye = root->Camera().Eye();
  const float walkScale = root->Camera().Scale();

  root->Camera().ResetView();
  root->Camera().SetupProjection(96.0);
  wm->SetTool(kToolLine);
  wm->Wheel(300, root->Camera().ViewportHeight() / 2, 120, 0);
  EXPECT_EQ(root->Camera().Scale(), walkScale);
  EXPECT_EQ(root->Camera().Eye().x, walkEye.x);
  EXPECT_EQ(root->Camera().Eye().y, walkEye.y);
}

TEST_F(WorkManagerTest, WheelBurstSettlesIntoOneFullPaint) {
  wm->SetTool(kToolLine);
  EXPECT_TRUE(wm->PrePaint());  // a new tool paints in full
  const int resetsBefore = pickTableResets;
  const float scale = root->Camera().Scale();

  for (int i = 0; i < 3; ++i) {
    wm->Wheel(500, 400, 120, 0);
    SettleTimer().Advance(100);
    EXPECT_FALSE(wm->PrePaint());
    EXPECT_FALSE(wm->CaptureFrame());
  }
  EXPECT_GT(root->Camera().Scale(), scale);
  EXPECT_TRUE(wm->Capturing());
  // Pointer moves during the burst are dropped.
  wm->Move(1, 1, 0);
  EXPECT_FALSE(MoveTimer().IsActive());
  EXPECT_EQ(pickTableResets, resetsBefore);

  root->ClearRedrawFlags();
  SettleTimer().Advance(TWorkManager::kSettleDelayMs);
  EXPECT_EQ(wm->Event().Kind, TEventKind::WheelSettled);
  EXPECT_FALSE(wm->Capturing());
  EXPECT_TRUE(root->FullRedrawPending());
  EXPECT_TRUE(wm->PrePaint());
  EXPECT_TRUE(wm->CaptureFrame());
  EXPECT_EQ(pickTableResets, resetsBefore + 1);
  EXPECT_EQ(tracerResets, pickTableResets);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(WorkManagerTest, PressDuringABurstStillSettles) {
  // A drawing tool clicked while the wheel settles.
  wm->SetTool(kToolLine);
  wm->Wheel(500, 400, -120, 0);
  wm->Press(20, 30, 0, kLeftButton);
  wm->Release(20, 30, 0, kLeftButton);
  EXPECT_EQ(log.events, (std::vector<std::string>{"P20,30", "R20,30"}));
  EXPECT_FALSE(wm->PrePaint());
  SettleTimer().Advance(TWorkManager::kSettleDelayMs);
  EXPECT_FALSE(wm->Capturing());
  EXPECT_TRUE(wm->PrePaint());

  // A view drag begun during the burst is not cut short by the settling.
  wm->SetTool(kToolPan);
  wm->Wheel(500, 400, 120, 0);
  wm->Press(100, 100, 0, kLeftButton);
  EXPECT_EQ(wm->DragState(), 1);
  SettleTimer().Advance(TWorkManager::kSettleDelayMs);
  EXPECT_TRUE(wm->Capturing());
  MoveTo(130, 100);
  wm->Release(130, 100, 0, kLeftButton);
  EXPECT_FALSE(wm->Capturing());
  EXPECT_TRUE(wm->PrePaint());
}

TEST_F(WorkManagerTest, ResizeBurstAndViewToolRightClick) {
  wm->SetTool(kToolOrbit);
  wm->Resize();
  EXPECT_TRUE(wm->InBurst());
  EXPECT_FALSE(wm->PrePaint());
  SettleTimer().Advance(TWorkManager::kSettleDelayMs);
  EXPECT_EQ(wm->Event().Kind, TEventKind::ResizeSettled);
  EXPECT_TRUE(wm->PrePaint());

  wm->Press(5, 5, 0, kRightButton);
  EXPECT_EQ(CountMessages(HostMessage::SelectionTool), 1u);
  EXPECT_FALSE(wm->Capturing());

  // A view action ends whatever view operation was open.
  wm->Press(5, 5, 0, kLeftButton);
  EXPECT_TRUE(wm->Capturing());
  wm->ViewChanged();
  EXPECT_FALSE(wm->Capturing());
  EXPECT_TRUE(wm->FullRedraw());
}

// A mode stands in for the tool: it gets the pointer, Esc and texts while the selection tool is
// the current id, and may end itself from inside its own handler.
TEST_F(WorkManagerTest, AModeTakesTheInputUntilItReturnsToTheSelectionTool) {
  wm->SetTool(kToolLine);
  ToolLog modeLog;
  auto owned = std::make_unique<FakeTool>(*root, 0, modeLog);
  FakeTool* mode = owned.get();
  wm->BeginMode(std::move(owned));
  EXPECT_EQ(wm->ToolId(), kToolSelection);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->Id, kToolSelection);
  EXPECT_EQ(wm->Mode(), mode);
  EXPECT_EQ(shownObjects.back(), mode);

  log.events.clear();
  wm->Press(5, 6, 0, kLeftButton);
  wm->Text("1/2");
  wm->Text("L");  // not the mode's input: the shortcut still runs
  EXPECT_EQ(modeLog.events, (std::vector<std::string>{"P5,6", "T:1/2"}));
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(executed, std::vector<std::string>{"ADrawLine"});
  // The shortcut chose a tool: the mode is gone with the selection tool.
  EXPECT_EQ(wm->Mode(), nullptr);
  EXPECT_EQ(modeLog.destroyed, 1);
  EXPECT_EQ(wm->ToolId(), kToolLine);

  // Esc: the mode returns to the selection tool from inside its handler and shows what it made.
  owned = std::make_unique<FakeTool>(*root, 0, modeLog);
  mode = owned.get();
  TOptionSource* made = nullptr;
  mode->OnCancel = [&] {
    auto shown = std::make_unique<TOptionSource>();
    made = shown.get();
    wm->ReturnToSelection(std::move(shown));
  };
  wm->BeginMode(std::move(owned));
  modeLog.events.clear();
  wm->Escape();
  EXPECT_EQ(modeLog.events, (std::vector<std::string>{"cancel", "after cancel"}));
  EXPECT_EQ(modeLog.destroyed, 2);
  EXPECT_EQ(wm->Mode(), nullptr);
  EXPECT_EQ(wm->ToolId(), kToolSelection);
  EXPECT_EQ(wm->ShownInstead(), made);
  EXPECT_EQ(shownObjects.back(), made);
  // Pointer input reaches the selection tool again.
  wm->Press(1, 1, 0, kLeftButton);
  EXPECT_EQ(log.events.back(), "P1,1");

  // The object shown instead stays until the tool changes.
  wm->SetTool(kToolSelection);
  EXPECT_EQ(wm->ShownInstead(), made);
  wm->SetTool(kToolLine);
  EXPECT_EQ(wm->ShownInstead(), nullptr);
  EXPECT_EQ(shownObjects.back(), Tool());
}

// A mode whose handler throws ends like a faulty tool: the editor goes on with the selection
// tool.
TEST_F(WorkManagerTest, AFaultyModeEndsAndTheSelectionToolStays) {
  ToolLog modeLog;
  auto owned = std::make_unique<FakeTool>(*root, 0, modeLog);
  owned->OnCancel = [] { throw std::runtime_error("mode fault"); };
  wm->BeginMode(std::move(owned));
  wm->Escape();
  EXPECT_EQ(wm->Mode(), nullptr);
  EXPECT_EQ(modeLog.destroyed, 1);
  EXPECT_EQ(wm->ToolId(), kToolSelection);
  EXPECT_EQ(CountMessages(HostMessage::ToolFault), 1u);
}

}  // namespace
}  // namespace tessane
