/*
 * Maps option kinds to control styles and describes each option of the current object as a
 * control. A single-shot timer coalesces change reports into one refresh. Edits travel back as
 * option items: ApplyText, ApplyChoice and ToggleSwitch feed Apply. Apply calls SetOption, then
 * reads the option back so the control shows what the object kept. Refresh reads and clears the
 * object's RefreshFlags, rebuilding the prompt and controls only for the bits that were set.
 */
#include "tools/option_bar.h"

#include <variant>

namespace tessane {

TControlStyle StyleOfKind(TOptionKind kind) {
  switch (kind) {
    case TOptionKind::Int:
    case TOptionKind::Length:
    case TOptionKind::Float:
    case TOptionKind::LockedInt:
    case TOptionKind::LockedLength:
      return TControlStyle::NumberEdit;
    case TOptionKind::ShortString:
    case TOptionKind::LongString:
      return TControlStyle::TextEdit;
    case TOptionKind::Point:
    case TOptionKind::Direction:
    case TOptionKind::LockedDirection:
    case TOptionKind::LockedPoint:
    case TOptionKind::LockedPlane:
      return TControlStyle::VectorEdit;
    case TOptionKind::List:
      return TControlStyle::List;
    case TOptionKind::Switch:
      return TControlStyle::Switch;
    // Kinds without a style get no control: Build and Refresh skip them, so a prompt caption never
    // becomes a control.
    default:
      return TControlStyle::None;
  }
}

namespace {

bool IsLockable(TOptionKind kind) {
  // Relies on the locked kinds lying together in the enum, from LockedInt through LockedPlane.
  return kind >= TOptionKind::LockedInt && kind <= TOptionKind::LockedPlane;
}

// Only a non-null locked pointer with its Lock set reads as locked; inline values and an empty
// value read unlocked.
bool LockOf(const TOptionItem& item) {
  return std::visit(
      [](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, TLockedInt*> || std::is_same_v<T, TLockedFloat*> ||
                      std::is_same_v<T, TLockedV3f*> || std::is_same_v<T, TLockedPlane*>)
          return v != nullptr && v->Lock;
        else
          return false;
      },
      item.Value);
}

// Items are NUL-separated: "a\0b" gives "a", "b", and a trailing NUL adds an empty last item. An
// empty string gives no items.
std::vector<std::string> SplitItems(const std::string& joined) {
  std::vector<std::string> items;
  if (joined.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = joined.find('\0', start);
    items.push_back(
        joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

// The items of a colour list (a list captioned "颜色"): each but the last is its name, a NUL, the
// colour as four bytes and a NUL; the bytes of a colour may themselves be NUL, so the list is
// read by its layout, not split at every NUL.
std::vector<std::string> SplitColourItems(const std::string& joined) {
  // Only the names are kept. For "Red\0" followed by four colour bytes and "\0Blue", the next
  // start is 3 + 1 + 4 + 1 = 9. A string that ends inside a colour pushes start past its size and
  // ends the loop.
  constexpr std::size_t kColourBytes = 4;
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < joined.size()) {
    const std::size_t end = joined.find('\0', start);
    items.push_back(
        joined.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1 + kColourBytes + 1;
  }
  return items;
}

}  // namespace

TOptionBar::TOptionBar(TOptionBarView* view) : view_(view), timer_(MakeTimer()) {
  // Single-shot, so one Start gives one Refresh; copying is deleted, so the captured this always
  // refers to this bar.
  timer_->SetSingleShot(true);
  timer_->SetCallback([this] { Refresh(); });
}

TOptionControl TOptionBar::Describe(int index, const TOptionItem& item) const {
  TOptionControl c;
  c.Index = index;
  c.Kind = item.Kind;
  c.Caption = item.Caption();
  c.HasLock = IsLockable(item.Kind);
  c.Locked = LockOf(item);
  if (item.Kind == TOptionKind::List) {
    const std::string joined = current_->GetOptionItems(index);
    c.Items = c.Caption == "颜色" ? SplitColourItems(joined) : SplitItems(joined);
    // Number is 1-based and Selected 0-based: Number 2 shows item 1, and Number 3 with two items
    // shows none.
    if (const auto* n = std::get_if<TListIndex>(&item.Value))
      c.Selected =
          (n->Number >= 1 && std::size_t(n->Number) <= c.Items.size()) ? n->Number - 1 : -1;
  } else {
    c.Text = FormatValueItem(item);
  }
  return c;
}

void TOptionBar::ShowObject(TOptionSource* object) {
  if (object == current_) return;
  current_ = object;
  // Build reads everything anew, so a pending refresh is dropped.
  timer_->Stop();
  Build();
}

void TOptionBar::Build() {
  controls_.clear();
  prompt_.clear();
  if (current_ != nullptr) {
    prompt_ = current_->GetPrompt();
    const int count = current_->OptionCount();
    for (int index = 1; index <= count; ++index) {
      TOptionItem item;
      current_->GetOption(index, item);
      if (StyleOfKind(item.Kind) != TControlStyle::None) controls_.push_back(Describe(index, item));
    }
  }
  // Nothing is marked reused, so the view recreates every control.
  Publish(std::vector<bool>(controls_.size(), false));
  if (view_ != nullptr) view_->ShowPrompt(prompt_);
}

void TOptionBar::NotifyChanged(TOptionSource& object) {
  // A running timer is not restarted, so later reports cannot postpone the refresh past 100 ms
  // after the first one.
  if (&object != current_ || timer_->IsActive()) return;
  timer_->Start(kRefreshMs);
}

void TOptionBar::Forget(TOptionSource& object) {
  // Build with no object calls nothing on it.
  if (&object == current_) ShowObject(nullptr);
}

void TOptionBar::Refresh() {
  timer_->Stop();
  if (current_ == nullptr) return;
  // The flags are cleared before the object is queried, so bits it sets meanwhile wait for the
  // next refresh.
  const std::uint8_t flags = current_->RefreshFlags;
  current_->RefreshFlags = 0;
  if ((flags & kRefreshPrompt) != 0) {
    prompt_ = current_->GetPrompt();
    if (view_ != nullptr) view_->ShowPrompt(prompt_);
  }
  if ((flags & kRefreshOptions) != 0) {
    std::vector<TOptionControl> fresh;
    const int count = current_->OptionCount();
    for (int index = 1; index <= count; ++index) {
      TOptionItem item;
      current_->GetOption(index, item);
      if (StyleOfKind(item.Kind) != TControlStyle::None) fresh.push_back(Describe(index, item));
    }
    std::vector<bool> reused(fresh.size(), false);
    // Reuse is judged by position: because the tag contains the index, a control shifted by a
    // vanished option is not reused.
    for (std::size_t k = 0; k < fresh.size(); ++k)
      reused[k] = k < controls_.size() && controls_[k].Caption == fresh[k].Caption &&
                  controls_[k].Tag() == fresh[k].Tag();
    controls_ = std::move(fresh);
    Publish(reused);
  }
}

void TOptionBar::Publish(const std::vector<bool>& reused) {
  if (view_ != nullptr) view_->ShowControls(controls_, reused);
}

bool TOptionBar::Apply(std::size_t k, const TOptionInput& input) {
  if (current_ == nullptr || k >= controls_.size()) return false;
  const int index = controls_[k].Index;
  TOptionItem item;
  current_->GetOption(index, item);
  // The object's current kind must match the input's kind; a stale control whose option changed
  // kind is rejected.
  if (item.Kind != input.Kind || item.Kind == TOptionKind::None) return false;

  // The edited item carries the new value in storage of its own, as the object expects it: inline
  // for numbers, lists and switches, behind a pointer for the rest, and no value at all for an
  // empty lockable field (which asks the object to toggle the lock).
  TOptionItem edit = item;
  // The pointers in edit point into these locals, so they are valid only during the SetOption
  // call.
  float number = 0.0f;
  TV3f vector;
  std::string text;
  // A value typed into a lockable field arrives locked.
  TLockedInt lockedInt{true, 0};
  TLockedFloat lockedFloat{true, 0.0f};
  TLockedV3f lockedVector{true, {}};
  TLockedPlane lockedPlane{true, {}};
  const auto& v = input.Value;
  switch (input.Kind) {
    case TOptionKind::Int:
      if (!std::holds_alternative<std::int32_t>(v)) return false;
      edit.Value = std::get<std::int32_t>(v);
      break;
    case TOptionKind::Length:
    case TOptionKind::Float:
      if (!std::holds_alternative<float>(v)) return false;
      number = std::get<float>(v);
      edit.Value = &number;
      break;
    case TOptionKind::Point:
    case TOptionKind::Direction:
      if (!std::holds_alternative<TV3f>(v)) return false;
      vector = std::get<TV3f>(v);
      edit.Value = &vector;
      break;
    case TOptionKind::ShortString:
      if (!std::holds_alternative<std::string>(v)) return false;
      text = std::get<std::string>(v);
      edit.Value = &text;
      break;
    case TOptionKind::List:
      if (!std::holds_alternative<TListChoice>(v)) return false;
      edit.Value = TListIndex{std::get<TListChoice>(v).Number};
      break;
    case TOptionKind::Switch:
      if (!std::holds_alternative<bool>(v)) return false;
      edit.Value = std::get<bool>(v);
      break;
    case TOptionKind::LockedInt:
      if (std::holds_alternative<std::monostate>(v)) {
        edit.Value = std::monostate{};
      } else {
        if (!std::holds_alternative<std::int32_t>(v)) return false;
        lockedInt.Value = std::get<std::int32_t>(v);
        edit.Value = &lockedInt;
      }
      break;
    case TOptionKind::LockedLength:
      if (std::holds_alternative<std::monostate>(v)) {
        edit.Value = std::monostate{};
      } else {
        if (!std::holds_alternative<float>(v)) return false;
        lockedFloat.Value = std::get<float>(v);
        edit.Value = &lockedFloat;
      }
      break;
    case TOptionKind::LockedDirection:
    case TOptionKind::LockedPoint:
      if (std::holds_alternative<std::monostate>(v)) {
        edit.Value = std::monostate{};
      } else {
        if (!std::holds_alternative<TV3f>(v)) return false;
        lockedVector.Value = std::get<TV3f>(v);
        edit.Value = &lockedVector;
      }
      break;
    case TOptionKind::LockedPlane:
      if (std::holds_alternative<std::monostate>(v)) {
        edit.Value = std::monostate{};
      } else {
        if (!std::holds_alternative<TPlane4f>(v)) return false;
        lockedPlane.Value = std::get<TPlane4f>(v);
        edit.Value = &lockedPlane;
      }
      break;
    default:
      return false;
  }
  // SetOption receives the option's index, not the control's position k.
  current_->SetOption(index, edit);

  // The control shows what the object kept.
  TOptionItem kept;
  current_->GetOption(index, kept);
  // If the object now reports kind None for this index, the control is left as it was.
  if (kept.Kind != TOptionKind::None && StyleOfKind(kept.Kind) != TControlStyle::None) {
    controls_[k] = Describe(index, kept);
    // The user's own text replaces the formatted value, so the field keeps what was typed.
    if (input.FieldText && kept.Kind == input.Kind) controls_[k].Text = *input.FieldText;
  }
  if (kept.Kind != TOptionKind::None) {
    timer_->Stop();  // the edit is shown; a pending refresh would only repeat it
    // Only the options bit is cleared; a set prompt bit waits for the next refresh.
    current_->RefreshFlags &= static_cast<std::uint8_t>(~kRefreshOptions);
  }
  // Kind 0 asks for the controls to be built again: the pending refresh does it.
  std::vector<bool> reused(controls_.size(), true);
  Publish(reused);
  return true;
}

bool TOptionBar::ApplyText(std::size_t k, const std::string& text) {
  if (current_ == nullptr || k >= controls_.size()) return false;
  TOptionItem item;
  current_->GetOption(controls_[k].Index, item);
  // The text is parsed against the option's current kind.
  const std::optional<TOptionInput> input = ParseValueItem(item, text);
  if (!input) {
    // Not accepted: the control shows the object's value again.
    Publish(std::vector<bool>(controls_.size(), true));
    return false;
  }
  return Apply(k, *input);
}

bool TOptionBar::ApplyChoice(std::size_t k, int item) {
  if (current_ == nullptr || k >= controls_.size() || controls_[k].Kind != TOptionKind::List)
    return false;
  if (item < 0 || std::size_t(item) >= controls_[k].Items.size()) return false;
  TOptionInput input;
  input.Kind = TOptionKind::List;
  // The 0-based choice becomes the 1-based number the object expects.
  input.Value = TListChoice{item + 1, '\0'};
  return Apply(k, input);
}

bool TOptionBar::ToggleSwitch(std::size_t k) {
  if (current_ == nullptr || k >= controls_.size() || controls_[k].Kind != TOptionKind::Switch)
    return false;
  TOptionItem item;
  // The new state comes from the object's current value, not the control; an option that does not
  // hold a bool is rejected.
  current_->GetOption(controls_[k].Index, item);
  const auto* on = std::get_if<bool>(&item.Value);
  if (on == nullptr) return false;
  TOptionInput input;
  input.Kind = TOptionKind::Switch;
  input.Value = !*on;
  return Apply(k, input);
}

}  // namespace tessane
