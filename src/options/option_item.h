// The option item: one setting that a tool, the camera, the selection or a scene object publishes
// to the property bar (or puts into a prompt text), and the mapping between its value and text in
// both directions.
//
// Display units: lengths and points are held in metres and shown in millimetres (x 1000);
// directions, plane normals, plain numbers and angles are shown as they are. Decimal separators
// are full stops whatever the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "geometry/vector_types.h"

namespace tessane {

// What an option item holds and how it is shown. The numbers are fixed: they travel between
// objects and the property bar and pick the control the bar builds.
enum class TOptionKind : std::uint8_t {
  None = 0,            // no item
  Int = 1,             // inline integer, shown in decimal
  Length = 2,          // float length (m), shown as whole millimetres
  Float = 3,           // plain float, two decimals
  Point = 4,           // TV3f point (m), "x/y/z" in whole millimetres
  Direction = 5,       // TV3f direction, "x/y/z" with two decimals
  ShortString = 6,     // object name, at most 7 GBK bytes
  LongString = 7,      // display-only text
  List = 8,            // inline 1-based list index
  Switch = 9,          // inline boolean, "是" / "否"
  Blank = 10,          // nothing to show
  LockedInt = 11,      // TLockedInt
  LockedLength = 12,   // TLockedFloat, metres
  LockedDirection = 13,  // TLockedV3f, a direction
  LockedPoint = 14,    // TLockedV3f, a point in metres
  LockedPlane = 15,    // TLockedPlane, d in metres
  PromptInt = 16,      // prompt only: "<caption:n>"
  PromptPoint = 17,    // prompt only: "<caption:x/y/z>" in whole millimetres
  PromptFloat0 = 18,   // prompt only: "<caption:v>" of a float, no decimals, not scaled
  PromptFloat = 19,    // prompt only: "<caption:v>" of a float, two decimals
  PromptDouble0 = 20,  // prompt only: "<caption:v>" of a double, no decimals
  PromptCaption = 21,  // prompt only: "<caption>"
};

// Lockable tracking properties (drawing plane, direction, angle, distance, ...). Locked, the tool
// uses the stored value; free, the tool measures the value itself and writes it back while the
// user draws.
struct TLockedInt {
  bool Lock = false;
  std::int32_t Value = 0;
  friend bool operator==(const TLockedInt&, const TLockedInt&) = default;
};
struct TLockedFloat {
  bool Lock = false;
  float Value = 0.0f;
  friend bool operator==(const TLockedFloat&, const TLockedFloat&) = default;
};
struct TLockedV3f {
  bool Lock = false;
  TV3f Value;
  friend bool operator==(const TLockedV3f&, const TLockedV3f&) = default;
};
struct TLockedPlane {
  bool Lock = false;
  TPlane4f Value;
  friend bool operator==(const TLockedPlane&, const TLockedPlane&) = default;
};

// A 1-based item number of a list option.
struct TListIndex {
  std::int32_t Number = 0;
  friend bool operator==(const TListIndex&, const TListIndex&) = default;
};

// The value of an item: inline for kinds 1 and 16 (int32), 8 (TListIndex) and 9 (bool), a
// pointer to the object's own field for the others, nothing for 10 and 21 (and for a list with
// no item chosen). The pointer must stay valid while the item is in use.
using TOptionValue =
    std::variant<std::monostate, std::int32_t, TListIndex, bool, float*, double*, TV3f*,
                 TPlane4f*, std::string*, TLockedInt*, TLockedFloat*, TLockedV3f*, TLockedPlane*>;

inline constexpr std::size_t kCaptionMaxBytes = 10;    // GBK bytes of an option caption
inline constexpr std::size_t kShortStringMaxBytes = 7;  // GBK bytes of an object name

class TOptionItem {
 public:
  TOptionItem() = default;
  TOptionItem(TOptionKind kind, std::string_view caption, TOptionValue value)
      : Kind(kind), Value(value), caption_(CutCaption(caption)) {}

