// Property tables of lines, rectangles and circles, and the choice lists they show.
#include <array>
#include <charconv>

#include "scene/lines.h"

namespace tessane {

namespace {

struct StandardPattern {
  const char* name;
  std::uint16_t bits;
};
// The six built-in styles are list items 1 to 6, in this order. LineStyleList, LineStyleItem and
// SetLineOption all count on that numbering, and custom patterns start at 7, so adding or
// reordering entries shifts every item number.
constexpr std::array<StandardPattern, 6> kPatterns = {{{"实线", 0xFFFF},
                                                       {"虚线", 0xCCCC},
                                                       {"点划线", 0xE4E4},
                                                       {"长点划线", 0x8FF8},
                                                       {"双点划线", 0x9FE4},
                                                       {"点线", 0x8888}}};

// These eight colours are list items 1 to 8. ColourListItem, ColourOfListItem and SetLineOption
// start the custom colours at 9, so this array must keep exactly eight entries.
constexpr std::array<TColourRGB, 8> kStandardColours = {{{0, 0, 0},
                                                         {255, 0, 255},
                                                         {0, 0, 255},
                                                         {0, 255, 255},
                                                         {0, 255, 0},
                                                         {255, 255, 0},
                                                         {255, 0, 0},
                                                         {255, 255, 255}}};

// Appends the decimal digits of n to word. For example, a word "x" with n 12 gives "x12". Only the
// digits that to_chars wrote, up to res.ptr, are copied.
std::string Numbered(std::string_view word, std::size_t n) {
  char digits[8];
  const auto res = std::to_chars(digits, digits + sizeof digits, n);
  return std::string(word) + std::string(digits, res.ptr);
}

// "name\0<4 bytes>\0" of a list item that carries a value.
void AppendItem(std::string& out, std::string_view name, std::uint32_t value) {
  // The value is written low byte first: 0x1234 becomes the bytes 34 12 00 00, followed by the
  // closing zero.
  out.append(name);
  out.push_back('\0');
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  out.push_back('\0');
}

// Which row of the table an index of each class means.
enum class Row {
  None,
  Name,
  Type,
  Colour,
  Style,
  Scale,
  Width,
  RectWidth,
  RectHeight,
  Segments,
  Radius,
  Centre
};

Row RowOf(const TLineGL& line, int index) {
  if (dynamic_cast<const TCircleGL*>(&line) != nullptr) {
    static constexpr Row rows[] = {Row::Name,  Row::Colour,   Row::Style,  Row::Scale,
                                   Row::Width, Row::Segments, Row::Radius, Row::Centre};
    return index >= 1 && index <= 8 ? rows[index - 1] : Row::None;
  }
  if (dynamic_cast<const TRectGL*>(&line) != nullptr) {
    static constexpr Row rows[] = {Row::Name,  Row::Colour,    Row::Style,     Row::Scale,
                                   Row::Width, Row::RectWidth, Row::RectHeight};
    return index >= 1 && index <= 7 ? rows[index - 1] : Row::None;
  }
  static constexpr Row rows[] = {Row::Name,  Row::Type,  Row::Colour,
                                 Row::Style, Row::Scale, Row::Width};
  return index >= 1 && index <= 6 ? rows[index - 1] : Row::None;
}

// SetLineOption rejects any input whose kind differs from this before it reads the value.
TOptionKind KindOf(Row row) {
  switch (row) {
    case Row::Name:
      return TOptionKind::ShortString;
    case Row::Type:
    case Row::Colour:
    case Row::Style:
      return TOptionKind::List;
    case Row::Scale:
    case Row::Width:
    case Row::Segments:
      return TOptionKind::Int;
    case Row::RectWidth:
    case Row::RectHeight:
    case Row::Radius:
      return TOptionKind::Length;
    case Row::Centre:
      return TOptionKind::Point;
    case Row::None:
      break;
  }
  return TOptionKind::None;
}

}  // namespace

// A standard colour returns 1 to 8 and the i-th custom colour returns 9 + i. A colour found in
// neither list returns 0. A colour present in both lists gets its standard item. For example, a
// colour that equals only custom[1] gives 10.
int ColourListItem(TColourRGB colour) {
  for (std::size_t i = 0; i < kStandardColours.size(); ++i)
    if (kStandardColours[i] == colour) return static_cast<int>(i) + 1;
  const auto custom = CustomColourList();
  for (std::size_t i = 0; i < custom.size(); ++i)
    if (custom[i] == colour) return static_cast<int>(i) + 9;
  return 0;
}

// The item just after the last custom colour is the picker entry. With two custom colours, items 9
// and 10 are those colours, item 11 starts the picker from current and returns its event result,
// and item 12 returns false without writing colour.
bool ColourOfListItem(int item, TPickAbleObject& object, TColourRGB current, TColourRGB& colour) {
  const auto custom = CustomColourList();
  if (item >= 1 && item <= 8) {
    colour = kStandardColours[static_cast<std::size_t>(item - 1)];
    return true;
  }
  if (item >= 9 && item < 9 + static_cast<int>(custom.size())) {
    colour = custom[static_cast<std::size_t>(item - 9)];
    return true;
  }
  if (item == 9 + static_cast<int>(custom.size())) {
    colour = current;
    return SendSceneEvent(SceneEvent::PickColour, {.object = &object, .colour = &colour});
  }
  return false;
}

// Lists the built-in styles, then each custom pattern labelled with its 1-based number, then a
// closing entry. The closing entry carries no value and no terminator. Negative custom patterns
// are listed through the 16-bit cast, so -1 appears as 0xFFFF.
std::string LineStyleList() {
  std::string out;
  for (const auto& p : kPatterns) AppendItem(out, p.name, p.bits);
  const TAppOptions& o = AppOptions();
  for (std::size_t i = 0; i < o.CustomPatternCount; ++i)
    AppendItem(out, Numbered("线型", i + 1), static_cast<std::uint16_t>(o.CustomPatterns[i]));
  out.append("自定义...");
  return out;
}

// This is not a pure lookup. An unknown pattern is stored among the custom patterns in AppOptions,
// so reading a line's style can change the options. The built-in bits are compared as int16, so
// 0xFFFF matches -1. With two custom patterns, an unknown one is stored third and the function
// returns 9.
int LineStyleItem(std::int16_t pattern) {
  if (pattern == 0) return 1;  // drawn solid; not a user pattern
  for (std::size_t i = 0; i < kPatterns.size(); ++i)
    if (static_cast<std::int16_t>(kPatterns[i].bits) == pattern) return static_cast<int>(i) + 1;
  TAppOptions& o = AppOptions();
  for (std::size_t i = 0; i < o.CustomPatternCount; ++i)
    if (o.CustomPatterns[i] == pattern) return static_cast<int>(i) + 7;
  // A pattern the list does not know yet becomes a user pattern; a fifth shifts the list.
  if (o.CustomPatternCount < o.CustomPatterns.size()) {
    o.CustomPatterns[o.CustomPatternCount++] = pattern;
  } else {
    std::copy(o.CustomPatterns.begin() + 1, o.CustomPatterns.end(), o.CustomPatterns.begin());
    o.CustomPatterns.back() = pattern;
  }
  return static_cast<int>(o.CustomPatternCount) + 6;
}

// Must match the row table lengths in RowOf.
int LineOptionCount(const TLineGL& line) {
  if (dynamic_cast<const TCircleGL*>(&line) != nullptr) return 8;
  if (dynamic_cast<const TRectGL*>(&line) != nullptr) return 7;
  return 6;
}

// The name, length and point rows make item point into scratch, so scratch must outlive the item.
// The next call that fills the same field overwrites it. The other rows carry their value inside
// item.
void GetLineOption(const TLineGL& line, int index, TOptionItem& item, TPropertyScratch& scratch) {
  switch (RowOf(line, index)) {
    case Row::Name:
      scratch.Text = line.NameText();
      item = TOptionItem(TOptionKind::ShortString, "名称", &scratch.Text);
      return;
    case Row::Type:
      // Open lines are item 1 and every other kind is item 2, matching the two entries of
      // GetLineOptionItems.
      item = TOptionItem(TOptionKind::List, "类型", TListIndex{line.Kind == okOpenLine ? 1 : 2});
      return;
    case Row::Colour: {
      const int colourItem = ColourListItem(line.Colour());
      // A colour missing from both lists is shown with an empty value rather than an index.
      item = TOptionItem(TOptionKind::List, "颜色",
                         colourItem > 0 ? TOptionValue(TListIndex{colourItem}) : TOptionValue());
      return;
    }
    case Row::Style:
      // May add this line's pattern to the custom list; see LineStyleItem.
      item = TOptionItem(TOptionKind::List, "线型", TListIndex{LineStyleItem(line.StylePattern())});
      return;
    case Row::Scale:
      item = TOptionItem(TOptionKind::Int, "线型比例", std::int32_t{line.StyleScale()});
      return;
    case Row::Width:
      item = TOptionItem(TOptionKind::Int, "线宽", std::int32_t{line.Width()});
      return;
    case Row::RectWidth:
      // RowOf yields RectWidth and RectHeight only after the TRectGL check, and the circle rows
      // only after the TCircleGL check. Those checks are what the static_casts below rely on.
      scratch.Number = static_cast<float>(static_cast<const TRectGL&>(line).RectWidth());
      item = TOptionItem(TOptionKind::Length, "宽", &scratch.Number);
      return;
    case Row::RectHeight:
      scratch.Number = static_cast<float>(static_cast<const TRectGL&>(line).RectHeight());
      item = TOptionItem(TOptionKind::Length, "高", &scratch.Number);
      return;
    case Row::Segments:
      item = TOptionItem(TOptionKind::Int, "段数",
                         std::int32_t{static_cast<const TCircleGL&>(line).SegmentCount()});
      return;
    case Row::Radius:
      scratch.Number = static_cast<float>(static_cast<const TCircleGL&>(line).Radius());
      item = TOptionItem(TOptionKind::Length, "半径", &scratch.Number);
      return;
    case Row::Centre:
      scratch.Point = static_cast<const TCircleGL&>(line).Centre();
      item = TOptionItem(TOptionKind::Point, "圆心", &scratch.Point);
      return;
    case Row::None:
      item = TOptionItem();
      return;
  }
}

std::string GetLineOptionItems(const TLineGL& line, int index) {
  switch (RowOf(line, index)) {
    case Row::Type: {
      std::string out;
      // The first entry carries value 1. The second is appended bare, as the final entry of every
      // list here is.
      AppendItem(out, "开放线", 1);
      out.append("闭合线");
      return out;
    }
    case Row::Colour:
      return ObjectColourList(CustomColourList());
    case Row::Style:
      return LineStyleList();
    default:
      return {};
  }
}

// Returns false for an unknown index, a kind mismatch, a missing value or an out-of-range choice.
// True means the input was accepted, even if nothing changed, for example after a cancelled picker
// or one of the setters' own no-change checks.
bool SetLineOption(TLineGL& line, int index, const TOptionInput& input) {
  const Row row = RowOf(line, index);
  if (row == Row::None || input.Kind != KindOf(row)) return false;
  // At most one of these is non-null, depending on which type the variant holds.
  const auto* number = std::get_if<std::int32_t>(&input.Value);
  const auto* length = std::get_if<float>(&input.Value);
  const auto* choice = std::get_if<TListChoice>(&input.Value);
  switch (row) {
    case Row::Name:
      if (const auto* text = std::get_if<std::string>(&input.Value)) {
        line.SetName(*text);
        return true;
      }
      return false;
    case Row::Type:
      if (choice == nullptr || choice->Number < 1 || choice->Number > 2) return false;
      line.SetKind(choice->Number == 1 ? okOpenLine : okClosedLine);
      return true;
    case Row::Colour: {
      if (choice == nullptr) return false;
      const int n = choice->Number;
      // The upper bound 9 + custom count is the picker entry. Anything beyond it is rejected.
      if (n < 1 || n > 9 + static_cast<int>(CustomColourList().size())) return false;
      TColourRGB colour;
      // The last item asks the colour picker; a cancelled picker keeps the colour.
      if (ColourOfListItem(n, line, line.Colour(), colour)) line.SetColour(colour);
      return true;
    }
    case Row::Style: {
      if (choice == nullptr) return false;
      const TAppOptions& o = AppOptions();
      const int n = choice->Number;
      // Built-in items map straight to kPatterns. Custom items are counted from 7, and 7 + count
      // opens the editor. With three custom patterns, item 10 opens the editor and item 11 returns
      // false.
      if (n >= 1 && n <= 6) {
        line.SetStylePattern(
            static_cast<std::int16_t>(kPatterns[static_cast<std::size_t>(n - 1)].bits));
        return true;
      }
      if (n >= 7 && n < 7 + o.CustomPatternCount) {
        line.SetStylePattern(o.CustomPatterns[static_cast<std::size_t>(n - 7)]);
        return true;
      }
      if (n == 7 + o.CustomPatternCount) {
        std::int16_t pattern = line.StylePattern();
        // The editor starts from the current pattern. SetStylePattern ignores 0 and an unchanged
        // value.
        if (SendSceneEvent(SceneEvent::EditLineStyle, {.object = &line, .pattern = &pattern}))
          line.SetStylePattern(pattern);
        return true;
      }
      return false;
    }
    case Row::Scale:
      if (number == nullptr) return false;
      // SetStyleScale clamps the value to 1..32 and SetWidth clamps it to 1..8, so out-of-range
      // numbers are still accepted here.
      line.SetStyleScale(*number);
      return true;
    case Row::Width:
      if (number == nullptr) return false;
      line.SetWidth(*number);
      return true;
    case Row::RectWidth:
      if (length == nullptr) return false;
      static_cast<TRectGL&>(line).SetRectWidth(*length);
      return true;
    case Row::RectHeight:
      if (length == nullptr) return false;
      static_cast<TRectGL&>(line).SetRectHeight(*length);
      return true;
    case Row::Segments: {
      auto& circle = static_cast<TCircleGL&>(line);
      // New nodes must have a collection to join: only circles of the document are edited here.
      if (number == nullptr || circle.NodeSlots() == 0 ||
          circle.NodeAt(0)->OwnerCollection() == nullptr)
        return false;
      // SetSegmentCount clamps the count to 3..36 and rebuilds the nodes around the centre at the
      // current radius.
      circle.SetSegmentCount(*number);
      return true;
    }
    case Row::Radius:
      if (length == nullptr) return false;
      static_cast<TCircleGL&>(line).SetRadius(*length);
      return true;
    case Row::Centre:
      if (const auto* p = std::get_if<TV3f>(&input.Value)) {
        // Moves every node by the same shift as the centre, so the radius is kept.
        static_cast<TCircleGL&>(line).SetCentre(*p);
        return true;
      }
      return false;
    case Row::None:
      return false;
  }
  return false;
}

}  // namespace tessane
