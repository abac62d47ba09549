// The current tool as the document sees it: one object at a time, created by the root from the
// work manager's tool id through a factory the tools library installs, fed with input events by
// the work manager, painting its feedback over the scene. The tool families themselves (drawing,
// selecting, modifying) live with the tools.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "input/tracker.h"
#include "scene/object_base.h"

namespace tessane {

class TRootGL;

// Kinds of the work manager's input event.
enum class TEventKind : std::uint8_t {
  None = 0,
  Press = 1,
  Move = 2,
  Release = 3,
  Wheel = 4,
  WheelSettled = 5,
  Resize = 6,
  ResizeSettled = 7,
  Text = 8,
};

// Bits of the event's shift state.
inline constexpr std::uint8_t kShiftKey = 0x01;
inline constexpr std::uint8_t kAltKey = 0x02;
inline constexpr std::uint8_t kCtrlKey = 0x04;
inline constexpr std::uint8_t kLeftButton = 0x08;
inline constexpr std::uint8_t kRightButton = 0x10;
inline constexpr std::uint8_t kMiddleButton = 0x20;

// The one input event record: a newer event overwrites one not yet dispatched.
struct TInputEvent {
  TEventKind Kind = TEventKind::None;
  std::uint8_t Shift = 0;
  std::int32_t X = 0, Y = 0;  // view pixels, y downwards
  std::int32_t Delta = 0;     // wheel turn
  std::string Text;           // value-box text
};

// A left-button press at (x, y): what an Enter in the value box stands for in tools that take
// it as a click where the pointer is.
inline TInputEvent LeftPressAt(std::int32_t x, std::int32_t y) {
  TInputEvent click;
  click.Kind = TEventKind::Press;
  click.Shift = kLeftButton;
  click.X = x;
  click.Y = y;
  return click;
}

class TBaseTool : public TEditAbleObject {
 public:
  explicit TBaseTool(TRootGL& root) : Root(root) {}
  TBaseTool(const TBaseTool&) = delete;
  TBaseTool& operator=(const TBaseTool&) = delete;

  // Right button and Esc.
  virtual void Cancel() {}
  virtual void AfterUndo() {}
  virtual void AfterRedo() {}
  // Before every full paint: drop references that no longer hold and state tied to the view.
  virtual void BeforeFullPaint() {}
  // The tool's overlay (rubber band, previews), drawn at the end of every paint.
  virtual void PaintFeedback() {}
  // The tracker reports a change or asks for the tool's points (drawing and modifying tools).
  virtual void TrackerNotify(TTrackerNotify what) { (void)what; }
  virtual bool TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) {
    (void)what;
    (void)answer;
    return false;
  }
  // The pointer moved to (x, y); the default snaps and tracks the current point.
  virtual void MouseMove(int x, int y);

  // One event routed by the work manager. The default is the common pattern: a left press is the
  // click, a right press cancels, a move is MouseMove, a text is the numeric entry.
  virtual void HandleEvent(const TInputEvent& event);
  virtual void Click(const TInputEvent& event) { (void)event; }
  virtual void Released(const TInputEvent& event) { (void)event; }
  // Whether a value-box text is input for this tool (a point, a number it uses); such a text goes
  // to the tool before any shortcut command is looked up.
  virtual bool AcceptsText(const std::string& text) const {
    (void)text;
    return false;
  }
  virtual void ValueText(const std::string& text) { (void)text; }
  // Whether a value-box text that is no shortcut command is still input for this tool (a name to
  // select by); asked after the shortcut commands, before the text is refused.
  virtual bool TakesText(const std::string& text) const {
    (void)text;
    return false;
  }

  TRootGL& Root;
};

// Makes the tool of a tool id (null for ids without a tool object).
using TToolFactory = std::function<std::unique_ptr<TBaseTool>(TRootGL& root, std::uint8_t id)>;

}  // namespace tessane