  TOptionKind Kind = TOptionKind::None;
  TOptionValue Value;

  // The label on the property bar or inside a prompt: UTF-8 of at most 10 GBK bytes (callers
  // give at most four Chinese characters); a longer caption is cut on a character boundary.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption) { caption_ = CutCaption(caption); }

 private:
  static std::string CutCaption(std::string_view caption);
  std::string caption_;
};

// Bits of TOptionSource::RefreshFlags.
inline constexpr std::uint8_t kRefreshOptions = 0x01;  // the options changed
inline constexpr std::uint8_t kRefreshPrompt = 0x02;   // the prompt changed
inline constexpr std::uint8_t kRefreshAll = kRefreshOptions | kRefreshPrompt;

// Anything that publishes options to the property bar: the current tool, the camera, the
// selection manager, the tracker's three items. Indices run from 1 to OptionCount; an index whose
// item has kind None shows no control. `RefreshFlags` (kRefreshOptions, kRefreshPrompt): the
// owner sets them and tells its document.
class TOptionSource {
 public:
  virtual ~TOptionSource() = default;
  virtual int OptionCount() const { return 0; }
  virtual void GetOption(int index, TOptionItem& item) {
    (void)index;
    item = TOptionItem{};
  }
  // An item of another kind than the one published at the index is ignored.
  virtual void SetOption(int index, const TOptionItem& item) {
    (void)index;
    (void)item;
  }
  // The items of a list option joined by NUL characters; item n has value n.
  virtual std::string GetOptionItems(int index) const {
    (void)index;
    return {};
  }
  virtual std::string GetPrompt() const { return {}; }

  std::uint8_t RefreshFlags = 0;
};

// The display text of an item. A value that does not match the kind (or a null pointer) shows as
// the empty text; a value that is not finite shows as "nan", "inf" or "-inf".
std::string FormatValueItem(const TOptionItem& item);
// The same, written into out (reusing its storage: no allocation once it is large enough).
void FormatValueItem(const TOptionItem& item, std::string& out);

// A list choice as the list control submits it: the item number and the flag character that
// followed it.
struct TListChoice {
  std::int32_t Number = 0;  // 1-based
  char Flag = '\0';
  friend bool operator==(const TListChoice&, const TListChoice&) = default;
};

// What the text typed into a property-bar field becomes.
struct TOptionInput {
  TOptionKind Kind = TOptionKind::None;
  // By kind: int32 (1, 11), float (2, 3; 12 in metres), TV3f (4, 14 in metres; 5; 13
  // normalised), TPlane4f (15: unit normal, d in metres), std::string (6), TListChoice (8), bool
  // (9: the new state). Monostate for an empty lockable field (11 to 15): no value, which asks
  // the owner to toggle the lock; a value asks it to lock and take the value.
  std::variant<std::monostate, std::int32_t, float, TV3f, TPlane4f, std::string, TListChoice, bool>
      Value;
  // Kinds 13 and 15: the text the field shows from now on ("%f/%f/%f" of the typed direction,
  // "%f/%f/%f/%d" of the typed plane), in place of the formatted value.
  std::optional<std::string> FieldText;
};

// Reads the text typed into the field of `item` (its kind; kind 9 also its current state). None
// when the text is not accepted for the kind: the caller clears the field and the property keeps
// its value.
std::optional<TOptionInput> ParseValueItem(const TOptionItem& item, std::string_view text);

// Stores an accepted input into the field that `item` refers to, as a plain owner does: a
// lockable field without a value toggles its lock, one with a value is locked and takes it;
// kinds 8 and 9 change the item's inline value. False (nothing stored) when the kinds differ,
// the kind stores nothing (7, 10, 16 to 21) or the item's value does not fit its kind.
bool StoreOptionInput(const TOptionInput& input, TOptionItem& item);

}  // namespace tessane
