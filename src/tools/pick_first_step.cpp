/*
 * Handles one input event of the selection step for tools that work on a picked set. A move feeds
 * either the active selection window or the hover. A left press ends a window with a rectangle
 * pick, starts a window on empty space, or selects the hot object. Typed text, with its spaces
 * trimmed, selects by name.
 */
#include "tools/pick_first_step.h"

#include "document/command_scope.h"
#include "document/root.h"

namespace tessane {

void RunPickFirstStep(TSelectAbleTool& tool, const TInputEvent& event) {
  TScrRectTool& window = tool.SelectRect();
  TSelectManager& manager = tool.Manager();
  switch (event.Kind) {
    case TEventKind::Move:
      if (window.Active())
        window.MouseMove(event.X, event.Y);
      else
        manager.Hover(event.X, event.Y);
      break;
    case TEventKind::Press: {
      if ((event.Shift & kRightButton) != 0) {
        tool.Cancel();
        break;
      }
      if ((event.Shift & kLeftButton) == 0) break;
      // The selection mode comes from the event's Shift bits; mode 0 is a plain press, and only a
      // plain press sets the tool's picked flag.
      const std::uint8_t mode = SelectionModeOf(event.Shift, false);
      if (window.Active()) {
        window.MouseMove(event.X, event.Y);
        window.Finish();
        manager.Selection().Mode = mode;
        manager.Pick(window.PressX(), window.PressY(), event.X, event.Y, 1);
        break;
      }
      TCommandScope pick(tool.Root, TLastCommand::PickFirst);
      manager.Selection().Mode = mode;
      manager.Hover(event.X, event.Y);
      manager.HoverNow();
      TPickAbleObject* hot = manager.HotObject();
      if (hot == nullptr) {
        window.Start(event.X, event.Y);
        break;
      }
      // A plain press on an already selected object leaves the selection as it is.
      if (mode != 0 || !HasSelectedHalf(hot->SelMode)) manager.SelectWithAnchor();
      if (mode == 0 && !manager.Selection().empty()) tool.SetPicked(true);
      break;
    }
    case TEventKind::Text:
      if (const std::size_t from = event.Text.find_first_not_of(' '); from != std::string::npos) {
        const std::size_t to = event.Text.find_last_not_of(' ');
        // Leading and trailing spaces are trimmed: "  ab " gives from 2, to 3, and so "ab".
        manager.SelectByText(std::string_view(event.Text).substr(from, to - from + 1));
      }
      break;
    default:
      break;
  }
}

}  // namespace tessane
