// The property bar's model: which editable object it shows, one control description per option
// of that object, the prompt, and the way an edit travels back to the object. The window draws
// the controls (TOptionBarView); everything it decides is here, so the rules are testable without
// a display.
//
// A refresh after the object reports a change runs at most every 100 ms and keeps the controls
// whose caption and tag are unchanged: only their value text is rewritten, so a field the user is
// typing into keeps its focus and caret.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "options/option_item.h"
#include "platform/timer.h"

namespace tessane {

// One control of the bar.
struct TOptionControl {
  int Index = 0;  // the object's option index
  TOptionKind Kind = TOptionKind::None;
  std::string Caption;
  std::string Text;      // the formatted value (edits, switches)
  bool HasLock = false;  // kinds 11 to 15
  bool Locked = false;
  std::vector<std::string> Items;  // list items (kind 8)
  int Selected = -1;               // list: 0-based item shown, -1 none
  // The tag identifies the control: index * 65536 + kind.
  std::int32_t Tag() const { return Index * 65536 + std::int32_t(Kind); }
  friend bool operator==(const TOptionControl&, const TOptionControl&) = default;
};

// What kind of control a kind asks for.
enum class TControlStyle : std::uint8_t { None, NumberEdit, TextEdit, VectorEdit, List, Switch };
TControlStyle StyleOfKind(TOptionKind kind);

// The window's side: it mirrors `controls` in order. `reused[k]` is true when the control at k
// kept its caption and tag since the last call, so the window only updates its value (and leaves a
// field that has the focus as the user is typing it).
class TOptionBarView {
 public:
  virtual ~TOptionBarView() = default;
  virtual void ShowControls(const std::vector<TOptionControl>& controls,
                            const std::vector<bool>& reused) = 0;
  virtual void ShowPrompt(const std::string& prompt) = 0;
};

class TOptionBar {
 public:
  static constexpr int kRefreshMs = 100;

  explicit TOptionBar(TOptionBarView* view = nullptr);
  TOptionBar(const TOptionBar&) = delete;
  TOptionBar& operator=(const TOptionBar&) = delete;

  void SetView(TOptionBarView* view) { view_ = view; }
  TOptionSource* Current() const { return current_; }
  const std::vector<TOptionControl>& Controls() const { return controls_; }
  const std::string& Prompt() const { return prompt_; }

  // Shows another object (null: none). Showing the current object again does nothing.
  void ShowObject(TOptionSource* object);
  // The object says its options or prompt changed (its RefreshFlags are set): a refresh follows
  // within 100 ms, however many reports come in between.
  void NotifyChanged(TOptionSource& object);
  // The refresh the timer runs; public so the window can force one.
  void Refresh();
  bool RefreshPending() const { return timer_->IsActive(); }
  // The object went away: the bar lets go of it without asking it anything.
  void Forget(TOptionSource& object);

  // The user submitted `text` in the control at position k (Enter in an edit, or an empty text
  // from a click on a lockable control's title or lock). False when the text is not accepted:
  // the object is not called and the control shows its value again.
  bool ApplyText(std::size_t k, const std::string& text);
  // A list item (0-based) was chosen, or a switch clicked.
  bool ApplyChoice(std::size_t k, int item);
  bool ToggleSwitch(std::size_t k);
  // A click on the title or the lock button of a lockable control toggles the lock.
  bool ToggleLock(std::size_t k) { return ApplyText(k, std::string()); }

 private:
  void Build();
  TOptionControl Describe(int index, const TOptionItem& item) const;
  bool Apply(std::size_t k, const TOptionInput& input);
  void Publish(const std::vector<bool>& reused);

  TOptionBarView* view_;
  TOptionSource* current_ = nullptr;
  std::vector<TOptionControl> controls_;
  std::string prompt_;
  std::unique_ptr<TTimer> timer_;
};

}  // namespace tessane
